// Frames of the classic game on a headless 1280 x 720 app: the per-frame step (animation and
// the repaint of the moving layers) plus the tessellation of the whole scene into a draw list.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "frontends/classic/game.h"
#include "platform/app.h"
#include "platform/renderer.h"

namespace {

namespace vc = vellomar::classic;
namespace vp = vellomar::platform;
using vellomar::IntVec;

struct Game {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "vellomar_classic_frame_bench";
    std::unique_ptr<vp::App> app;
    vc::VellomarGame* game = nullptr;
    vp::Renderer renderer;
    vp::DrawList list;

    Game() {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        vp::AppConfig config;
        config.headless = true;
        config.width = 1280;
        config.height = 720;
        app = std::make_unique<vp::App>(config);
        game = app->set_root(std::make_unique<vc::VellomarGame>(folder));
        app->step();
        game->normal_cleared.assign(180, true);
        game->_refresh_progress_cache();
    }
    ~Game() {
        app.reset();
        std::filesystem::remove_all(folder);
    }
    void frame() {
        app->step();
        renderer.build(app->tree().root(), app->viewport_size(), list);
        benchmark::DoNotOptimize(list);
    }
};

// A level whose first swipe crosses into a section of the same size, and that swipe.
std::pair<int, IntVec> paired_shift() {
    for (int level = 0; level < vellomar::CLASSIC_LEVEL_COUNT; ++level) {
        vellomar::VellomarPuzzle p(level);
        for (IntVec d : vellomar::DIRECTIONS) {
            vellomar::VellomarPuzzle q = p;
            const vellomar::SwipeResult r = q.swipe(d);
            if (r.dead || r.crossings.empty()) continue;
            const auto& c = r.crossings.front();
            if (p.section_size(c.from) == p.section_size(c.to)) return {level, d};
        }
    }
    return {0, vellomar::RIGHT};
}

void BM_ClassicPlayFrame(benchmark::State& state) {
    Game g;
    g.game->_start_level(30);
    g.frame();
    for (auto _ : state) g.frame();
}
BENCHMARK(BM_ClassicPlayFrame)->Unit(benchmark::kMillisecond);

void BM_ClassicShiftFrame(benchmark::State& state) {
    Game g;
    const auto [level, direction] = paired_shift();
    auto begin_shift = [&] {
        g.game->_start_level(level);
        g.game->_submit_or_queue_move(direction);
        for (int i = 0; i < 240 && g.game->motion_phase != vc::MotionPhase::SCREEN_SHIFT; ++i)
            g.app->step();
    };
    begin_shift();
    if (!g.game->section_pair_active) state.SkipWithError("no paired shift");
    for (auto _ : state) {
        if (g.game->motion_phase != vc::MotionPhase::SCREEN_SHIFT) {
            state.PauseTiming();
            begin_shift();
            state.ResumeTiming();
        }
        g.game->_queue_all_redraw();
        g.frame();
    }
}
BENCHMARK(BM_ClassicShiftFrame)->Unit(benchmark::kMillisecond);

}  // namespace
