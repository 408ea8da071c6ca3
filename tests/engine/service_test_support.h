// Test support for the solver services: small level builders, a seeded level drawer and plain
// reference versions of the searches, written the slow obvious way, to check the fast ones against.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/puzzle_logic.h"

namespace vellomar::testing {

inline LevelDefinition one_section(std::vector<std::string> map,
                                   std::vector<GateDefinition> gates) {
    LevelDefinition level;
    level.sections.push_back({std::move(map), std::move(gates)});
    return level;
}

inline std::string path_text(const std::vector<IntVec>& path) {
    std::string text;
    for (IntVec d : path) text += d == UP ? 'U' : d == RIGHT ? 'R' : d == DOWN ? 'D' : 'L';
    return text;
}

inline std::vector<IntVec> path_of(const std::string& text) {
    std::vector<IntVec> path;
    for (char c : text) path.push_back(c == 'U' ? UP : c == 'R' ? RIGHT : c == 'D' ? DOWN : LEFT);
    return path;
}

// A small xorshift generator, so the drawn levels are the same on every standard library.
struct TestRng {
    uint64_t state;
    uint64_t next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    int range(int lo, int hi) { return lo + static_cast<int>(next() % uint64_t(hi - lo + 1)); }
};

// Draws a level of `sections` 20 x 12 screens the way the classic levels are built: halls dug out
// of rock, a pillar now and then, spikes beside walls, the start in screen 0, and one gate per
// screen to the next (the last one leaves), its doorway dug from the edge and mirrored into the
// next screen. Not every draw can be solved; callers pick the ones they need.
inline LevelDefinition draw_level(uint64_t seed, int sections, int spikes) {
    TestRng rng{seed * 0x9E3779B97F4A7C15ull + 1};
    std::vector<std::vector<std::string>> maps(sections,
                                               std::vector<std::string>(12, std::string(20, '#')));
    for (int k = 0; k < sections; ++k) {
        auto& m = maps[k];
        int px = 0, py = 0, pw = 0, ph = 0;
        for (int h = 0, halls = rng.range(1, 3); h < halls; ++h) {
            const int w = rng.range(7, 15), hh = rng.range(4, 9);
            int x, y;
            if (h == 0) {
                x = rng.range(0, 20 - w);
                y = rng.range(0, 12 - hh);
            } else {
                x = std::clamp(px + rng.range(-4, pw - 2), 0, 20 - w);
                y = std::clamp(py + rng.range(-3, ph - 2), 0, 12 - hh);
            }
            for (int yy = y; yy < y + hh; ++yy)
                for (int xx = x; xx < x + w; ++xx) m[yy][xx] = '.';
            px = x, py = y, pw = w, ph = hh;
        }
        const int share = spikes / sections + (k < spikes % sections ? 1 : 0);
        for (int s = 0; s < share; ++s) {
            for (int t = 0; t < 120; ++t) {
                const int x = rng.range(1, 18), y = rng.range(1, 10);
                if (m[y][x] != '.') continue;
                std::string glyphs;
                if (m[y + 1][x] == '#') glyphs += '^';
                if (m[y - 1][x] == '#') glyphs += 'v';
                if (m[y][x + 1] == '#') glyphs += '<';
                if (m[y][x - 1] == '#') glyphs += '>';
                if (glyphs.empty()) continue;
                m[y][x] = glyphs[rng.range(0, static_cast<int>(glyphs.size()) - 1)];
                break;
            }
        }
    }
    for (int t = 0; t < 400; ++t) {
        const int x = rng.range(0, 19), y = rng.range(0, 11);
        if (maps[0][y][x] == '.') {
            maps[0][y][x] = 'S';
            break;
        }
    }
    auto carve = [](std::vector<std::string>& m, IntVec dir, IntVec span) {
        for (int p = span.x; p < span.y; ++p) {
            for (int i = 0; i < (dir.x != 0 ? 20 : 12); ++i) {
                const int x = dir == RIGHT ? 19 - i : dir == LEFT ? i : p;
                const int y = dir == DOWN ? 11 - i : dir == UP ? i : p;
                if (m[y][x] != '#') break;
                m[y][x] = '.';
            }
        }
    };
    LevelDefinition level;
    std::vector<GateDefinition> gates(sections);
    for (int k = 0; k < sections; ++k) {
        const IntVec dir = DIRECTIONS[rng.range(0, 3)];
        const int first = rng.range(0, (dir.x != 0 ? 12 : 20) - 3);
        const IntVec span{first, first + rng.range(2, 3)};
        const int to = k + 1 < sections ? k + 1 : -1;
        gates[k] = {dir, span, to};
        carve(maps[k], dir, span);
        if (to >= 0) carve(maps[to], -dir, span);
    }
    for (int k = 0; k < sections; ++k) level.sections.push_back({maps[k], {gates[k]}});
    return level;
}

// The level's start as reset() gives it, read from a copy so the engine itself is left alone.
struct StartPosition {
    int section;
    IntVec anchor;
};
inline StartPosition start_of(const VellomarPuzzle& p) {
    VellomarPuzzle copy = p;
    copy.reset();
    return {copy.section, copy.anchor};
}

// Up to `count` swipes from the engine's state, each the first in direction order that moves the
// body without finishing or killing it: a way to spend moves on any level without leaving it.
inline std::vector<IntVec> wandering_moves(const VellomarPuzzle& p, int count) {
    std::vector<IntVec> moves;
    int section = p.section, form = p.form, mask = p.switch_mask;
    IntVec anchor = p.anchor;
    for (int i = 0; i < count; ++i) {
        for (IntVec d : DIRECTIONS) {
            const SwipeResult r = p._transition(section, anchor, form, d, mask);
            if (!r.changed || r.dead || r.complete) continue;
            moves.push_back(d);
            section = r.section, anchor = r.anchor, form = r.form, mask = r.switch_mask;
            break;
        }
    }
    return moves;
}

// ---- Reference searches, as plain as they can be written.

using Key = std::array<int, 4>;

struct RefState {
    int section;
    IntVec anchor;
    int form;
    int mask;
    std::vector<IntVec> path;
};

inline Key ref_key(int section, IntVec anchor, int form, int mask) {
    return {section, anchor.x, anchor.y, form + 5 * mask};
}

// Breadth-first search in which every queued state carries its own copy of its path.
inline SolveResult reference_solve(const VellomarPuzzle& p, int section, IntVec anchor, int form,
                                   int mask, const std::vector<int>& forbidden = {}) {
    std::vector<RefState> queue{{section, anchor, form, mask, {}}};
    std::set<Key> visited{ref_key(section, anchor, form, mask)};
    for (std::size_t cursor = 0; cursor < queue.size(); ++cursor) {
        const RefState state = queue[cursor];
        for (IntVec d : DIRECTIONS) {
            const SwipeResult r =
                p._transition(state.section, state.anchor, state.form, d, state.mask);
            if (!r.changed || r.dead) continue;
            if (std::find(forbidden.begin(), forbidden.end(), r.form) != forbidden.end()) continue;
            std::vector<IntVec> path = state.path;
            path.push_back(d);
            if (r.complete) return {true, static_cast<int>(path.size()), path};
            const Key key = ref_key(r.section, r.anchor, r.form, r.switch_mask);
            if (visited.insert(key).second)
                queue.push_back({r.section, r.anchor, r.form, r.switch_mask, path});
        }
    }
    return {};
}

struct RefGraph {
    std::vector<RefState> states;  // in the order taken from the queue
    std::map<Key, int> index;
    std::vector<std::vector<int>> edges;  // -1 win, else successor index
};

inline RefGraph reference_graph(const VellomarPuzzle& p, int section, IntVec anchor) {
    RefGraph g;
    g.states.push_back({section, anchor, FORM_SQUARE, 0, {}});
    g.index[ref_key(section, anchor, FORM_SQUARE, 0)] = 0;
    for (std::size_t cursor = 0; cursor < g.states.size(); ++cursor) {
        const RefState s = g.states[cursor];
        std::vector<int> out;
        for (IntVec d : DIRECTIONS) {
            const SwipeResult r = p._transition(s.section, s.anchor, s.form, d, s.mask);
            if (!r.changed || r.dead) continue;
            if (r.complete) {
                out.push_back(-1);
                continue;
            }
            const Key key = ref_key(r.section, r.anchor, r.form, r.switch_mask);
            auto [it, fresh] = g.index.emplace(key, static_cast<int>(g.states.size()));
            if (fresh) g.states.push_back({r.section, r.anchor, r.form, r.switch_mask, {}});
            out.push_back(it->second);
        }
        g.edges.push_back(out);
    }
    return g;
}

// Predecessor lists and a backward walk from the winning states.
inline ReachabilityReport reference_report(const RefGraph& g) {
    std::map<int, std::vector<int>> predecessors;
    std::vector<int> winning_order;
    std::set<int> winning;
    for (int i = 0; i < static_cast<int>(g.edges.size()); ++i) {
        for (int to : g.edges[i]) {
            if (to == -1) {
                if (winning.insert(i).second) winning_order.push_back(i);
            } else {
                predecessors[to].push_back(i);
            }
        }
    }
    std::deque<int> queue(winning_order.begin(), winning_order.end());
    while (!queue.empty()) {
        const int k = queue.front();
        queue.pop_front();
        for (int pred : predecessors[k])
            if (winning.insert(pred).second) queue.push_back(pred);
    }
    const int reachable = static_cast<int>(g.states.size());
    return {reachable, reachable - static_cast<int>(winning.size())};
}

// Distances relaxed pass by pass, then the walk along the last advancing swipe.
inline double reference_forgiveness(const RefGraph& g) {
    const int n = static_cast<int>(g.states.size());
    std::vector<int> dist(n, 0);
    for (int i = 0; i < n; ++i)
        if (std::count(g.edges[i].begin(), g.edges[i].end(), -1) > 0) dist[i] = 1;
    for (bool changed = true; changed;) {
        changed = false;
        for (int i = 0; i < n; ++i) {
            for (int to : g.edges[i]) {
                if (to < 0 || dist[to] == 0) continue;
                if (dist[i] == 0 || dist[to] + 1 < dist[i]) {
                    dist[i] = dist[to] + 1;
                    changed = true;
                }
            }
        }
    }
    int total = 0, steps = 0, current = 0;
    for (int k = 0; k < dist[0]; ++k) {
        const int d = dist[current];
        int next = -1;
        for (int to : g.edges[current]) {
            if (to == -1) {
                if (d == 1) ++total;
            } else if (dist[to] == d - 1 && dist[to] > 0) {
                ++total;
                next = to;
            }
        }
        ++steps;
        if (next < 0) break;
        current = next;
    }
    return static_cast<double>(total) / std::max(steps, 1);
}

}  // namespace vellomar::testing
