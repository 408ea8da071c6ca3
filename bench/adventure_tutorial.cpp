// Benchmark: the end of one move while a tutorial lesson is pending, in the adventure room whose
// start reaches the most states: the tutorial's breadth-first search for the next step, and the
// save and rebuild that follow when the move taught something. Measured from the room's start
// and from half-way along its shortest route.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/adventure_bench_setup.h"
#include "campaign/adventure_campaign.h"
#include "frontends/adventure/adventure.h"
#include "platform/app.h"
#include "platform/system.h"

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
        // The player's guidance setting is on in the save an earlier session left.
        vellomar::AdventureSave save =
            vellomar::new_player_save(vp::system_services().unix_seconds());
        save.settings.guidance_enabled = true;
        vellomar::bench::leave_save(folder, save);
        auto owned = std::make_unique<AdventureGame>(vp::UserFiles(folder));
        game = owned.get();
        vellomar::AdventureSetup quiet;
        quiet.quiet = true;
        game->set_up(quiet);
        app.set_root(std::move(owned));
        app.step(1);
        game->drawn_parts().tutorial.set_enabled(true);
        game->enter_room(index);
        app.step(1);
    }
    // One arrow key's move, played to its end.
    void play(IntVec d) {
        vellomar::bench::press_arrow(app, d);
        for (int frames = 0; frames < 600 && !game->settled(); ++frames) app.step(1);
    }
    // Back to the position after `moves` moves of the route, with the seen-set of a player who
    // replayed the lessons, and the next move played up to its last step; answers the time that
    // step has left.
    double prepare(const std::vector<IntVec>& route, size_t moves) {
        game->enter_room(game->session().room_index());
        for (size_t i = 0; i < moves; ++i) play(route[i]);
        game->drawn_parts().tutorial.set_seen({"begin", "choose_level", "play_level"});
        game->drawn_parts().tutorial.enter_room(game->session().room_index(),
                                                game->session().puzzle());
        // A showing step allows only its own swipe, which is a shortest route's next move.
        vellomar::bench::press_arrow(
            app, game->tutorial().active() ? game->tutorial().step().direction : route[moves]);
        const vellomar::MotionPlayer& motion = game->motion();
        while (motion.playing() && motion.index() + 1 < int(motion.steps().size())) app.step(1);
        if (!motion.playing()) return 0.0;
        return std::max(0.0, motion.steps().back().duration - motion.elapsed()) + 1e-6;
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
        const double rest = scene.prepare(route, moves);
        state.ResumeTiming();
        // The frame's processing in which the move's last step ends (its drawing is recorded
        // with the next frame, outside the measure).
        scene.app.tree().process_frame(rest);
        benchmark::DoNotOptimize(scene.game->tutorial().seen().size());
    }
    if (!scene.game->settled()) state.SkipWithError("the move did not end");
    state.SetLabel("room " + std::to_string(room.index) + " (" + std::to_string(room.reachable) +
                   " states), " + (moves == 0 ? "first move" : "mid-route"));
}
BENCHMARK(BM_FinishedMoveWithLessonPending)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
