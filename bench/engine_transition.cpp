// Swipe resolutions per second: _transition over every state reachable in generated levels.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/puzzle_logic.h"

namespace {

using namespace vellomar;

// A small deterministic generator of our own, so the levels are the same on every machine.
struct Rng {
    uint64_t state;
    uint32_t next() {
        // The step wraps modulo 2^64, which unsigned arithmetic defines, so a seed gives the same
        // draws on every machine.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The low bits of such a generator repeat after short cycles, so only the top 31 bits are
        // returned.
        return static_cast<uint32_t>(state >> 33);
    }
    // Both ends are included, and hi must not be below lo: range(0, -1) would divide by zero.
    int range(int lo, int hi) { return lo + static_cast<int>(next() % (hi - lo + 1)); }
};

// Draws in make_level() need a width of at least 7 and a height of at least 4, or a range comes
// out empty.
struct Shape {
    int width, height;
    int screens;
    int spikes_per_screen;
    bool switches;  // a plate, a door and a sticky coating in every screen
};

// Opens a passage from the edge on side dir, for the rows or columns span.x up to but not
// including span.y. Each line is cut inward until it meets a cell that is not '#', so halls,
// spikes and the start stay as they are. With RIGHT and a width of 20 it clears x = 19, 18 and so
// on.
void carve(std::vector<std::string>& map, IntVec dir, IntVec span) {
    const int w = static_cast<int>(map[0].size()), h = static_cast<int>(map.size());
    for (int p = span.x; p < span.y; ++p) {
        for (int k = 0;; ++k) {
            int x = 0, y = 0;
            if (dir == RIGHT) x = w - 1 - k, y = p;
            if (dir == LEFT) x = k, y = p;
            if (dir == DOWN) x = p, y = h - 1 - k;
            if (dir == UP) x = p, y = k;
            if (x < 0 || y < 0 || x >= w || y >= h || map[y][x] != '#') break;
            map[y][x] = '.';
        }
    }
}

IntVec opposite(IntVec d) {
    return {-d.x, -d.y};
}

// Draws come from one generator in a fixed order, so adding, dropping or moving a draw changes
// everything after it for that seed.
LevelDefinition make_level(uint64_t seed, const Shape& shape) {
    Rng rng{seed};
    LevelDefinition level;
    std::vector<std::vector<std::string>> maps;
    for (int k = 0; k < shape.screens; ++k) {
        std::vector<std::string> map(shape.height, std::string(shape.width, '#'));
        int left = rng.range(0, shape.width - 7), top = rng.range(0, shape.height - 4);
        for (int hall = 0, n = rng.range(2, 3); hall < n; ++hall) {
            const int w = rng.range(5, std::min(12, shape.width)),
                      h = rng.range(3, std::min(7, shape.height));
            // The clamp keeps the hall on the map: at width 20 with w = 12, a left of 16 becomes
            // 8. Shifts of at most 3 columns and 2 rows are smaller than the smallest hall, 5 by
            // 3, so each hall overlaps the one before.
            left = std::clamp(left + rng.range(-3, 3), 0, shape.width - w);
            top = std::clamp(top + rng.range(-2, 2), 0, shape.height - h);
            for (int y = top; y < top + h; ++y)
                for (int x = left; x < left + w; ++x) map[y][x] = '.';
        }
        for (int s = 0, tries = 0; s < shape.spikes_per_screen && tries < 200; ++tries) {
            // The outer ring is left out so that the rows y - 1 and y + 1 exist. A cell with wall
            // both above and below gets '^'.
            const int x = rng.range(1, shape.width - 2), y = rng.range(1, shape.height - 2);
            if (map[y][x] == '.' && (map[y + 1][x] == '#' || map[y - 1][x] == '#')) {
                map[y][x] = map[y + 1][x] == '#' ? '^' : 'v';
                ++s;
            }
        }
        maps.push_back(map);
    }
    // Placed before the gates are carved, so the start lies in a hall of the first screen and not
    // in a passage.
    for (int tries = 0; tries < 500; ++tries) {
        const int x = rng.range(0, shape.width - 1), y = rng.range(0, shape.height - 1);
        if (maps[0][y][x] == '.') {
            maps[0][y][x] = 'S';
            break;
        }
    }
    std::vector<GateDefinition> gates;
    for (int k = 0; k < shape.screens; ++k) {
        const IntVec dir = DIRECTIONS[rng.range(0, 3)];
        const int cells = dir.x != 0 ? shape.height : shape.width;
        const int first = rng.range(0, cells - 3);
        // The end is exclusive and stays on the edge: with 12 cells, first is at most 9 and the
        // end at most 12.
        const IntVec span{first, first + rng.range(2, 3)};
        const int to = k + 1 < shape.screens ? k + 1 : -1;
        carve(maps[k], dir, span);
        // The next screen gets the same span on its facing side, so the two openings line up; the
        // last screen leads to -1.
        if (to >= 0) carve(maps[to], opposite(dir), span);
        gates.push_back({dir, span, to});
    }
    for (int k = 0; k < shape.screens; ++k) {
        SectionDefinition s{maps[k], {gates[k]}};
        if (shape.switches) {
            // A plate and its door on floor cells, and a coating on the first wall found.
            std::vector<IntVec> floor, walls;
            for (int y = 0; y < shape.height; ++y)
                for (int x = 0; x < shape.width; ++x)
                    (maps[k][y][x] == '.' ? floor : walls).push_back({x, y});
            // With five or more floor cells the indices differ (5 gives 1 and 3), so plate and
            // door never share a cell.
            if (floor.size() > 4) {
                const int group = k % 3;
                s.switches.push_back({floor[floor.size() / 3], group});
                s.doors.push_back({floor[2 * floor.size() / 3], group});
            }
            if (!walls.empty()) s.sticky_cells.push_back(walls[walls.size() / 2]);
        }
        level.sections.push_back(s);
    }
    return level;
}

struct State {
    int section;
    IntVec anchor;
    int form;
    int mask;
};

// Every state the moves reach from the start, in the order a breadth-first search finds them.
std::vector<State> reachable_states(const VellomarPuzzle& p) {
    using Key = std::tuple<int, int, int, int>;
    std::set<Key> seen;
    // This vector is both the result and the queue: head walks it while new states are appended.
    std::vector<State> states{{p.section, p.anchor, p.form, 0}};
    seen.insert({p.section, p.anchor.x, p.anchor.y, p.form + 5 * 0});
    for (std::size_t head = 0; head < states.size() && states.size() < 20000; ++head) {
        // A copy, because push_back below may reallocate the vector and leave a reference
        // dangling.
        const State s = states[head];
        for (IntVec d : DIRECTIONS) {
            const SwipeResult r = p._transition(s.section, s.anchor, s.form, d, s.mask);
            if (!r.changed || r.dead || r.complete) continue;
            // Form and mask share one number, which stays unique while form values lie within five
            // consecutive integers.
            if (seen.insert({r.section, r.anchor.x, r.anchor.y, r.form + 5 * r.switch_mask}).second)
                states.push_back({r.section, r.anchor, r.form, r.switch_mask});
        }
    }
    return states;
}

// The two vectors run in parallel: states[i] was found with engines[i] and is only meaningful
// there.
struct Fixture {
    std::vector<VellomarPuzzle> engines;
    std::vector<std::vector<State>> states;
};

// Seeds that fail to load or reach fewer than 20 states are passed over, so the result can hold
// fewer than the requested levels.
Fixture build(const Shape& shape, int levels) {
    Fixture f;
    for (uint64_t seed = 1; static_cast<int>(f.engines.size()) < levels && seed < 1000; ++seed) {
        VellomarPuzzle p;
        if (!p.load_definition(make_level(seed * 7919, shape))) continue;
        std::vector<State> states = reachable_states(p);
        if (states.size() < 20) continue;
        f.engines.push_back(p);
        f.states.push_back(std::move(states));
    }
    return f;
}

// Times one swipe per iteration, turning through directions, then states, then levels; a level of
// 20 states takes 80 iterations. The fixture must hold at least one level.
void run(benchmark::State& bench, const Fixture& f) {
    std::size_t level = 0, index = 0, dir = 0;
    int64_t moved = 0;
    for (auto _ : bench) {
        const State& s = f.states[level][index];
        const SwipeResult r =
            f.engines[level]._transition(s.section, s.anchor, s.form, DIRECTIONS[dir], s.mask);
        moved += r.changed;
        benchmark::DoNotOptimize(r);
        if (++dir == 4) {
            dir = 0;
            if (++index == f.states[level].size()) {
                index = 0;
                level = (level + 1) % f.engines.size();
            }
        }
    }
    bench.SetItemsProcessed(bench.iterations());
    bench.counters["levels"] = static_cast<double>(f.engines.size());
    std::size_t total = 0;
    for (const auto& s : f.states) total += s.size();
    bench.counters["states"] = static_cast<double>(total);
    benchmark::DoNotOptimize(moved);
}

// Classic-sized screens: 20 x 12 cells, two to four screens chained by gates, spikes.
void BM_TransitionClassicScreens(benchmark::State& bench) {
    // Static, because the library may call this function several times while it settles the
    // iteration count; the levels are built once, outside the timed loop.
    static const Fixture f = [] {
        Fixture all;
        for (int screens : {2, 3, 4}) {
            Fixture part = build({20, 12, screens, 1, false}, 4);
            for (std::size_t i = 0; i < part.engines.size(); ++i) {
                all.engines.push_back(part.engines[i]);
                all.states.push_back(part.states[i]);
            }
        }
        return all;
    }();
    run(bench, f);
}
BENCHMARK(BM_TransitionClassicScreens);

// Adventure-sized screens: 12 x 8 cells, two screens, with plates, doors and sticky walls.
void BM_TransitionSwitchRooms(benchmark::State& bench) {
    static const Fixture f = build({12, 8, 2, 1, true}, 8);
    run(bench, f);
}
BENCHMARK(BM_TransitionSwitchRooms);

}  // namespace

BENCHMARK_MAIN();
