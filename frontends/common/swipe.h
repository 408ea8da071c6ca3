// From a finger or mouse drag to one of the four directions, under each game's own threshold
// rule: how long a drag must be, and measured how.
#pragma once

#include "engine/puzzle_types.h"
#include "platform/input_event.h"
#include "platform/types.h"

namespace vellomar::frontend {

struct SwipeRule {
    enum class Measure {
        // The drag's straight-line length, in pixels, against threshold x layout scale.
        LENGTH,
        // The drag's longer axis, in design units (pixels / layout scale, the scale taken as at
        // least 0.001), against the threshold less a hair: a drag measured as exactly the
        // threshold from pixel positions can come out a rounding short after the division.
        DOMINANT_AXIS,
    };
    Measure measure = Measure::LENGTH;
    double threshold = 18.0;  // design units
};

// The direction of a drag of screen_delta pixels at a layout scale, zero when it is too short for
// the rule. The longer axis gives the direction; a tie goes to the horizontal.
IntVec swipe_direction(platform::Vector2 screen_delta, double layout_scale, const SwipeRule& rule);

}  // namespace vellomar::frontend
