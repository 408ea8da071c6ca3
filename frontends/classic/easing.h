// The classic game's easing curves over the shared ones, for the root and its components alike.
#pragma once

#include "platform/tween.h"

namespace vellomar::classic {

// This game's back-out overshoots less than the usual one.
inline constexpr double SOFT_BACK_OUT_OVERSHOOT = 1.35;

// Each clamps its value to 0..1 first.
inline double ease_out_cubic(double value) {
    return platform::ease_out_cubic(value);
}
inline double ease_back_out(double value) {
    return platform::ease_back_out(value, SOFT_BACK_OUT_OVERSHOOT);
}
inline double ease_sine(double value) {
    return platform::ease_in_out_sine(value);
}

}  // namespace vellomar::classic
