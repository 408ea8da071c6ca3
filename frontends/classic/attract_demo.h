// The home screen's attract demo: its phases, timings and the levels it replays.
#pragma once

#include <array>

namespace vellomar::classic {

enum class AttractPhase { WAIT, ANTICIPATE, TRAVEL, IMPACT, COMPLETE, FADE_OUT, FADE_IN };

// The levels replayed, in order (one section and one exit each). The game copies them into
// attract_levels, which tests may replace.
inline constexpr std::array<int, 5> ATTRACT_LEVELS{0, 3, 4, 5, 7};

inline constexpr double ATTRACT_PAUSE_SECONDS = 0.48;
inline constexpr double ATTRACT_COMPLETE_SECONDS = 0.82;
inline constexpr double ATTRACT_FADE_SECONDS = 0.28;
inline constexpr double ATTRACT_WORLD_ALPHA = 0.58;
inline constexpr double ATTRACT_VEIL_ALPHA = 0.08;

// The field the demo room is centred in, in design units.
inline constexpr double ATTRACT_FIELD_X = 24.0;
inline constexpr double ATTRACT_FIELD_Y = 34.0;
inline constexpr double ATTRACT_FIELD_W = 1232.0;
inline constexpr double ATTRACT_FIELD_H = 652.0;

}  // namespace vellomar::classic
