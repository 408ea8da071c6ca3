// The state graph of a loaded level, explored once, and every measure the level tools take of it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/puzzle_logic.h"

namespace vellomar {

// One swipe from a state, classified the way the engine's searches classify it.
struct GraphEdge {
    enum class Kind : std::uint8_t { UNCHANGED, LETHAL, WIN, ORDINARY };
    Kind kind = Kind::UNCHANGED;
    std::int8_t form = FORM_SQUARE;  // the form the swipe ends in (WIN, ORDINARY, LETHAL)
    int section = 0;                 // the section of the swipe's record (where it won or killed)
    int target = -1;                 // the successor's node index (ORDINARY only)
};

struct GraphNode {
    int section = 0;
    IntVec anchor;
    int form = FORM_SQUARE;
    int mask = 0;
    int depth = 0;    // swipes from the start along the first path that reached it
    int parent = -1;  // the node it was first reached from; -1 for the start
    std::uint8_t parent_direction = 0;  // index into DIRECTIONS of that swipe
    std::array<GraphEdge, 4> edges{};   // by DIRECTIONS order; valid once the node is expanded
};

// The states reachable from the level's start (start section and anchor, FORM_SQUARE, mask 0)
// through swipes that neither kill nor leave the level, in the order a breadth-first search
// meets them, with all four swipes of each. Every engine search over a level (the solver with or
// without forbidden forms, the reachability report, route forgiveness, the lethal-swipe test and
// the tools' blind-death search) walks exactly this graph in exactly this order, so each measure
// below gives the engine's answer while the graph costs one exploration instead of one per
// measure. Moves are resolved by the engine's own _transition.
class LevelGraph {
  public:
    // Explores from the start of the level loaded in `probe` (which it resets). With `par_limit`
    // above 0 the exploration stops early once the shortest solution is known to be longer than
    // `par_limit` (then shortest_par() is -1 and complete() false) or is found and `accept_par`
    // refuses it.
    template <class AcceptPar>
    static LevelGraph explore(VellomarPuzzle& probe, int par_limit, AcceptPar accept_par);
    static LevelGraph explore(VellomarPuzzle& probe) {
        return explore(probe, 0, [](int) { return true; });
    }

    // Whether every reachable state was expanded; the measures below need a complete graph,
    // except shortest_par and solution_path, which are known as soon as a win is met.
    bool complete() const { return _complete; }
    const std::vector<GraphNode>& nodes() const { return _nodes; }

    // solve(): the fewest swipes to leave the level, -1 when it cannot be left; and the first of
    // the shortest solutions in up-right-down-left order.
    int shortest_par() const { return _par; }
    std::vector<IntVec> solution_path() const;
    // The section of every state the solution rests in, from the start to the completing swipe.
    std::vector<int> solution_sections() const;

    // solve([form]).solved: a solution exists that never ends a swipe in `form`.
    bool solvable_without(int form) const;
    // The forced forms among FORM_TALLER, FORM_TALL, FORM_FLAT, FORM_FLATTER, in that order.
    std::vector<int> forced_forms() const;

    // reachability_report(): "reachable" and "dead".
    int reachable_states() const { return static_cast<int>(_nodes.size()); }
    int dead_states() const;
    // route_forgiveness().
    double route_forgiveness() const;
    // has_reachable_lethal_swipe().
    bool has_lethal_swipe() const;
    // Pairs of a reachable state and a direction whose swipe kills in another section than the
    // one it began in (blind deaths).
    int blind_deaths() const;

  private:
    std::vector<int> _distances_to_win() const;
    template <class EdgeAllowed>
    bool _search_win(EdgeAllowed allowed) const;

    std::vector<GraphNode> _nodes;
    int _par = -1;
    int _par_node = -1;       // the node whose swipe completes the first shortest solution
    int _par_direction = -1;  // that swipe's index into DIRECTIONS
    bool _complete = false;
};

// Explores breadth first. The key of a state packs section, anchor and form + 5 x mask, the
// engine's own state key.
namespace level_graph_detail {
class StateIndex {
  public:
    // The node index of the key, or -1 after inserting it with `fresh`.
    int find_or_insert(std::uint64_t key, int fresh);

  private:
    void _grow();
    std::vector<std::uint64_t> _keys;
    std::vector<int> _values;
    std::size_t _used = 0;
};
std::uint64_t state_key(int section, IntVec anchor, int form, int mask);
}  // namespace level_graph_detail

template <class AcceptPar>
LevelGraph LevelGraph::explore(VellomarPuzzle& probe, int par_limit, AcceptPar accept_par) {
    using level_graph_detail::state_key;
    LevelGraph graph;
    level_graph_detail::StateIndex index;
    probe.reset();
    graph._nodes.push_back({});
    GraphNode& first = graph._nodes.back();
    first.section = probe.section;
    first.anchor = probe.anchor;
    first.form = FORM_SQUARE;
    first.mask = 0;
    index.find_or_insert(state_key(first.section, first.anchor, first.form, first.mask), 0);

    for (std::size_t cursor = 0; cursor < graph._nodes.size(); ++cursor) {
        if (graph._par < 0 && par_limit > 0 && graph._nodes[cursor].depth >= par_limit) {
            // Every remaining state is at least par_limit swipes away, so any solution is longer.
            return graph;
        }
        const GraphNode here = graph._nodes[cursor];
        for (int d = 0; d < 4; ++d) {
            const SwipeResult move =
                probe._transition(here.section, here.anchor, here.form, DIRECTIONS[d], here.mask);
            GraphEdge edge;
            edge.form = static_cast<std::int8_t>(move.form);
            edge.section = move.section;
            if (!move.changed) {
                edge.kind = GraphEdge::Kind::UNCHANGED;
            } else if (move.dead) {
                edge.kind = GraphEdge::Kind::LETHAL;
            } else if (move.complete) {
                edge.kind = GraphEdge::Kind::WIN;
                if (graph._par < 0) {
                    graph._par = here.depth + 1;
                    graph._par_node = static_cast<int>(cursor);
                    graph._par_direction = d;
                    if (!accept_par(graph._par)) return graph;
                }
            } else {
                edge.kind = GraphEdge::Kind::ORDINARY;
                const int fresh = static_cast<int>(graph._nodes.size());
                const int found = index.find_or_insert(
                    state_key(move.section, move.anchor, move.form, move.switch_mask), fresh);
                if (found < 0) {
                    GraphNode next;
                    next.section = move.section;
                    next.anchor = move.anchor;
                    next.form = move.form;
                    next.mask = move.switch_mask;
                    next.depth = here.depth + 1;
                    next.parent = static_cast<int>(cursor);
                    next.parent_direction = static_cast<std::uint8_t>(d);
                    graph._nodes.push_back(next);
                    edge.target = fresh;
                } else {
                    edge.target = found;
                }
            }
            graph._nodes[cursor].edges[static_cast<std::size_t>(d)] = edge;
        }
    }
    graph._complete = true;
    return graph;
}

}  // namespace vellomar
