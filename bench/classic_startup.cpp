// Benchmark: the classic front-end's cold start on a headless 1280x720 app, from construction to
// its first recorded frame (the level catalogue, the rules engine, the draw layers, the save, the
// sounds, the attract demo, the layout and the home screen's buttons); and the first frame of play
// after a click on the home screen's "Play": the first level's layers recorded and tessellated
// into a draw list for the first time; and that frame again with its present through the SDL
// back-end, on an offscreen window where SDL has one (a GL renderer drawing in software), else on
// the dummy driver's software renderer (SDL_VIDEODRIVER picks another).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "frontends/classic/game.h"
#include "platform/app.h"
#include "platform/control.h"
#include "platform/renderer.h"
#include "platform/sdl_backend.h"

namespace vp = vellomar::platform;
using vellomar::classic::VellomarGame;

namespace {

constexpr double FRAME = 1.0 / 60.0;
// Whether SDL_VIDEODRIVER was set before any case here set it.
const bool DRIVER_CHOSEN = std::getenv("SDL_VIDEODRIVER") != nullptr;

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

// A new player's start, then a click on "Play"; frames run, each recorded and turned into a
// draw list (and presented, with a back-end) as the window's loop does, until the play screen
// has been put in place behind the fade. The timed frame is the next one, the first that shows
// it. Without a back-end, only recording and tessellating are timed.
void first_play_frame(benchmark::State& state, bool presented) {
    const std::filesystem::path folder = fresh_folder();
    const bool chosen = DRIVER_CHOSEN;
    size_t shades_before = 0, shades_after = 0, kept_after = 0;
    std::string label;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<vp::SdlBackend> backend;
        if (presented) {
            // A fresh window each time: its textures, shades and pictures start empty, as in a
            // new run of the program.
            backend = std::make_unique<vp::SdlBackend>();
            std::string error;
            if (!chosen) setenv("SDL_VIDEODRIVER", "offscreen", 1);
            bool open = backend->open("bench", 1280, 720, false, false, error);
            if (!open && !chosen) {
                backend = std::make_unique<vp::SdlBackend>();
                setenv("SDL_VIDEODRIVER", "dummy", 1);
                open = backend->open("bench", 1280, 720, false, false, error);
            }
            if (!open) {
                state.SkipWithError(("no SDL window: " + error).c_str());
                break;
            }
            label = backend->renderer_name();
        }
        auto app = make_app();
        VellomarGame* game = app->set_root(std::make_unique<VellomarGame>(vp::UserFiles(folder)));
        vp::Renderer renderer;
        vp::DrawList list;
        auto frame = [&] {
            app->step(1, FRAME);
            renderer.build(app->tree().root(), app->viewport_size(), list);
            if (backend) backend->present(list, {0, 0, 0, 1});
        };
        frame();
        const vellomar::classic::MountedButton* play = game->control("play");
        if (!play) {
            state.SkipWithError("no Play button on the home screen");
            break;
        }
        const vp::Vector2 c = play->global_rect().center();
        app->inject_mouse_motion(c);
        app->inject_mouse_button(c, true);
        app->inject_mouse_button(c, false);
        for (int i = 0; i < 240 && game->current_screen() != vellomar::classic::Screen::Play; ++i)
            frame();
        if (backend) shades_before = backend->shade_textures_made();
        state.ResumeTiming();
        frame();
        benchmark::DoNotOptimize(list);
        state.PauseTiming();
        if (backend) {
            shades_after = backend->shade_textures_made();
            kept_after = backend->kept_pictures_made();
        }
        app.reset();
        backend.reset();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        state.ResumeTiming();
    }
    if (presented) {
        state.SetLabel(label);
        // Grain and vignette textures made by the timed frame, and kept pictures by then.
        state.counters["shades_made"] = double(shades_after - shades_before);
        state.counters["kept_pictures"] = double(kept_after);
    }
}

void BM_ClassicFirstPlayFrame(benchmark::State& state) {
    first_play_frame(state, false);
}
BENCHMARK(BM_ClassicFirstPlayFrame)->Unit(benchmark::kMillisecond);

void BM_ClassicFirstPlayFramePresented(benchmark::State& state) {
    first_play_frame(state, true);
}
BENCHMARK(BM_ClassicFirstPlayFramePresented)->Unit(benchmark::kMillisecond)->Iterations(12);

}  // namespace
