// Opening the Shape Shift modal and one pick, on the headless App, at every state along the
// shortest solutions of the four-chamber levels among 141-179, reached by swiping them; with the
// form answers cached and without, reporting the worst and mean per state.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/classic_bench_setup.h"
#include "frontends/classic/classic_save_file.h"
#include "frontends/classic/game.h"
#include "platform/app.h"

namespace {

using namespace vellomar;
using classic::VellomarGame;

constexpr double FRAME = 1.0 / 60.0;

struct Scene {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "vellomar_shape_bench";
    platform::App app;
    VellomarGame* game = nullptr;
    // The four-chamber levels among them whose shortest solution is played.
    std::vector<int> levels;

    Scene() : app(platform::AppConfig{}) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        {
            // Every level open, and stars enough that a previewed shape could always be bought.
            vellomar::ClassicSaveFile save;
            std::fill(save.normal_cleared.begin(), save.normal_cleared.end(), true);
            save.star_balance = 99;
            platform::UserFiles files(dir);
            save.save(files);
        }
        game = app.set_root(std::make_unique<VellomarGame>(dir));
        app.step();
        for (int level = 140; level <= 178 && level < ClassicSaveFile::LEVEL_COUNT; ++level) {
            const VellomarPuzzle rules(level);
            if (rules.section_count() == 4 && rules.solve().solved) levels.push_back(level);
        }
    }
    ~Scene() {
        app.tree().set_root(std::unique_ptr<platform::Node>());
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    void settle() {
        for (int i = 0; i < 600 && game->busy(); ++i) app.step(1, FRAME);
    }
    // A swipe across the board, as a player makes it, played out.
    void swipe(IntVec d) {
        vellomar::bench::swipe_board(app, *game, d, FRAME);
        for (int i = 0; i < 600 && !game->motion().idle(); ++i) app.step(1, FRAME);
    }
};

// Each level is opened and its shortest solution swiped move by move; before each move (the
// state the move starts from) Shape Shift opens and one form is picked, timed, then cancelled.
void BM_ShapeModalAtEveryState(benchmark::State& state) {
    static Scene scene;
    VellomarGame& g = *scene.game;
    vellomar::classic::GameHooks hooks;
    hooks.shape_answers_kept = state.range(0) != 0;
    g.set_hooks(std::move(hooks));
    double worst = 0.0, total = 0.0;
    int counted = 0, searches = 0;
    for (auto _ : state) {
        for (int level : scene.levels) {
            g.open(vellomar::classic::Screen::Play, level);
            scene.settle();
            if (g.rules().level_index != level) {
                state.SkipWithError("a level did not open");
                return;
            }
            const SolveResult route = g.rules().solve();
            for (IntVec d : route.path) {
                const int before = g.aids().shape_query_searches();
                // The option next to the current form: a pick the player could make.
                const int form = g.rules().form;
                const std::string pick =
                    "shape_select_" + std::to_string(form + 2 < 4 ? form + 3 : 0);
                const auto t0 = std::chrono::steady_clock::now();
                g.perform("shape_shift");
                g.perform(pick);
                const auto t1 = std::chrono::steady_clock::now();
                if (g.current_modal() != vellomar::classic::Modal::Shape) {
                    state.SkipWithError("Shape Shift did not open");
                    return;
                }
                g.perform("shape_cancel");
                const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
                worst = std::max(worst, ms);
                total += ms;
                ++counted;
                searches += g.aids().shape_query_searches() - before;
                scene.swipe(d);
            }
            if (g.current_modal() != vellomar::classic::Modal::Win) {
                state.SkipWithError("a solution did not win its level");
                return;
            }
        }
    }
    state.counters["states"] = double(counted) / double(state.iterations());
    state.counters["worst_ms"] = worst;
    state.counters["mean_ms"] = counted ? total / counted : 0.0;
    state.counters["searches_per_state"] = counted ? double(searches) / counted : 0.0;
}
BENCHMARK(BM_ShapeModalAtEveryState)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
