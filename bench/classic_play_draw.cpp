// The root's drawing of one play-screen frame on the headless App: the recording of the root
// control alone (plates, ladder, readout, focus, modal panel and their texts), which runs every
// frame of ordinary play. States: the heads-up display of a four-chamber level with the move
// readout rolling, the Shape Shift rack with its copy, and the win panel as its stars grow; each
// with larger text off and on (on, the long lines take the shrink-to-fit path).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "frontends/classic/game.h"
#include "platform/app.h"

namespace {

using namespace vellomar;
using classic::VellomarGame;

enum class State { HUD, SHAPE, WIN };

struct Scene {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / "vellomar_classic_play_draw_bench";
    platform::App app;
    VellomarGame* game = nullptr;

    Scene(State state, bool larger) : app(platform::AppConfig{}) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        if (larger) {
            // Larger text is the player's saved setting, found at start-up.
            vellomar::ClassicSaveFile save;
            save.larger_text = true;
            platform::UserFiles files(dir);
            save.save(files);
        }
        game = app.set_root(std::make_unique<VellomarGame>(dir));
        app.step();
        for (int i_ = 0; i_ < game->progress().level_count(); ++i_)
            game->progress().set_cleared(i_, false, true);
        game->progress().set_stars(20);
        if (state == State::WIN) {
            game->_start_level(0);
            const SolveResult route = game->rules().solve();
            for (IntVec d : route.path) {
                // Swiped across the board, as a player would.
                const vellomar::classic::LayoutView view = game->layout_view();
                const platform::Vector2 from = view.origin + view.board.center() * view.scale;
                const platform::Vector2 to =
                    from + platform::Vector2{double(d.x), double(d.y)} * 120.0;
                app.inject_touch(0, from, true);
                app.inject_touch(0, to, false);
                app.step();
                for (int i = 0; i < 600 && game->motion().phase() != classic::MotionPhase::IDLE;
                     ++i)
                    app.step();
            }
            for (int i = 0; i < 600 && game->current_modal() != vellomar::classic::Modal::Win; ++i)
                app.step();
        } else {
            game->_start_level(state == State::HUD ? 141 : 3);
            app.step();
            if (state == State::SHAPE) game->perform("shape_shift");
        }
        for (int i = 0; i < 40; ++i) app.step();
    }
    ~Scene() {
        app.tree().set_root(std::unique_ptr<platform::Node>());
        std::filesystem::remove_all(dir);
    }
};

void BM_ClassicPlayDraw(benchmark::State& bench, State which, bool larger) {
    Scene s(which, larger);
    VellomarGame& g = *s.game;
    platform::CommandList list;
    for (auto _ : bench) {
        // Held mid-animation, so every frame draws its moving parts.
        g.hud_move_elapsed = 0.1;
        g.reward_reveal_elapsed = 0.3;
        g.modal_elapsed = 0.2;
        list.clear();
        platform::Canvas canvas(list);
        static_cast<platform::Control&>(g).draw_control(canvas);
        benchmark::DoNotOptimize(list);
    }
    bench.counters["commands"] = double(list.commands.size());
}
BENCHMARK_CAPTURE(BM_ClassicPlayDraw, hud, State::HUD, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ClassicPlayDraw, hud_larger_text, State::HUD, true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ClassicPlayDraw, shape_shift, State::SHAPE, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ClassicPlayDraw, shape_shift_larger_text, State::SHAPE, true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ClassicPlayDraw, win, State::WIN, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ClassicPlayDraw, win_larger_text, State::WIN, true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
