// Records that the engine's solver, Shape Shift, route hints, level analyses and snapshots return.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/puzzle_types.h"

namespace vellomar {

// Identifies one search state: section, anchor and form + 5 x switch mask. The form takes five
// consecutive values, so the last component gives back both form and mask; two states are the
// same exactly when their keys are equal, whatever route reached them.
struct StateKey {
    int section = 0;
    int anchor_x = 0;
    int anchor_y = 0;
    int form_mask = 0;
    constexpr bool operator==(const StateKey&) const = default;
};

// A shortest solution. Unsolved is always {false, -1, {}}; a completed level asked from its
// current state is {true, 0, {}}.
struct SolveResult {
    bool solved = false;
    int moves = -1;
    std::vector<IntVec> path;  // the swipes, in order
    bool operator==(const SolveResult&) const = default;
};

// Whether the body may take a form in place now. switch_mask is present only when available.
struct ShapeShiftQuery {
    bool available = false;
    // Empty when available, else the first refusal in this order: "invalid", "current", "hard",
    // "inactive", "space", "no_route".
    std::string reason;
    int remaining_moves = -1;        // swipes of a shortest solution after the shift; -1 refused
    std::optional<int> switch_mask;  // current mask plus the switches the new body covers
    bool operator==(const ShapeShiftQuery&) const = default;
};

// The query's verdict plus the state before and after applying it. Section and anchor never
// change; a refused shift leaves form, moves and switch_mask as they were.
struct ShapeShiftResult {
    bool available = false;
    std::string reason;
    int remaining_moves = -1;
    bool changed = false;  // equal to available
    int from_section = 0;
    IntVec from_anchor;
    int from_form = FORM_SQUARE;
    int from_moves = 0;
    int to_section = 0;
    IntVec to_anchor;
    int to_form = FORM_SQUARE;
    int section = 0;
    IntVec anchor;
    int form = FORM_SQUARE;
    int moves = 0;
    int switch_mask = 0;  // the engine's mask after the call
    bool operator==(const ShapeShiftResult&) const = default;
};

// One swipe of a route hint: the resolved swipe as _transition gives it (from_section and
// from_form are the swipe record's own), plus where it started and where it ended.
struct HintStep : SwipeResult {
    IntVec direction;
    IntVec from_anchor;
    int from_switch_mask = 0;
    int to_section = 0;
    IntVec to_anchor;
    int to_form = FORM_SQUARE;
};

// The swipes of a shortest solution from the current state, up to and including the first that
// completes the level or ends in another section. remaining_moves counts the whole solution.
struct HintRoute {
    bool solved = false;
    int remaining_moves = -1;
    std::vector<HintStep> steps;
};

// States reachable from the level's start by swipes that neither kill nor finish (the start
// included), and how many of them can no longer lead out of the level.
struct ReachabilityReport {
    int reachable = 0;
    int dead = 0;
    constexpr bool operator==(const ReachabilityReport&) const = default;
};

// The saved state of a running attempt (record version SNAPSHOT_VERSION). snapshot() fills every
// field. The defaults are what restore() assumes for a key that a stored record lacks, so the
// save-file reader can start from a default record and set only the keys it finds: a record
// without "v", "level", "form" or "moves" is then refused, and one without "anchor" (or whose
// anchor is not an integer vector, which the reader leaves unset) too.
struct PuzzleSnapshot {
    int v = -1;
    int level = -1;
    bool hard = false;
    int section = -1;
    std::optional<IntVec> anchor;
    int form = FORM_TALLER - 1;
    int moves = -1;
    int switch_mask = 0;
    bool complete = false;
    bool dead = false;
    bool operator==(const PuzzleSnapshot&) const = default;
};

}  // namespace vellomar
