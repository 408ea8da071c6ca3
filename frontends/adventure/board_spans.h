// Which faces of the board touch: the painters (slime on a wall's face) and the effects (a splash
// on the face the hero struck) must agree on it, so both decide through these.
#pragma once

#include <cmath>

#include "engine/puzzle_types.h"
#include "platform/types.h"

namespace vellomar::board_spans {

inline constexpr double EPS = 1e-6;

inline platform::Rect2 real(const IntRect& r) {
    return {double(r.position.x), double(r.position.y), double(r.size.x), double(r.size.y)};
}

inline bool near(double a, double b) {
    return std::fabs(a - b) < EPS;
}

// Overlap of two spans, touching not counted.
inline bool spans_overlap(double a0, double a1, double b0, double b1) {
    return a0 < b1 - EPS && b0 < a1 - EPS;
}

}  // namespace vellomar::board_spans
