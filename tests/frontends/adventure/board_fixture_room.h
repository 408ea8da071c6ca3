// The board fixture of the painting tests: two 12 x 8 screens that hold every board element.
#pragma once

#include <string>

#include "engine/puzzle_logic.h"

namespace vellomar::testing {

// Two screens of 12 x 8 holding every board element: stones with every exposed side, a sticky
// row, spikes facing four ways, exits and inner gates on each edge, switches and doors. The body
// starts at the cell `start` of the first screen.
inline LevelDefinition board_fixture_room(IntVec start = {2, 5}) {
    LevelDefinition def;
    def.sections = {
        {{
             "#####..#####",
             "#...........",
             "#.##........",
             "#.##.......#",
             ".....^.v...#",
             "..S..>.<...#",
             "#.......#..#",
             "####....####",
         },
         {{UP, {5, 7}, -1}, {RIGHT, {1, 3}, 1}, {LEFT, {4, 6}, -1}, {DOWN, {4, 8}, 1}},
         {{1, 0}, {2, 0}, {3, 0}, {4, 0}},
         {{{9, 3}, 0}, {{6, 1}, 2}},
         {{{9, 6}, 0}, {{10, 6}, 0}, {{9, 5}, 0}, {{6, 6}, 2}}},
        {{
             "####....####",
             "...........#",
             "...........#",
             "#...##.....#",
             "#...##......",
             "#...........",
             "#..........#",
             "#####..#####",
         },
         {{UP, {4, 8}, 0}, {LEFT, {1, 3}, 0}, {RIGHT, {4, 6}, -1}, {DOWN, {5, 7}, -1}},
         {},
         {{{8, 2}, 1}},
         {{{9, 6}, 1}, {{10, 6}, 1}, {{2, 4}, 3}}},
    };
    for (std::string& row : def.sections[0].map) {
        if (const size_t at = row.find('S'); at != std::string::npos) row[at] = '.';
    }
    def.sections[0].map[size_t(start.y)][size_t(start.x)] = 'S';
    return def;
}

}  // namespace vellomar::testing
