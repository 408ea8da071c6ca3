// Benchmark: the adventure front-end's start-up on a headless 1280x720 app, from construction
// to its first recorded frame (fonts, the blank progression, the tree, the layout, the home
// screen's controls and the first drawing of every layer).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "frontends/adventure/adventure.h"
#include "platform/app.h"

namespace vp = vellomar::platform;

namespace {

void BM_AdventureStartupToFirstFrame(benchmark::State& state) {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "vellomar_bench";
    std::filesystem::create_directories(folder);
    for (auto _ : state) {
        // A cold start every time: the textures are read and decoded again.
        state.PauseTiming();
        vellomar::AdventureArt::forget_textures();
        state.ResumeTiming();
        auto app = std::make_unique<vp::App>();
        app->set_root(std::make_unique<vellomar::AdventureGame>(vp::UserFiles(folder)));
        app->step(1);
        benchmark::DoNotOptimize(app->tree().frame_count());
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AdventureStartupToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
