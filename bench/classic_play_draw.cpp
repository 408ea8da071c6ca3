// The root's drawing of one play-screen frame on the headless App: the recording of the root
// control alone (plates, ladder, readout, focus, modal panel and their texts), which runs every
// frame of ordinary play. States, reached by play and caught mid-animation: the heads-up display
// of a four-chamber level with the move readout rolling, the Shape Shift rack with its copy as it
// opens, and the win panel as its stars grow; each with larger text off and on (on, the long
// lines take the shrink-to-fit path).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "bench/classic_bench_setup.h"
#include "frontends/classic/classic_save_file.h"
#include "frontends/classic/game.h"
#include "platform/app.h"

namespace {

using namespace vellomar;
using classic::VellomarGame;

enum class State { HUD, SHAPE, WIN };

constexpr double FRAME = 1.0 / 60.0;

struct Scene {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / "vellomar_classic_play_draw_bench";
    platform::App app;
    VellomarGame* game = nullptr;

    Scene(State state, bool larger) : app(platform::AppConfig{}) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        {
            // A player with every level cleared and twenty stars; larger text is the player's
            // saved setting. All of it is found at start-up.
            vellomar::ClassicSaveFile save;
            std::fill(save.normal_cleared.begin(), save.normal_cleared.end(), true);
            save.star_balance = 20;
            save.larger_text = larger;
            platform::UserFiles files(dir);
            save.save(files);
        }
        game = app.set_root(std::make_unique<VellomarGame>(dir));
        app.step();
        game->open(classic::Screen::Play, state == State::WIN ? 0 : state == State::HUD ? 141 : 3);
        settle();
        for (int i = 0; i < 40; ++i) app.step();
        // The last frame is stepped so that the animation drawn is caught mid-way: nothing is
        // stepped while the drawing is timed, so it stays there.
        if (state == State::WIN) {
            // The panel opens as the last move settles; then 0.3 s into its opening, its stars
            // grow.
            for (IntVec d : game->rules().solve().path) {
                swipe(d);
                for (int i = 0; i < 600 && !game->motion().idle(); ++i) app.step();
            }
            app.step(1, 0.3);
        } else if (state == State::HUD) {
            // The first move of the room's solution, 0.1 s after it was made: the move readout
            // rolls from the old count to the new.
            swipe(game->rules().solve().path.front(), 0.1);
        } else {
            // The Shape Shift rack 0.2 s into its opening.
            game->perform("shape_shift");
            app.step(1, 0.2);
        }
    }
    ~Scene() {
        app.tree().set_root(std::unique_ptr<platform::Node>());
        std::filesystem::remove_all(dir);
    }

    // A swipe across the board, as a player makes it, and the frame (of the given length) that
    // takes it in.
    void swipe(IntVec d, double frame_seconds = FRAME) {
        vellomar::bench::swipe_board(app, *game, d, frame_seconds);
    }
    void settle() {
        for (int i = 0; i < 600 && game->busy(); ++i) app.step();
    }
};

void BM_ClassicPlayDraw(benchmark::State& bench, State which, bool larger) {
    Scene s(which, larger);
    VellomarGame& g = *s.game;
    platform::CommandList list;
    for (auto _ : bench) {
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
