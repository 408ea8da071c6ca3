// Progression records of the classic game: chapter statistics, its constants and the
// display-name and hint overrides keyed by a level's catalogue name.
#pragma once

#include <array>
#include <string_view>

namespace vellomar::classic {

inline constexpr int LEVELS_PER_CHAPTER = 10;
inline constexpr int CHAPTERS_PER_PAGE = 9;
inline constexpr int NORMAL_STAR_MAX = 3;
inline constexpr int HARD_CLEAR_STAR_REWARD = 2;

// The statistics of one chapter, or of the whole campaign, in one mode.
struct ChapterStats {
    int cleared = 0;              // levels cleared in the mode
    int total_moves = 0;          // sum of the recorded best counts
    int total_par = 0;            // sum of the pars of all its levels, cleared or not
    int at_par = 0;               // levels whose recorded best is at most their par
    bool all_moves_known = true;  // every level has a recorded best
    bool operator==(const ChapterStats&) const = default;
};

struct RoomOverride {
    std::string_view name;
    std::string_view display_name;
    std::string_view hint;
};

// Names and hints that replace a level's own when its catalogue name matches.
inline constexpr std::array<RoomOverride, 8> ROOM_OVERRIDES{{
    {"Open Choice", "First Slide", "Swipe Glomby into a wall."},
    {"Stand Tall", "Stand Tall", "Hit a side wall to get TALL."},
    {"Lie Low", "Lie Low", "Hit the floor or ceiling to get FLAT."},
    {"Shape Chain", "Switch Shapes", "Use side walls and floors to change shape."},
    {"Hold Taller", "Stay Taller", "Get TALLER, then use side walls to keep it."},
    {"First Prick", "First Spikes", "Get FLATTER and slide past the spikes."},
    {"Sharp Turn", "Sharp Turn", "Use TALL and FLAT to dodge the spikes."},
    {"Needle Run", "Spike Path", "Change shape to slip between the spikes."},
}};

}  // namespace vellomar::classic
