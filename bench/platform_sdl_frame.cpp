// Benchmark: one 1280x720 frame through the SDL back-end (events, processing, drawing and
// presenting), three full-screen surface layers and a palette layer, with the surface layers
// moving every frame (a transition, a pan, a shake) against the same frame standing still; and a
// recorded play frame of each game (the hero mid-move) presented again and again, with how many
// vertices the draw calls were handed against how many their indices use.
//
// Runs on whatever video driver SDL_VIDEODRIVER names; without one set it uses "dummy", whose
// software renderer needs no display.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frontends/adventure/adventure.h"
#include "frontends/classic/game.h"
#include "platform/app.h"
#include "platform/node.h"
#include "platform/renderer.h"
#include "platform/sdl_backend.h"

namespace vp = vellomar::platform;

namespace {

constexpr int WIDTH = 1280;
// Whether SDL_VIDEODRIVER was set before any case here set it.
const bool DRIVER_CHOSEN = std::getenv("SDL_VIDEODRIVER") != nullptr;
constexpr int HEIGHT = 720;

struct SdlScene {
    std::unique_ptr<vp::App> app;
    std::vector<vp::DrawLayer*> surfaces;
    vp::TextureRef tiles = std::make_shared<vp::Texture>(vp::Image(64, 64, 0x8899aaffu));

    SdlScene() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        vp::AppConfig cfg;
        cfg.headless = false;
        cfg.width = WIDTH;
        cfg.height = HEIGHT;
        cfg.vsync = false;
        app = std::make_unique<vp::App>(cfg);
        if (!app->ok()) return;
        auto* root = app->set_root(std::make_unique<vp::Node2D>("root"));
        // Floor, board and entities: full-screen surface layers with grain and vignette.
        for (int i = 0; i < 3; ++i) {
            auto* layer = root->create_child<vp::DrawLayer>(
                "surface" + std::to_string(i), [i](vp::DrawLayer&, vp::Canvas& c) {
                    c.draw_rect({0, 0, double(WIDTH), double(HEIGHT)},
                                {0.25 + 0.1 * i, 0.35, 0.3, i == 0 ? 1.0 : 0.5});
                    for (int k = 0; k < 60; ++k) {
                        double x = (k * 97 + i * 41) % (WIDTH - 80),
                               y = (k * 53 + i * 67) % (HEIGHT - 80);
                        c.draw_rounded_rect({x, y, 70, 70}, 10, {0.6, 0.5 + 0.05 * i, 0.4, 0.8});
                    }
                });
            layer->set_size({double(WIDTH), double(HEIGHT)});
            layer->set_material(vp::Material::surface(0.04 + 0.02 * i, 0.45));
            surfaces.push_back(layer);
        }
        auto* pieces =
            root->create_child<vp::DrawLayer>("pieces", [this](vp::DrawLayer&, vp::Canvas& c) {
                for (int k = 0; k < 40; ++k) {
                    double x = 40 + (k * 131) % (WIDTH - 120), y = 40 + (k * 71) % (HEIGHT - 120);
                    c.draw_texture_rect(tiles, {x, y, 64, 64}, {0.9, 0.4, 0.3 + 2.0, 1});
                }
            });
        pieces->set_material(vp::Material::palette());
        app->run_frame(1.0 / 60.0);  // textures, shades and caches made once
    }
};

void run(benchmark::State& state, bool moving) {
    SdlScene scene;
    if (!scene.app->ok()) {
        state.SkipWithError(("no SDL window: " + scene.app->error()).c_str());
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        if (moving) {
            for (size_t i = 0; i < scene.surfaces.size(); ++i) {
                scene.surfaces[i]->set_position(
                    {std::sin(frame * 0.05 + double(i)) * 41.3, std::cos(frame * 0.07) * 13.7});
            }
        }
        scene.app->run_frame(1.0 / 60.0);
    }
    state.SetLabel(scene.app->renderer_name() + ", " + scene.app->last_present_path());
    // Shade textures made over the whole run, set-up included: a handful, moving or not.
    state.counters["shades_made"] = double(scene.app->sdl_backend()->shade_textures_made());
}

