// The phases a resolved move is played through, and their timings.
#pragma once

#include "engine/puzzle_logic.h"
#include "platform/types.h"

namespace vellomar::classic {

enum class MotionPhase { IDLE, ANTICIPATE, TRAVEL, SCREEN_SHIFT, IMPACT, DEATH, COMPLETE };

inline constexpr double ANTICIPATION_SECONDS = 0.06;
inline constexpr double SCREEN_SHIFT_SECONDS = 0.34;
inline constexpr double IMPACT_SECONDS = 0.18;
inline constexpr double CLAMP_SECONDS = 0.12;
inline constexpr double CLAMP_RECOIL_U = 1.0;
inline constexpr double DEATH_SECONDS = 0.28;
inline constexpr double COMPLETE_SECONDS = 0.42;
inline constexpr double REDUCED_TRAVEL_SECONDS = 0.08;
inline constexpr double REDUCED_IMPACT_SECONDS = 0.05;
inline constexpr double REDUCED_TERMINAL_SECONDS = 0.1;
inline constexpr double DUST_SECONDS = 0.28;
// The incoming section of a paired shift sits one board plus two frame depths away.
inline constexpr double SECTION_PAIR_GAP = 60.0;
// An unpaired shift slides the board this far beyond its own size.
inline constexpr double SECTION_SLIDE_EXTRA = 160.0;

// A leg's travel time for a straight distance in whole units (outside Less motion).
double travel_seconds_for(int distance_u);

// The squash of the anticipation before a slide, at progress p (0..1) along the move's axis.
platform::Vector2 axis_anticipation_scale(double p, IntVec direction);

}  // namespace vellomar::classic
