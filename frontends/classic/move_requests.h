// Move requests of the classic game: a move's straight legs between gate crossings, and the
// pure mappings from a drag or a key to a direction.
#pragma once

#include <vector>

#include "engine/puzzle_types.h"
#include "frontends/common/swipe.h"
#include "platform/input_event.h"
#include "platform/types.h"

namespace vellomar::classic {

inline constexpr double SWIPE_THRESHOLD = 18.0;  // design units, on the dominant axis
inline constexpr frontend::SwipeRule SWIPE_RULE{frontend::SwipeRule::Measure::DOMINANT_AXIS,
                                                SWIPE_THRESHOLD};
inline constexpr double UI_CHANGE_SECONDS = 0.24;

// One straight stretch of a move inside one section, in rules-engine units of that section.
struct MotionLeg {
    int section = 0;
    platform::Vector2 from;
    platform::Vector2 to;
    bool operator==(const MotionLeg&) const = default;
};

// The direction of a drag of screen_delta pixels at a layout scale; zero below the threshold.
// Ties go to the horizontal axis.
IntVec swipe_direction_for(platform::Vector2 screen_delta, double layout_scale);
// Arrows and WASD; zero for every other key.
IntVec key_direction_for(platform::Key key);

// Cuts a resolved move into legs at its gate crossings. last_leg_end is where the final leg
// stops (the staged completion point, the contact point or the final anchor).
std::vector<MotionLeg> build_motion_legs(const SwipeResult& result, int current_section,
                                         platform::Vector2 last_leg_end);

// Where a winning move stops inside a section of section_units (W x H units): against the exit
// edge, with room for a swell of 1.14 and a hop of hop_u units upward, for a body drawn at
// drawn_size units.
platform::Vector2 completion_staging_anchor(platform::Vector2 final_anchor, IntVec drawn_size,
                                            IntVec direction, IntVec section_units, double hop_u);

}  // namespace vellomar::classic
