// Solver and level-analysis speed: explored states per second and time per set of levels.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/puzzle_logic.h"
#include "engine/state_search.h"
// The level drawer the tests use, so the benchmark levels look like the classic ones.
#include "tests/engine/service_test_support.h"

namespace {

using namespace vellomar;

struct Sample {
    LevelDefinition level;
    int sections;
    int moves;
    int forced_form;  // a form the level cannot be solved without, or 9 for none
};

// Multi-screen levels (two to four screens, with spikes) whose shortest solution has at least
// eight swipes: the size of the later classic chapters. The same set on every run.
const std::vector<Sample>& samples() {
    static const std::vector<Sample> set = [] {
        std::vector<Sample> found;
        VellomarPuzzle probe;
        for (uint64_t seed = 1; found.size() < 12 && seed < 200000; ++seed) {
            const int sections = 2 + static_cast<int>(seed % 3);
            LevelDefinition level = testing::draw_level(seed, sections, sections);
            if (!probe.load_definition(level)) continue;
            const SolveResult solution = probe.solve();
            if (!solution.solved || solution.moves < 8) continue;
            int forced = 9;
            for (int f : {FORM_TALLER, FORM_TALL, FORM_FLAT, FORM_FLATTER})
                if (forced == 9 && !probe.solve({f}).solved) forced = f;
            found.push_back({std::move(level), sections, solution.moves, forced});
        }
        return found;
    }();
    return set;
}

std::vector<VellomarPuzzle> loaded_samples() {
    std::vector<VellomarPuzzle> engines;
    for (const Sample& s : samples()) {
        engines.emplace_back();
        engines.back().load_definition(s.level);
    }
    return engines;
}

search::SearchState start_of(const VellomarPuzzle& p) {
    const testing::StartPosition start = testing::start_of(p);
    return {start.section, start.anchor, FORM_SQUARE, 0};
}

// One solve() per level of the set, from the start: the generator's par measure.
void BM_SolveSet(benchmark::State& state) {
    const std::vector<VellomarPuzzle> engines = loaded_samples();
    search::SolveStats stats;
    for (auto _ : state) {
        for (const VellomarPuzzle& p : engines) {
            const SolveResult r = search::solve_from(p, start_of(p), 0, &stats);
            benchmark::DoNotOptimize(r.moves);
        }
    }
    state.counters["levels"] = static_cast<double>(engines.size());
    state.counters["states/s"] =
        benchmark::Counter(static_cast<double>(stats.explored), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SolveSet)->Unit(benchmark::kMillisecond);

// The same levels with a form they need forbidden: each search fails and so explores every
// state it may reach, as the generator's forced-form test does.
void BM_SolveSetForcedFormRefused(benchmark::State& state) {
    const std::vector<VellomarPuzzle> engines = loaded_samples();
    search::SolveStats stats;
    for (auto _ : state) {
        for (std::size_t i = 0; i < engines.size(); ++i) {
            const int forced = samples()[i].forced_form;
            const unsigned bits = forced == 9 ? 0u : 1u << (forced + 2);
            const SolveResult r =
                search::solve_from(engines[i], start_of(engines[i]), bits, &stats);
            benchmark::DoNotOptimize(r.moves);
        }
    }
    state.counters["states/s"] =
        benchmark::Counter(static_cast<double>(stats.explored), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SolveSetForcedFormRefused)->Unit(benchmark::kMillisecond);

// The public entry point, as Shape Shift calls it, on one level from its start.
void BM_SolveFromPublic(benchmark::State& state) {
    const std::vector<VellomarPuzzle> engines = loaded_samples();
    const VellomarPuzzle& p = engines[static_cast<std::size_t>(state.range(0))];
    const search::SearchState start = start_of(p);
    long long explored = 0;
    search::SolveStats once;
    search::solve_from(p, start, 0, &once);
    for (auto _ : state) {
        const SolveResult r = p._solve_from(start.section, start.anchor, start.form, {}, 0);
        benchmark::DoNotOptimize(r.moves);
        explored += once.explored;
    }
    state.counters["states"] = static_cast<double>(once.explored);
    state.counters["states/s"] =
        benchmark::Counter(static_cast<double>(explored), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SolveFromPublic)->Arg(0)->Arg(5)->Arg(11)->Unit(benchmark::kMicrosecond);

// Reachability report over the set: one full exploration plus the backward walk per level.
void BM_ReachabilityReportSet(benchmark::State& state) {
    const std::vector<VellomarPuzzle> engines = loaded_samples();
    long long states = 0;
    for (auto _ : state) {
        for (const VellomarPuzzle& p : engines) {
            const ReachabilityReport r = p.reachability_report();
            states += r.reachable;
            benchmark::DoNotOptimize(r.dead);
        }
    }
    state.counters["states/s"] =
        benchmark::Counter(static_cast<double>(states), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReachabilityReportSet)->Unit(benchmark::kMillisecond);

// Route forgiveness over the set: one full exploration, distances and the walk per level.
void BM_RouteForgivenessSet(benchmark::State& state) {
    const std::vector<VellomarPuzzle> engines = loaded_samples();
    std::vector<int> reachable;
    for (const VellomarPuzzle& p : engines) reachable.push_back(p.reachability_report().reachable);
    long long states = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < engines.size(); ++i) {
            benchmark::DoNotOptimize(engines[i].route_forgiveness());
            states += reachable[i];
        }
    }
    state.counters["states/s"] =
        benchmark::Counter(static_cast<double>(states), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RouteForgivenessSet)->Unit(benchmark::kMillisecond);

// Five Shape Shift queries, as one build of the classic Shape Shift screen runs them, from the
// start of each level.
void BM_ShapeShiftScreen(benchmark::State& state) {
    std::vector<VellomarPuzzle> engines = loaded_samples();
    for (auto _ : state) {
        for (VellomarPuzzle& p : engines)
            for (int f : FORMS) benchmark::DoNotOptimize(p.shape_shift_query(f).remaining_moves);
    }
    state.counters["levels"] = static_cast<double>(engines.size());
}
BENCHMARK(BM_ShapeShiftScreen)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
