// Frames of the classic game on the headless App: one frame mid-travel (the per-frame callback,
// the recording of the moving layers and the tessellation of the whole scene), the same frame
// presented through the SDL back-end on an offscreen (or dummy) window, and the frame
// that stages a screen shift between two equal chambers, with every layer repainted; and a home
// screen frame, where the attract demo advances and its room is repainted on the Background.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "frontends/classic/game.h"
#include "platform/app.h"
#include "platform/renderer.h"
#include "platform/sdl_backend.h"

namespace {

using namespace vellomar;
using classic::MotionPhase;
using classic::VellomarGame;

// Two 20 x 12 chambers, the inner gate spanning the whole right edge of the first.
LevelDefinition paired_room() {
    auto box = [](bool start) {
        std::vector<std::string> map;
        for (int y = 0; y < 12; ++y) {
            std::string row(20, '.');
            if (y == 0 || y == 11) row.assign(20, '#');
            map.push_back(row);
        }
        for (int y = 2; y < 10; y += 3) map[size_t(y)][10] = '#';  // a few inner walls
        if (start) map[5][3] = 'S';
        return map;
    };
    std::vector<std::string> s0 = box(true), s1 = box(false);
    for (auto& row : s0) row[0] = '#';
    for (int y = 1; y < 11; ++y) s1[size_t(y)][19] = (y >= 4 && y < 8) ? '.' : '#';
    s0[7][6] = '^';
    s1[3][12] = 'v';
    LevelDefinition def;
    def.sections.push_back({s0, {{RIGHT, {1, 11}, 1}}});
    def.sections.push_back({s1, {{RIGHT, {4, 8}, -1}}});
    return def;
}

struct Scene {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "vellomar_classic_bench";
    platform::App app;
    VellomarGame* game = nullptr;
    platform::Renderer renderer;
    platform::DrawList list;

    Scene() : app(platform::AppConfig{}) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        auto made = std::make_unique<VellomarGame>(dir);
        vellomar::classic::GameHooks hooks;
        hooks.room = paired_room();
        made->set_hooks(std::move(hooks));
        game = app.set_root(std::move(made));
        app.step();
        game->_start_level(0);
        app.step();
        // A move right: anticipation, then the travel to the gate.
        app.inject_key(platform::Key::RIGHT, true);
        app.inject_key(platform::Key::RIGHT, false);
        while (game->motion().phase() != MotionPhase::TRAVEL) app.step();
    }
    ~Scene() {
        app.tree().set_root(std::unique_ptr<platform::Node>());
        std::filesystem::remove_all(dir);
    }
};

// One mid-travel frame: only the hero and what follows it change.
void play_frame(Scene& s) {
    // Held early in the first leg's travel, so every frame is a mid-travel frame.
    s.game->motion().begin_phase(MotionPhase::TRAVEL, s.game->motion().duration());
    s.game->motion().advance(0.05);
    s.app.step();
    s.renderer.build(s.app.tree().root(), s.app.viewport_size(), s.list);
    benchmark::DoNotOptimize(s.list);
}

// The triangles a frame pushes: those tessellated for it, plus two for each kept layer, which a
// GPU back-end lays over from its picture; and the kept layers' own triangles, not drawn again.
void count_triangles(benchmark::State& state, const platform::Renderer& renderer) {
    const platform::Renderer::BuildStats& b = renderer.last_build_stats();
    state.counters["triangles"] = double(b.triangles_tessellated + 2 * b.layers_reused);
    state.counters["triangles_kept"] = double(b.triangles_reused);
}

void BM_ClassicPlayFrame(benchmark::State& state) {
    Scene s;
    for (auto _ : state) play_frame(s);
    count_triangles(state, s.renderer);
}
BENCHMARK(BM_ClassicPlayFrame)->Unit(benchmark::kMicrosecond);

// The same frame presented: an offscreen window where SDL has one (a GL renderer drawing in
// software), else the dummy driver's software renderer; SDL_VIDEODRIVER picks another.
void BM_ClassicPlayFramePresented(benchmark::State& state) {
    Scene s;
    platform::SdlBackend backend;
    std::string error;
    const bool chosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (!chosen) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    bool open = backend.open("bench", 1280, 720, false, false, error);
    if (!open && !chosen) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        open = backend.open("bench", 1280, 720, false, false, error);
    }
    if (!open) {
        state.SkipWithError(("no SDL window: " + error).c_str());
        return;
    }
    for (int i = 0; i < 2; ++i) {  // textures uploaded, kept pictures made
        play_frame(s);
        backend.present(s.list, {0, 0, 0, 1});
    }
    for (auto _ : state) {
        play_frame(s);
        backend.present(s.list, {0, 0, 0, 1});
    }
    count_triangles(state, s.renderer);
    const platform::SdlBackend::PresentStats& p = backend.last_present_stats();
    state.counters["calls"] = double(p.calls);
    state.counters["indices"] = double(p.indices);
    state.SetLabel(backend.renderer_name());
}
BENCHMARK(BM_ClassicPlayFramePresented)->Unit(benchmark::kMillisecond);

void BM_ClassicShiftFrame(benchmark::State& state) {
    Scene s;
    VellomarGame& g = *s.game;
    for (auto _ : state) {
        // Back to the end of the first leg, then the shift begins: both chambers' walls, spikes,
        // gates and masks are staged and every layer is painted again.
        g.motion().restart_legs();
        g.motion().reset_pan();
        g.motion().clear_pair();
        g.puzzle->set_view_section(0);
        g._begin_screen_shift();
        s.app.step();
        s.renderer.build(s.app.tree().root(), s.app.viewport_size(), s.list);
        benchmark::DoNotOptimize(s.list);
    }
}
BENCHMARK(BM_ClassicShiftFrame)->Unit(benchmark::kMicrosecond);

void BM_ClassicHomeFrame(benchmark::State& state) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / "vellomar_classic_home_bench";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        platform::App app{platform::AppConfig{}};
        VellomarGame* game = app.set_root(std::make_unique<VellomarGame>(dir));
        // Into the first level's second slide, then held mid-slide every frame.
        app.step();
        while (game->attract().state().phase != classic::AttractPhase::TRAVEL ||
               game->attract().state().path_index < 2)
            app.step();
        platform::Renderer renderer;
        platform::DrawList list;
        for (auto _ : state) {
            game->attract().set_phase_elapsed(0.05);
            app.step();
            renderer.build(app.tree().root(), app.viewport_size(), list);
            benchmark::DoNotOptimize(list);
        }
        app.tree().set_root(std::unique_ptr<platform::Node>());
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ClassicHomeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
