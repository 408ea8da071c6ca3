// Level analyses for the level tools: reachable and dead states, route forgiveness, lethal swipes.
#include <algorithm>

#include "engine/puzzle_logic.h"
#include "engine/state_search.h"

namespace vellomar {
namespace search {

// Breadth-first walk over live positions. The start is state 0 and edges[i] belongs to states[i].
// Winning and lethal swipes end a line and add no state: a win is stored as WIN_EDGE, a death just
// sets any_lethal.
StateGraph explore(const VellomarPuzzle& puzzle, const SearchState& start) {
    StateGraph graph;
    graph.states.reserve(256);
    graph.edges.reserve(256);
    graph.states.push_back(start);
    StateIndex seen;
    bool inserted = false;
    seen.find_or_insert(key_of(start), 0, inserted);
    for (std::size_t cursor = 0; cursor < graph.states.size(); ++cursor) {
        // Taken by value, since the push_back below may move the vector's storage while this state
        // is still in use.
        const SearchState here = graph.states[cursor];
        std::array<int, 4> out{NO_EDGE, NO_EDGE, NO_EDGE, NO_EDGE};
        for (int d = 0; d < 4; ++d) {
            const SwipeResult result =
                puzzle._transition(here.section, here.anchor, here.form, DIRECTIONS[d], here.mask);
            if (!result.changed) continue;
            if (result.dead) {
                graph.any_lethal = true;
                continue;
            }
            if (result.complete) {
                out[d] = WIN_EDGE;
                continue;
            }
            const SearchState next{result.section, result.anchor, result.form, result.switch_mask};
            // The index the successor gets if it is new. For a known state the lookup gives back
            // the index stored earlier, so the edge is right either way.
            const int index = static_cast<int>(graph.states.size());
            out[d] = seen.find_or_insert(key_of(next), index, inserted);
            if (inserted) graph.states.push_back(next);
        }
        graph.edges.push_back(out);
    }
    return graph;
}

namespace {

// Distance to a win of every state (0 for a state that cannot win), by a backward breadth-first
// walk from the states with a winning swipe. It gives the same least swipe counts as relaxing
// the distances pass by pass, in one sweep over the edges.
std::vector<int> win_distances(const StateGraph& graph) {
    // The arrays below are indexed by state number, and first has one more entry so that state s
    // owns the range first[s] up to first[s + 1].
    const std::size_t n = graph.states.size();
    // Predecessor lists in one flat array: one entry per edge, grouped by successor.
    std::vector<int> first(n + 1, 0);
    // Counts go one slot to the right so that the running sum turns them into starts. In-edge
    // counts 2, 0, 1 become 0, 2, 2, 3. Negative markers for a win or no edge are left out.
    for (const auto& out : graph.edges)
        for (int to : out)
            if (to >= 0) ++first[static_cast<std::size_t>(to) + 1];
    for (std::size_t i = 0; i < n; ++i) first[i + 1] += first[i];
    std::vector<int> predecessors(static_cast<std::size_t>(first[n]));
    // A moving copy of the group starts; first itself must stay intact for the walk below.
    std::vector<int> fill(first.begin(), first.end() - 1);
    for (std::size_t from = 0; from < n; ++from)
        for (int to : graph.edges[from])
            if (to >= 0)
                predecessors[static_cast<std::size_t>(fill[to]++)] = static_cast<int>(from);

    // Zero doubles as "not reached yet", which is why winning states begin at 1.
    std::vector<int> distance(n, 0);
    std::vector<int> queue;
    queue.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto& out = graph.edges[i];
        if (std::find(out.begin(), out.end(), WIN_EDGE) != out.end()) {
            distance[i] = 1;
            queue.push_back(static_cast<int>(i));
        }
    }
    for (std::size_t at = 0; at < queue.size(); ++at) {
        const int state = queue[at];
        for (int p = first[state]; p < first[state + 1]; ++p) {
            const int pred = predecessors[static_cast<std::size_t>(p)];
            // The queue runs in rising distance, so the first value written is the least. The test
            // also skips a predecessor listed twice because two of its swipes lead to the same
            // state.
            if (distance[pred] == 0) {
                distance[pred] = distance[state] + 1;
                queue.push_back(pred);
            }
        }
    }
    return distance;
}

// Averages the number of swipes that keep to a shortest solution over the steps of one such route.
// Three steps with 2, 1 and 1 such swipes give 4 / 3. A start that cannot win gives 0.
double forgiveness_of(const StateGraph& graph) {
    const std::vector<int> distance = win_distances(graph);
    if (graph.states.empty() || distance[0] == 0) return 0.0;
    int advancing_total = 0;
    int steps = 0;
    int current = 0;
    for (int walked = 0, limit = distance[0]; walked < limit; ++walked) {
        const int d = distance[current];
        int continuation = -1;
        for (int to : graph.edges[current]) {
            if (to == WIN_EDGE) {
                if (d == 1) ++advancing_total;
            } else if (to >= 0 && distance[to] != 0 && distance[to] == d - 1) {
                // The last advancing swipe in direction order carries the walk on.
                ++advancing_total;
                continuation = to;
            }
        }
        ++steps;
        // At distance 1 only winning swipes advance, so no continuation is found and the walk ends
        // there.
        if (continuation < 0) break;
        current = continuation;
    }
    return static_cast<double>(advancing_total) / std::max(steps, 1);
}

// Dead here means alive but with no way left to win. Positions after a lethal swipe are not in the
// graph and are not counted.
ReachabilityReport report_of(const StateGraph& graph) {
    const std::vector<int> distance = win_distances(graph);
    const int reachable = static_cast<int>(graph.states.size());
    const int winning = static_cast<int>(
        std::count_if(distance.begin(), distance.end(), [](int d) { return d > 0; }));
    return {reachable, reachable - winning};
}

}  // namespace

}  // namespace search

// Starts from the level's opening state, the same one reset sets up, so the answer does not depend
// on where the engine stands now.
ReachabilityReport VellomarPuzzle::reachability_report() const {
    return search::report_of(
        search::explore(*this, {_start_section, _start_anchor, FORM_SQUARE, 0}));
}

int VellomarPuzzle::count_dead_states() const {
    return reachability_report().dead;
}

double VellomarPuzzle::route_forgiveness() const {
    return search::forgiveness_of(
        search::explore(*this, {_start_section, _start_anchor, FORM_SQUARE, 0}));
}

bool VellomarPuzzle::has_reachable_lethal_swipe() const {
    // Its own walk, since it may stop at the first lethal swipe it meets.
    const search::SearchState start = {_start_section, _start_anchor, FORM_SQUARE, 0};
    std::vector<search::SearchState> queue{start};
    search::StateIndex seen;
    bool inserted = false;
    seen.find_or_insert(search::key_of(start), 0, inserted);
    for (std::size_t cursor = 0; cursor < queue.size(); ++cursor) {
        const search::SearchState here = queue[cursor];
        for (const IntVec direction : DIRECTIONS) {
            const SwipeResult result =
                _transition(here.section, here.anchor, here.form, direction, here.mask);
            if (!result.changed || result.complete) continue;
            if (result.dead) return true;
            const search::SearchState next{result.section, result.anchor, result.form,
                                           result.switch_mask};
            // Only the inserted flag matters in this walk; the index is passed because the lookup
            // stores one.
            seen.find_or_insert(search::key_of(next), static_cast<int>(queue.size()), inserted);
            if (inserted) queue.push_back(next);
        }
    }
    return false;
}

}  // namespace vellomar
