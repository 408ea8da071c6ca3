// Candidates the level generator draws and judges per second, for slots of 1 to 4 sections.
#include <benchmark/benchmark.h>

#include "tools/generate_levels.h"

namespace {

using namespace vellomar;

// One representative slot per section count, judged as the content run judges it: with its
// level's par pinned.
int slot_index_for(int sections) {
    switch (sections) {
        case 1:
            return 19;  // par 11, two spikes
        case 2:
            return 85;  // par 16, three spikes
        case 3:
            return 120;  // par 16, three spikes, forgiveness capped
        default:
            return 170;  // par 16, four spikes, forgiveness capped
    }
}

void BM_JudgeCandidates(benchmark::State& state) {
    const int index = slot_index_for(static_cast<int>(state.range(0)));
    const SlotSpec& slot = SLOTS[static_cast<std::size_t>(index)];
    const int par = VellomarPuzzle::level_par(index);
    LevelRandom random(slot_seed(1, index + 1));
    VellomarPuzzle probe;
    std::int64_t accepted = 0;
    for (auto _ : state) {
        const Proposal proposal = propose_candidate(slot, random);
        const auto verdict = evaluate_candidate(probe, proposal, slot, 0, par);
        accepted += verdict ? 1 : 0;
        benchmark::DoNotOptimize(verdict);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["accepted"] = static_cast<double>(accepted);
}
BENCHMARK(BM_JudgeCandidates)->ArgName("sections")->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
