// One classic save of a long-played file: the text form alone, and the whole save to disk
// (written, flushed to the disk, renamed over the live file) in a temporary folder.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "frontends/classic/classic_save_file.h"

namespace {

using namespace vellomar;

ClassicSaveFile played_file() {
    ClassicSaveFile f;
    for (int i = 0; i < ClassicSaveFile::LEVEL_COUNT; ++i) {
        f.normal_cleared[static_cast<size_t>(i)] = true;
        f.normal_best_moves[static_cast<size_t>(i)] = 5 + i % 11;
        f.hard_cleared[static_cast<size_t>(i)] = i % 2 == 0;
        f.hard_best_moves[static_cast<size_t>(i)] = i % 2 == 0 ? 4 + i % 7 : -1;
    }
    f.star_balance = 431;
    f.guidance_seen_mask = ClassicSaveFile::GUIDE_ALL;
    VellomarPuzzle puzzle(120);
    f.active_attempt = puzzle.snapshot();
    f.shape_shift_used.assign(static_cast<size_t>(puzzle.section_count()), 0);
    f.hint_states.assign(static_cast<size_t>(puzzle.section_count()), -1);
    return f;
}

void BM_ClassicSaveText(benchmark::State& state) {
    const ClassicSaveFile f = played_file();
    for (auto _ : state) benchmark::DoNotOptimize(f.to_config().to_text());
}
BENCHMARK(BM_ClassicSaveText);

void BM_ClassicSave(benchmark::State& state) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / "vellomar_classic_save_bench";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    platform::UserFiles files(root);
    ClassicSaveFile f = played_file();
    for (auto _ : state) {
        if (!f.save(files)) state.SkipWithError("save failed");
    }
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_ClassicSave)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
