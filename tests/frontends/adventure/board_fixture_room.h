// The board fixture of the painting tests: two 12 x 8 screens that hold every board element.
#pragma once

#include "engine/puzzle_logic.h"

namespace vellomar::testing {

// Two screens of 12 x 8 holding every board element: stones with every exposed side, a sticky
// row, spikes facing four ways, exits and inner gates on each edge, switches and doors.
inline LevelDefinition board_fixture_room() {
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
    return def;
}

}  // namespace vellomar::testing
