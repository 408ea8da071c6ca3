// Frames of the classic game on the headless App: one frame mid-travel (the per-frame callback,
// the recording of the moving layers and the tessellation of the whole scene), and the frame
// that stages a screen shift between two equal chambers, with every layer repainted; and a home
// screen frame, where the attract demo advances and its room is repainted on the Background.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "frontends/classic/game.h"
#include "platform/app.h"
#include "platform/renderer.h"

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
        made->level_definition_override = paired_room();
        game = app.set_root(std::move(made));
        app.step();
        game->_start_fresh_level(0, false);
        app.step();
        // A move right: anticipation, then the travel to the gate.
        game->_request_move(RIGHT);
        while (game->motion_phase != MotionPhase::TRAVEL) app.step();
    }
    ~Scene() {
        app.tree().set_root(std::unique_ptr<platform::Node>());
        std::filesystem::remove_all(dir);
    }
};

void BM_ClassicPlayFrame(benchmark::State& state) {
    Scene s;
    for (auto _ : state) {
        // Held early in the first leg's travel, so every frame is a mid-travel frame.
        s.game->motion_phase = MotionPhase::TRAVEL;
        s.game->motion_elapsed = 0.05;
        s.app.step();
        s.renderer.build(s.app.tree().root(), s.app.viewport_size(), s.list);
        benchmark::DoNotOptimize(s.list);
    }
}
BENCHMARK(BM_ClassicPlayFrame)->Unit(benchmark::kMicrosecond);

void BM_ClassicShiftFrame(benchmark::State& state) {
    Scene s;
    VellomarGame& g = *s.game;
    for (auto _ : state) {
        // Back to the end of the first leg, then the shift begins: both chambers' walls, spikes,
        // gates and masks are staged and every layer is painted again.
        g.motion_leg_index = 0;
        g.section_pan_swapped = false;
        g._clear_section_pair();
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
        while (game->attract_phase != classic::AttractPhase::TRAVEL || game->attract_path_index < 2)
            app.step();
        platform::Renderer renderer;
        platform::DrawList list;
        for (auto _ : state) {
            game->attract_elapsed = 0.05;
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