void BM_SurfaceLayersMoving(benchmark::State& state) {
    run(state, true);
}
BENCHMARK(BM_SurfaceLayersMoving)->Unit(benchmark::kMillisecond);

void BM_SurfaceLayersStill(benchmark::State& state) {
    run(state, false);
}
BENCHMARK(BM_SurfaceLayersStill)->Unit(benchmark::kMillisecond);

// One play frame of a game, recorded on a headless App at 1280x720 with the hero mid-move.
struct RecordedFrame {
    vp::DrawList list;
    vp::Color clear{0, 0, 0, 1};
};

RecordedFrame record_classic() {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / "vellomar_sdl_frame_classic";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    RecordedFrame out;
    {
        vp::App app{vp::AppConfig{}};
        auto* game = app.set_root(std::make_unique<vellomar::classic::VellomarGame>(dir));
        app.step();
        game->open(vellomar::classic::Screen::Play, 0);
        for (int i = 0; i < 600 && game->busy(); ++i) app.step();
        app.inject_key(vp::Key::RIGHT, true);
        app.inject_key(vp::Key::RIGHT, false);
        for (int i = 0; i < 600 && game->motion().phase() != vellomar::classic::MotionPhase::TRAVEL;
             ++i)
            app.step();
        app.step();
        vp::Renderer renderer;
        renderer.build(app.tree().root(), app.viewport_size(), out.list);
        app.tree().set_root(std::unique_ptr<vp::Node>());
    }
    std::filesystem::remove_all(dir);
    return out;
}

RecordedFrame record_adventure() {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / "vellomar_sdl_frame_adventure";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    RecordedFrame out;
    {
        vp::App app{vp::AppConfig{}};
        auto owned = std::make_unique<vellomar::AdventureGame>(vp::UserFiles(dir));
        vellomar::AdventureSetup quiet;
        quiet.quiet = true;
        owned->set_up(quiet);
        auto* game = app.set_root(std::move(owned));
        app.step();
        game->enter_room(0);
        app.step();
        // The first way out of the start that moves the hero, by its arrow key.
        for (vp::Key k : {vp::Key::RIGHT, vp::Key::UP, vp::Key::LEFT, vp::Key::DOWN}) {
            app.inject_key(k, true);
            app.inject_key(k, false);
            app.step();
            if (!game->settled()) break;
        }
        app.step(2);
        vp::Renderer renderer;
        renderer.build(app.tree().root(), app.viewport_size(), out.list);
        app.tree().set_root(std::unique_ptr<vp::Node>());
    }
    std::filesystem::remove_all(dir);
    return out;
}

// Presented on an offscreen window where SDL has one (a GL renderer drawing in software, with
// render targets as a GPU has), else on the dummy driver's software renderer; SDL_VIDEODRIVER
// picks another.
void BM_PresentRecordedFrame(benchmark::State& state, RecordedFrame (*record)()) {
    const RecordedFrame frame = record();
    vp::SdlBackend backend;
    std::string error;
    const bool chosen = DRIVER_CHOSEN;
    if (!chosen) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    bool open = backend.open("bench", WIDTH, HEIGHT, false, false, error);
    if (!open && !chosen) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        open = backend.open("bench", WIDTH, HEIGHT, false, false, error);
    }
    if (!open) {
        state.SkipWithError(("no SDL window: " + error).c_str());
        return;
    }
    for (int i = 0; i < 2; ++i) backend.present(frame.list, frame.clear);  // textures, pictures
    for (auto _ : state) backend.present(frame.list, frame.clear);
    const vp::SdlBackend::PresentStats& s = backend.last_present_stats();
    state.SetLabel(backend.renderer_name());
    state.counters["calls"] = double(s.calls);
    state.counters["indices"] = double(s.indices);
    state.counters["vertices_passed"] = double(s.vertices_passed);
    state.counters["vertices_used"] = double(s.vertices_used);
    state.counters["passed_per_used"] =
        s.vertices_used ? double(s.vertices_passed) / double(s.vertices_used) : 0.0;
}
BENCHMARK_CAPTURE(BM_PresentRecordedFrame, classic, record_classic)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PresentRecordedFrame, adventure, record_adventure)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
