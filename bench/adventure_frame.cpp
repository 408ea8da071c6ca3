// Benchmark: one play frame of the adventure front-end at 1920x1080 while a move animates:
// the frame callback, the layers' recording and the tessellation of the whole scene.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "bench/adventure_bench_setup.h"
#include "frontends/adventure/adventure.h"
#include "platform/app.h"
#include "platform/renderer.h"

namespace vp = vellomar::platform;
using vellomar::IntVec;

namespace {

void BM_AdventurePlayFrameWhileMoving(benchmark::State& state) {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "vellomar_bench";
    std::filesystem::create_directories(folder);
    vp::AppConfig config;
    config.width = 1920;
    config.height = 1080;
    vp::App app(config);
    auto owned = std::make_unique<vellomar::AdventureGame>(vp::UserFiles(folder));
    vellomar::AdventureSetup quiet;  // quiet: no journal, sound or fades
    quiet.quiet = true;
    owned->set_up(quiet);
    auto* game = app.set_root(std::move(owned));
    app.step(1);
    game->enter_room(0);
    app.step(1);
    // Swipes that change the position, tried in turn so the body keeps moving.
    const IntVec directions[] = {vellomar::RIGHT, vellomar::UP, vellomar::LEFT, vellomar::DOWN};
    int next = 0;
    vp::Renderer renderer;
    vp::DrawList list;
    int64_t moving = 0, frames = 0;
    for (auto _ : state) {
        if (game->motion().steps().empty()) {
            state.PauseTiming();
            if (game->session().puzzle().complete || game->session().puzzle().dead)
                game->enter_room(0);
            for (int tries = 0; tries < 4 && game->motion().steps().empty(); ++tries) {
                vellomar::bench::press_arrow(app, directions[next++ % 4]);
            }
            state.ResumeTiming();
        }
        moving += game->motion().steps().empty() ? 0 : 1;
        ++frames;
        app.step(1);
        renderer.build(app.tree().root(), app.viewport_size(), list);
        benchmark::DoNotOptimize(list);
    }
    // The share of measured frames in which a move was animating.
    state.counters["moving"] = frames ? double(moving) / double(frames) : 0.0;
}
BENCHMARK(BM_AdventurePlayFrameWhileMoving)->Unit(benchmark::kMicrosecond);

}  // namespace
