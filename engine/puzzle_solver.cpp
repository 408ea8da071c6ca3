// The breadth-first solver: shortest solutions from the level's start or from any state.
#include <algorithm>

#include "engine/puzzle_logic.h"
#include "engine/state_search.h"

namespace vellomar {
namespace search {

SolveResult solve_from(const VellomarPuzzle& puzzle, const SearchState& start,
                       unsigned forbidden_bits, SolveStats* stats) {
    // Each queued state remembers the state it was first reached from and the direction taken,
    // so a path is rebuilt once at the end instead of copied into every state.
    struct Node {
        SearchState state;
        int parent;
        int direction;
    };
    std::vector<Node> queue;
    queue.reserve(256);
    queue.push_back({start, -1, -1});
    StateIndex visited;
    bool inserted = false;
    visited.find_or_insert(key_of(start), 0, inserted);

    for (std::size_t cursor = 0; cursor < queue.size(); ++cursor) {
        const SearchState here = queue[cursor].state;
        if (stats) ++stats->explored;
        for (int d = 0; d < 4; ++d) {
            const SwipeResult result =
                puzzle._transition(here.section, here.anchor, here.form, DIRECTIONS[d], here.mask);
            if (stats) ++stats->transitions;
            if (!result.changed || result.dead) continue;
            // The end form is tested before completion: a completing swipe in a forbidden form
            // does not count as a solution.
            if (is_form(result.form) && (forbidden_bits >> (result.form + 2) & 1u)) continue;
            if (result.complete) {
                SolveResult solved;
                solved.solved = true;
                solved.path.push_back(DIRECTIONS[d]);
                for (int at = static_cast<int>(cursor); queue[at].parent >= 0;
                     at = queue[at].parent)
                    solved.path.push_back(DIRECTIONS[queue[at].direction]);
                std::reverse(solved.path.begin(), solved.path.end());
                solved.moves = static_cast<int>(solved.path.size());
                return solved;
            }
            const SearchState next{result.section, result.anchor, result.form, result.switch_mask};
            const int next_index = static_cast<int>(queue.size());
            visited.find_or_insert(key_of(next), next_index, inserted);
            if (inserted) queue.push_back({next, static_cast<int>(cursor), d});
        }
    }
    return {};
}

}  // namespace search

SolveResult VellomarPuzzle::solve(const std::vector<int>& forbidden_forms) const {
    return _solve_from(_start_section, _start_anchor, FORM_SQUARE, forbidden_forms, 0);
}

SolveResult VellomarPuzzle::solve_current(const std::vector<int>& forbidden_forms) const {
    if (complete) return {true, 0, {}};
    if (dead) return {};
    return _solve_from(section, anchor, form, forbidden_forms, switch_mask);
}

SolveResult VellomarPuzzle::_solve_from(int from_section, IntVec from_anchor, int from_form,
                                        const std::vector<int>& forbidden_forms,
                                        int from_mask) const {
    return search::solve_from(*this, {from_section, from_anchor, from_form, from_mask},
                              search::form_bits(forbidden_forms));
}

StateKey VellomarPuzzle::_state_key(int state_section, IntVec state_anchor, int state_form,
                                    int mask) {
    return search::key_of({state_section, state_anchor, state_form, mask});
}

}  // namespace vellomar
