// Measures of an explored level graph: solution, forced forms, dead states, forgiveness, deaths.
#include "tools/level_graph.h"

#include <algorithm>

namespace vellomar {

namespace level_graph_detail {

// Adding 0x8000 maps -32768..32767 onto 0..0xFFFF, so -1 becomes 0x7FFF instead of spilling sign
// bits into the neighbouring part. A value outside that range wraps, and two different states
// would then share one key.
std::uint64_t state_key(int section, IntVec anchor, int form, int mask) {
    // The engine's key (section, x, y, form + 5 x mask), each part shifted into 16 bits.
    const auto part = [](int value) { return static_cast<std::uint64_t>(value + 0x8000) & 0xFFFF; };
    return (part(section) << 48) | (part(anchor.x) << 32) | (part(anchor.y) << 16) |
           part(form + 5 * mask);
}

// Open addressing with linear probing. A known key returns its stored index and `fresh` is
// dropped; a new key stores `fresh` and returns -1, which tells explore to append a node at that
// index.
int StateIndex::find_or_insert(std::uint64_t key, int fresh) {
    // Growing first keeps the table at most half full: with 1024 slots, the call that finds 512 in
    // use doubles it. The probe loop below relies on this, since only an empty slot ends the
    // search for a new key. The first call also allocates here, because 2 > 0.
    if ((_used + 1) * 2 > _keys.size()) _grow();
    // Keys are stored plus one, so zero marks an empty slot.
    const std::uint64_t stored = key + 1;
    // Works as a modulo only because capacities start at 1024 and double, which keeps them powers
    // of two.
    const std::size_t mask = _keys.size() - 1;
    std::size_t slot = static_cast<std::size_t>((stored * 0x9E3779B97F4A7C15ULL) >> 20) & mask;
    while (_keys[slot] != 0) {
        if (_keys[slot] == stored) return _values[slot];
        slot = (slot + 1) & mask;
    }
    _keys[slot] = stored;
    _values[slot] = fresh;
    ++_used;
    return -1;
}

// Slots depend on the capacity, so every entry has to be inserted again rather than copied. The
// nested inserts cannot trigger another growth: 512 entries going into 2048 slots fill just a
// quarter.
void StateIndex::_grow() {
    std::vector<std::uint64_t> old_keys = std::move(_keys);
    std::vector<int> old_values = std::move(_values);
    const std::size_t capacity = old_keys.empty() ? 1024 : old_keys.size() * 2;
    _keys.assign(capacity, 0);
    _values.assign(capacity, 0);
    // Each reinsertion below counts itself again, so keeping the old count would double it.
    _used = 0;
    for (std::size_t i = 0; i < old_keys.size(); ++i) {
        if (old_keys[i] != 0) find_or_insert(old_keys[i] - 1, old_values[i]);
    }
}

}  // namespace level_graph_detail

// Follows parent links back from the state with the winning swipe, then reverses. With a par of 3
// it collects the winning direction and two parent directions. The start has no parent and so adds
// none.
std::vector<IntVec> LevelGraph::solution_path() const {
    std::vector<IntVec> path;
    if (_par < 0) return path;
    path.push_back(DIRECTIONS[static_cast<std::size_t>(_par_direction)]);
    for (int node = _par_node; _nodes[static_cast<std::size_t>(node)].parent >= 0;
         node = _nodes[static_cast<std::size_t>(node)].parent) {
        path.push_back(DIRECTIONS[_nodes[static_cast<std::size_t>(node)].parent_direction]);
    }
    std::reverse(path.begin(), path.end());
    return path;
}

// Yields par + 1 entries: one for each state from the start to the last one before the win, plus
// the section of the winning swipe. That last one is read from the stored edge, which explore
// writes only after `accept_par` has agreed to the par.
std::vector<int> LevelGraph::solution_sections() const {
    std::vector<int> sections;
    if (_par < 0) return sections;
    const GraphNode& last = _nodes[static_cast<std::size_t>(_par_node)];
    sections.push_back(last.edges[static_cast<std::size_t>(_par_direction)].section);
    for (int node = _par_node; node >= 0; node = _nodes[static_cast<std::size_t>(node)].parent) {
        sections.push_back(_nodes[static_cast<std::size_t>(node)].section);
    }
    std::reverse(sections.begin(), sections.end());
    return sections;
}

// Breadth first over the recorded edges, without calling the engine again. A node that was never
// expanded still has its default UNCHANGED edges and would look like a dead end, hence the need
// for a complete graph.
template <class EdgeAllowed>
bool LevelGraph::_search_win(EdgeAllowed allowed) const {
    std::vector<char> seen(_nodes.size(), 0);
    std::vector<int> queue{0};
    seen[0] = 1;
    for (std::size_t cursor = 0; cursor < queue.size(); ++cursor) {
        for (const GraphEdge& edge : _nodes[static_cast<std::size_t>(queue[cursor])].edges) {
            if (edge.kind != GraphEdge::Kind::WIN && edge.kind != GraphEdge::Kind::ORDINARY) {
                continue;
            }
            if (!allowed(edge)) continue;
            if (edge.kind == GraphEdge::Kind::WIN) return true;
            if (!seen[static_cast<std::size_t>(edge.target)]) {
                seen[static_cast<std::size_t>(edge.target)] = 1;
                queue.push_back(edge.target);
            }
        }
    }
    return false;
}

bool LevelGraph::solvable_without(int form) const {
    // The solver drops every swipe that ends in a forbidden form, the completing one included;
    // the start's own form is never tested.
    return _search_win([form](const GraphEdge& edge) { return edge.form != form; });
}

// A level with no solution at all reports all four forms as forced, because each search fails.
std::vector<int> LevelGraph::forced_forms() const {
    std::vector<int> forced;
    for (int form : {FORM_TALLER, FORM_TALL, FORM_FLAT, FORM_FLATTER}) {
        if (!solvable_without(form)) forced.push_back(form);
    }
    return forced;
}

std::vector<int> LevelGraph::_distances_to_win() const {
    // Backward breadth first from the states with a winning swipe: each state's fewest swipes
    // to leave the level, or 0 for a state that cannot.
    const std::size_t count = _nodes.size();
    // Predecessor lists are packed into one array. For edges 0->1, 0->2 and 1->2 the counts are 0,
    // 0, 1, 2 and the running sums 0, 0, 1, 3, so state 2 finds its predecessors at positions 1
    // and 2.
    std::vector<int> offsets(count + 1, 0);
    for (const GraphNode& node : _nodes) {
        for (const GraphEdge& edge : node.edges) {
            if (edge.kind == GraphEdge::Kind::ORDINARY) {
                ++offsets[static_cast<std::size_t>(edge.target) + 1];
            }
        }
    }
    for (std::size_t i = 0; i < count; ++i) offsets[i + 1] += offsets[i];
    std::vector<int> predecessors(static_cast<std::size_t>(offsets[count]));
    // A moving write position per target; `offsets` itself must stay intact for the backward walk.
    std::vector<int> fill(offsets.begin(), offsets.end() - 1);
    std::vector<int> distance(count, 0);
    std::vector<int> queue;
    for (std::size_t i = 0; i < count; ++i) {
        for (const GraphEdge& edge : _nodes[i].edges) {
            if (edge.kind == GraphEdge::Kind::ORDINARY) {
                predecessors[static_cast<std::size_t>(
                    fill[static_cast<std::size_t>(edge.target)]++)] = static_cast<int>(i);
            } else if (edge.kind == GraphEdge::Kind::WIN && distance[i] == 0) {
                distance[i] = 1;
                queue.push_back(static_cast<int>(i));
            }
        }
    }
    for (std::size_t cursor = 0; cursor < queue.size(); ++cursor) {
        const auto node = static_cast<std::size_t>(queue[cursor]);
        for (int k = offsets[node]; k < offsets[node + 1]; ++k) {
            const auto before = static_cast<std::size_t>(predecessors[static_cast<std::size_t>(k)]);
            // The first visit comes from the nearest state, so its distance is the smallest. A
            // predecessor listed twice, through two directions with the same target, is skipped
            // the second time.
            if (distance[before] == 0) {
                distance[before] = distance[node] + 1;
                queue.push_back(static_cast<int>(before));
            }
        }
    }
    return distance;
}

int LevelGraph::dead_states() const {
    const std::vector<int> distance = _distances_to_win();
    return static_cast<int>(std::count(distance.begin(), distance.end(), 0));
}

// Averages the number of swipes that bring the win one step closer along one shortest route.
// Counts of 2, 1 and 3 on a three-swipe route give 6 / 3 = 2.0. A level without a solution takes
// no steps and gives 0.0.
double LevelGraph::route_forgiveness() const {
    const std::vector<int> distance = _distances_to_win();
    const int start_distance = distance.empty() ? 0 : distance[0];
    int advancing_total = 0;
    int steps = 0;
    std::size_t current = 0;
    for (int step = 0; step < start_distance; ++step) {
        const int d = distance[current];
        int advancing = 0;
        int continuation = -1;
        for (const GraphEdge& edge : _nodes[current].edges) {
            if (edge.kind == GraphEdge::Kind::WIN) {
                if (d == 1) ++advancing;
            } else if (edge.kind == GraphEdge::Kind::ORDINARY) {
                const int next = distance[static_cast<std::size_t>(edge.target)];
                // At distance 1 the wanted value is 0, which is also the mark of a dead state;
                // without the first test, swipes into dead states would count as advancing.
                if (next != 0 && next == d - 1) {
                    ++advancing;
                    continuation = edge.target;  // the last advancing direction leads on
                }
            }
        }
        advancing_total += advancing;
        ++steps;
        // The winning step has no successor, so this stops before -1 is used as an index.
        if (continuation < 0) break;
        current = static_cast<std::size_t>(continuation);
    }
    return static_cast<double>(advancing_total) / static_cast<double>(std::max(steps, 1));
}

bool LevelGraph::has_lethal_swipe() const {
    for (const GraphNode& node : _nodes) {
        for (const GraphEdge& edge : node.edges) {
            if (edge.kind == GraphEdge::Kind::LETHAL) return true;
        }
    }
    return false;
}

// Counts swipes rather than states: a state with two such directions adds 2. Dead states are
// included, since they are reachable too.
int LevelGraph::blind_deaths() const {
    int count = 0;
    for (const GraphNode& node : _nodes) {
        for (const GraphEdge& edge : node.edges) {
            if (edge.kind == GraphEdge::Kind::LETHAL && edge.section != node.section) ++count;
        }
    }
    return count;
}

}  // namespace vellomar
