// Opening the Shape Shift modal and one pick, on the headless App, at every state along the
// shortest solutions of the four-chamber levels among 141-179; with the form answers cached and
// without, reporting the worst and mean per state.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "frontends/classic/game.h"
#include "platform/app.h"

namespace {

using namespace vellomar;
using classic::VellomarGame;

struct Scene {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "vellomar_shape_bench";
    platform::App app;
    VellomarGame* game = nullptr;
    std::vector<PuzzleSnapshot> states;

    Scene() : app(platform::AppConfig{}) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        game = app.set_root(std::make_unique<VellomarGame>(dir));
        app.step();
        game->save().set_writes_allowed(false);
        for (int i_ = 0; i_ < game->progress().level_count(); ++i_)
            game->progress().set_cleared(i_, false, true);
        for (int level = 140; level <= 178 && level < game->progress().level_count(); ++level) {
            game->_start_level(level);
            if (game->puzzle->section_count() != 4) continue;
            const SolveResult route = game->puzzle->solve();
            if (!route.solved) continue;
            for (IntVec d : route.path) {
                states.push_back(game->puzzle->snapshot());
                if (game->puzzle->swipe(d).complete) break;
            }
        }
    }
    ~Scene() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void BM_ShapeModalAtEveryState(benchmark::State& state) {
    static Scene scene;
    VellomarGame& g = *scene.game;
    vellomar::classic::GameHooks hooks;
    hooks.shape_answers_kept = state.range(0) != 0;
    g.set_hooks(std::move(hooks));
    g.progress().set_stars(99);
    double worst = 0.0, total = 0.0;
    int counted = 0, searches = 0;
    for (auto _ : state) {
        for (const PuzzleSnapshot& s : scene.states) {
            if (g.puzzle->level_index != s.level) g._start_level(s.level);
            g.puzzle->restore(s);
            g._reset_attempt_helpers();
            g.guidance().set_seen_mask(0);
            const int before = g.aids().shape_query_searches();
            const auto t0 = std::chrono::steady_clock::now();
            g._open_shape_shift();
            // The option next to the current form: a pick the player could make.
            g._select_shape_option(g.puzzle->form + 2 < 4 ? g.puzzle->form + 3 : 0);
            const auto t1 = std::chrono::steady_clock::now();
            g._cancel_shape_shift();
            const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
            worst = std::max(worst, ms);
            total += ms;
            ++counted;
            searches += g.aids().shape_query_searches() - before;
        }
    }
    state.counters["states"] = double(scene.states.size());
    state.counters["worst_ms"] = worst;
    state.counters["mean_ms"] = counted ? total / counted : 0.0;
    state.counters["searches_per_state"] = counted ? double(searches) / counted : 0.0;
}
BENCHMARK(BM_ShapeModalAtEveryState)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
