// The slot table of the 180 classic levels: what the generator must build and the repair tool keep.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "engine/puzzle_logic.h"

namespace vellomar {

// One slot of the classic campaign: the demands on the level of the same index. Forms are the
// engine's form constants.
struct SlotSpec {
    int chapter = 1;
    // Inclusive range of the shortest solution's length; par[0] <= par[1].
    std::array<int, 2> par{3, 3};
    // Forms without which the level must be unsolvable; never FORM_SQUARE.
    std::vector<int> must;
    // True: the level may force no form but those of `must`. Set where the level's teaching text
    // speaks of one form alone, so that a second forced form cannot make the text a half-truth.
    bool must_only = false;
    int screens = 1;
    // Spike cells to place over the sections; above 0 also demands a reachable lethal move.
    int spikes = 0;
    // Least route forgiveness accepted.
    double ease = 1.0;
    // Greatest route forgiveness accepted; empty means no upper bound.
    std::optional<double> ease_max;
};

// Bounds on a candidate, each multiplied by the level's number of sections and applied to the
// totals of the whole level.
inline constexpr int MIN_FLOOR_PER_SCREEN = 55;
inline constexpr int MAX_FLOOR_PER_SCREEN = 150;
inline constexpr int MIN_REACHABLE_PER_SCREEN = 40;

inline constexpr int SLOT_COUNT = 180;

// Slot n (counted from 1) is SLOTS[n - 1], the demands on classic level n - 1.
extern const std::array<SlotSpec, SLOT_COUNT> SLOTS;

}  // namespace vellomar
