// Benchmark: the end of one move while a tutorial lesson is pending, in the adventure room whose
// start reaches the most states: the tutorial's breadth-first search for the next step, and the
// save and rebuild that follow when the move taught something. Measured from the room's start
// and from half-way along its shortest route.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "campaign/adventure_campaign.h"
#include "frontends/adventure/adventure.h"
#include "platform/app.h"
#include "tests/frontends/adventure/adventure_fixture.h"

namespace vp = vellomar::platform;
using vellomar::AdventureGame;
using vellomar::IntVec;
using vellomar::VellomarPuzzle;

namespace {

struct Heaviest {
    int index = -1;
    int reachable = -1;
};

const Heaviest& heaviest_room() {
    static const Heaviest room = [] {
        Heaviest best;
        const auto& rooms = vellomar::AdventureCampaign::ROOMS;
        for (size_t i = 0; i < rooms.size(); ++i) {
            VellomarPuzzle p;
            if (!p.load_definition(rooms[i], int(i))) continue;
            int reachable = p.reachability_report().reachable;
            if (reachable > best.reachable) best = {int(i), reachable};
        }
        return best;
    }();
    return room;
}

// A game on a headless app with the lessons on, as after "Replay lessons": every lesson pending.
struct Scene {
    explicit Scene(int index) {
        folder = std::filesystem::temp_directory_path() / "vellomar_bench_tutorial";
        std::filesystem::create_directories(folder);
        auto owned = std::make_unique<AdventureGame>(vp::UserFiles(folder));
        game = owned.get();
        vellomar::AdventureSetup quiet;
        quiet.quiet = true;
        game->set_up(quiet);
        app.set_root(std::move(owned));
        app.step(1);
        vellomar::AdventureFixture::settings(*game).guidance_enabled = true;
        vellomar::AdventureFixture::tutorial(*game).set_enabled(true);
        game->_start_room(index, false);
        app.step(1);
    }
    // Back to the position after `moves` moves of the route, with the seen-set of a player who
    // replayed the lessons, and the next move started (its animation not yet ended).
    void prepare(const std::vector<IntVec>& route, size_t moves) {
        game->_start_room(game->session().room_index(), false);
        for (size_t i = 0; i < moves; ++i) {
            game->_move(route[i]);
            game->_finish_move();
        }
        vellomar::AdventureFixture::tutorial(*game).set_seen(
            {"begin", "choose_level", "play_level"});
        vellomar::AdventureFixture::tutorial(*game).enter_room(game->session().room_index(),
                                                               game->session().puzzle());
        // A showing step allows only its own swipe, which is a shortest route's next move.
        game->_move(game->tutorial().active() ? game->tutorial().step().direction : route[moves]);
    }
    std::filesystem::path folder;
    vp::App app;
    AdventureGame* game = nullptr;
};

void BM_FinishedMoveWithLessonPending(benchmark::State& state) {
    const Heaviest& room = heaviest_room();
    Scene scene(room.index);
    const std::vector<IntVec> route = scene.game->session().puzzle().solve_current().path;
    if (route.size() < 2) {
        state.SkipWithError("route too short");
        return;
    }
    const size_t moves = state.range(0) == 0 ? 0 : route.size() / 2;
    for (auto _ : state) {
        state.PauseTiming();
        scene.prepare(route, moves);
        state.ResumeTiming();
        scene.game->_finish_move();
        benchmark::DoNotOptimize(scene.game->tutorial().seen().size());
    }
    state.SetLabel("room " + std::to_string(room.index) + " (" + std::to_string(room.reachable) +
                   " states), " + (moves == 0 ? "first move" : "mid-route"));
}
BENCHMARK(BM_FinishedMoveWithLessonPending)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
