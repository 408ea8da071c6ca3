// Frames of the classic game on the headless App, reached by play: one frame mid-travel (the
// per-frame callback, the recording of the moving layers and the tessellation of the whole
// scene), the same frame presented through the SDL back-end on an offscreen (or dummy) window,
// and the frame that stages a screen shift between two equal chambers, with every layer
// repainted; and a home screen frame, where the attract demo advances mid-slide and its room is
// repainted on the Background. Only those frames are timed; the frames between them (the
// anticipation, the landing, a restart of the room, the demo's pauses) run untimed.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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

constexpr double FRAME = 1.0 / 60.0;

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
        game->open(classic::Screen::Play, 0);
        for (int i = 0; i < 600 && game->busy(); ++i) frame();
    }
    ~Scene() {
        app.tree().set_root(std::unique_ptr<platform::Node>());
        std::filesystem::remove_all(dir);
    }

    // One frame stepped and turned into a draw list, as the window's loop does.
    void frame() {
        app.step(1, FRAME);
        renderer.build(app.tree().root(), app.viewport_size(), list);
        benchmark::DoNotOptimize(list);
    }
    // The room started again (as Restart does) and a move begun: its anticipation, then its
    // travel.
    void set_off(platform::Key key) {
        game->perform("restart");
        press(key);
    }
    void press(platform::Key key) {
        app.inject_key(key, true);
        app.inject_key(key, false);
    }
    // Whether the next frame is one of travel that stays short of the gate.
    bool mid_travel() const {
        const classic::HeroMotion& m = game->motion();
        return m.phase() == MotionPhase::TRAVEL && m.elapsed() + FRAME < m.duration();
    }
    // Frames on until the next one is mid-travel, setting off again once the travel has run out.
    // Every frame is built into the draw list, so each timed one follows a frame as in play.
    void reach_travel() {
        for (int i = 0; i < 600 && !mid_travel(); ++i) {
            // Right from the start: the travel to the inner wall.
            if (game->motion().phase() != MotionPhase::ANTICIPATE) set_off(platform::Key::RIGHT);
            frame();
        }
    }
    // Frames on until the next one ends the first leg's travel at the gate, where the shift
    // between the chambers begins: up from the start to the top row, which no inner wall
    // crosses, then right along it to the gate.
    void reach_gate() {
        set_off(platform::Key::UP);
        frame();
        for (int i = 0; i < 600 && !game->motion().idle(); ++i) frame();
        press(platform::Key::RIGHT);
        for (int i = 0; i < 600; ++i) {
            frame();
            const classic::HeroMotion& m = game->motion();
            if (m.phase() == MotionPhase::TRAVEL && m.has_next_leg() &&
                m.elapsed() + FRAME >= m.duration())
                return;
        }
    }
};

// One mid-travel frame: only the hero and what follows it change. The hero sets off again
// (untimed) whenever its travel runs out, so every timed frame is a frame of travel.
void play_frame(benchmark::State& state, Scene& s) {
    if (!s.mid_travel()) {
        state.PauseTiming();
        s.reach_travel();
        state.ResumeTiming();
    }
    s.frame();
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
    s.reach_travel();
    for (auto _ : state) play_frame(state, s);
    if (s.game->motion().phase() != MotionPhase::TRAVEL)
        state.SkipWithError("the hero did not travel");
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
        s.reach_travel();
        s.frame();
        backend.present(s.list, {0, 0, 0, 1});
    }
    for (auto _ : state) {
        if (!s.mid_travel()) {
            state.PauseTiming();
            s.reach_travel();
            // Presented too, so the window's pictures follow the frames as in play.
            backend.present(s.list, {0, 0, 0, 1});
            state.ResumeTiming();
        }
        s.frame();
        backend.present(s.list, {0, 0, 0, 1});
    }
    if (s.game->motion().phase() != MotionPhase::TRAVEL)
        state.SkipWithError("the hero did not travel");
    count_triangles(state, s.renderer);
    const platform::SdlBackend::PresentStats& p = backend.last_present_stats();
    state.counters["calls"] = double(p.calls);
    state.counters["indices"] = double(p.indices);
    state.SetLabel(backend.renderer_name());
}
BENCHMARK(BM_ClassicPlayFramePresented)->Unit(benchmark::kMillisecond);

void BM_ClassicShiftFrame(benchmark::State& state) {
    Scene s;
    for (auto _ : state) {
        // The room starts again and the hero runs to the gate (untimed); the timed frame ends
        // the first leg's travel and begins the shift: both chambers' walls, spikes, gates and
        // masks are staged and every layer is painted and tessellated again.
        state.PauseTiming();
        s.reach_gate();
        state.ResumeTiming();
        s.frame();
    }
    if (s.game->motion().phase() != MotionPhase::SCREEN_SHIFT || !s.game->motion().pair().active)
        state.SkipWithError("the timed frame did not begin a paired shift");
    count_triangles(state, s.renderer);
}
BENCHMARK(BM_ClassicShiftFrame)->Unit(benchmark::kMicrosecond);

void BM_ClassicHomeFrame(benchmark::State& state) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / "vellomar_classic_home_bench";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        platform::App app{platform::AppConfig{}};
        auto made = std::make_unique<VellomarGame>(dir);
        // The demo replays its first room only, so every timed frame repaints the same room.
        vellomar::classic::GameHooks hooks;
        hooks.attract_levels = std::vector<int>{classic::ATTRACT_LEVELS[0]};
        made->set_hooks(std::move(hooks));
        VellomarGame* game = app.set_root(std::move(made));
        platform::Renderer renderer;
        platform::DrawList list;
        auto frame = [&] {
            app.step(1, FRAME);
            renderer.build(app.tree().root(), app.viewport_size(), list);
            benchmark::DoNotOptimize(list);
        };
        // A frame of a slide that stays mid-slide; the demo's waits, landings and fades between
        // its slides run untimed.
        auto mid_slide = [&] {
            const classic::AttractState& a = game->attract().state();
            return a.phase == classic::AttractPhase::TRAVEL && a.elapsed + FRAME < a.duration;
        };
        frame();
        for (auto _ : state) {
            if (!mid_slide()) {
                state.PauseTiming();
                for (int i = 0; i < 6000 && !mid_slide(); ++i) frame();
                state.ResumeTiming();
            }
            frame();
        }
        app.tree().set_root(std::unique_ptr<platform::Node>());
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ClassicHomeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
