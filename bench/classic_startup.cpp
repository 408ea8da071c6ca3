// Benchmark: the classic front-end's cold start on a headless 1280x720 app, from construction to
// its first recorded frame (the level catalogue, the rules engine, the draw layers, the save, the
// sounds, the attract demo, the layout and the home screen's buttons); and the first frame of play
// after a click on the home screen's "Play": the first level's layers recorded and tessellated
// into a draw list for the first time.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "frontends/classic/game.h"
#include "platform/app.h"
#include "platform/control.h"
#include "platform/renderer.h"

namespace vp = vellomar::platform;
using vellomar::classic::VellomarGame;

namespace {

constexpr double FRAME = 1.0 / 60.0;

std::filesystem::path fresh_folder() {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "vellomar_classic_startup_bench";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

std::unique_ptr<vp::App> make_app() {
    vp::AppConfig config;
    config.headless = true;
    return std::make_unique<vp::App>(config);
}

void BM_ClassicStartupToFirstFrame(benchmark::State& state) {
    const std::filesystem::path folder = fresh_folder();
    for (auto _ : state) {
        auto app = make_app();
        app->set_root(std::make_unique<VellomarGame>(vp::UserFiles(folder)));
        app->step(1, FRAME);
        benchmark::DoNotOptimize(app->tree().frame_count());
        state.PauseTiming();
        app.reset();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ClassicStartupToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_ClassicFirstPlayFrame(benchmark::State& state) {
    const std::filesystem::path folder = fresh_folder();
    for (auto _ : state) {
        // A new player's start, then a click on "Play"; frames run, each recorded and turned
        // into a draw list as the window's loop does, until the play screen has been put in
        // place behind the fade. The timed frame is the next one, the first that shows it.
        state.PauseTiming();
        auto app = make_app();
        VellomarGame* game = app->set_root(std::make_unique<VellomarGame>(vp::UserFiles(folder)));
        vp::Renderer renderer;
        vp::DrawList list;
        auto frame = [&] {
            app->step(1, FRAME);
            renderer.build(app->tree().root(), app->viewport_size(), list);
        };
        frame();
        const auto play = game->ui.find("play");
        if (play == game->ui.end()) {
            state.SkipWithError("no Play button on the home screen");
            break;
        }
        const vp::Vector2 c = play->second->global_rect().center();
        app->inject_mouse_motion(c);
        app->inject_mouse_button(c, true);
        app->inject_mouse_button(c, false);
        for (int i = 0; i < 240 && game->screen != vellomar::classic::SCREEN_PLAY; ++i) frame();
        state.ResumeTiming();
        frame();
        benchmark::DoNotOptimize(list);
        state.PauseTiming();
        app.reset();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ClassicFirstPlayFrame)->Unit(benchmark::kMillisecond);

}  // namespace
