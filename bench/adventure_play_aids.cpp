// Benchmark: the play aids' work inside one frame on the rooms with the largest reachable state
// spaces of the current rooms, the earlier layouts and the classic chambers: the five form
// queries a "shapes" modal takes when it opens (alone, and with the modal's first build), and
// starting a route preview, each from the room's start and from half-way along its shortest
// route. Also the sound node's synthesis of every buffer at start-up.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/adventure_bench_setup.h"
#include "campaign/adventure_campaign.h"
#include "campaign/adventure_legacy_campaign.h"
#include "engine/classic_levels.h"
#include "frontends/adventure/adventure.h"
#include "platform/app.h"
#include "platform/system.h"

namespace vp = vellomar::platform;
using vellomar::AdventureGame;
using vellomar::VellomarPuzzle;

namespace {

struct Room {
    std::string set;  // "rooms", "earlier", "chambers"
    int index = 0;
    int reachable = 0;
};

bool load(VellomarPuzzle& p, const std::string& set, int index) {
    if (set == "rooms")
        return p.load_definition(vellomar::AdventureCampaign::ROOMS[size_t(index)], index);
    if (set == "earlier")
        return p.load_definition(vellomar::LegacyCampaign::ROOMS[size_t(index)], index);
    p.load_level(index);
    return p.section_count() > 0;
}

// The room of each set whose start reaches the most states.
const std::vector<Room>& largest_rooms() {
    static const std::vector<Room> rooms = [] {
        std::vector<Room> out;
        const std::pair<const char*, int> sets[] = {
            {"rooms", int(vellomar::AdventureCampaign::ROOMS.size())},
            {"earlier", int(vellomar::LegacyCampaign::ROOMS.size())},
            {"chambers", 180},
        };
        for (auto [set, count] : sets) {
            Room best{set, -1, -1};
            for (int i = 0; i < count; ++i) {
                VellomarPuzzle p;
                if (!load(p, set, i)) continue;
                int reachable = p.reachability_report().reachable;
                if (reachable > best.reachable) best = {set, i, reachable};
            }
            out.push_back(best);
        }
        return out;
    }();
    return rooms;
}

// A game on a headless app in the room, at its start or half-way along its shortest route: the
// run was left in the save by an earlier session (its route already shown once, so the hint
// button offers the route preview), and Continue takes it up.
struct Scene {
    Scene(const Room& room, bool midway) {
        folder = std::filesystem::temp_directory_path() / "vellomar_bench_aids";
        vellomar::bench::leave_save(folder, left_save(room));
        auto owned = std::make_unique<AdventureGame>(vp::UserFiles(folder));
        game = owned.get();
        vellomar::AdventureSetup quiet;
        quiet.quiet = true;
        game->set_up(quiet);
        app.set_root(std::move(owned));
        app.step(1);
        game->perform("continue");
        app.step(1);
        const int revision = room.set == "earlier" ? 1 : vellomar::ADVENTURE_LAYOUT_REVISION;
        if (game->place().screen != vellomar::Screen::Play || game->place().room != room.index ||
            (room.set != "chambers" && game->session().attempt_layout_revision() != revision)) {
            resumed = false;
        }
        if (midway) {
            auto route = game->session().puzzle().solve_current();
            for (size_t i = 0; i < route.path.size() / 2; ++i) {
                vellomar::bench::press_arrow(app, route.path[i]);
                for (int frames = 0; frames < 600 && !game->settled(); ++frames) app.step(1);
            }
        }
    }
    static vellomar::AdventureSave left_save(const Room& room) {
        const bool classic = room.set == "chambers";
        const int revision = room.set == "earlier" ? 1 : vellomar::ADVENTURE_LAYOUT_REVISION;
        vellomar::AdventureSave save =
            vellomar::new_player_save(vp::system_services().unix_seconds());
        const std::string key = vellomar::attempt_room_key(classic, room.index);
        save.best[key] = 1;
        if (!classic) {
            save.journey.opened[vellomar::AdventureCampaign::ROOMS[size_t(room.index)].id] = true;
        }
        vellomar::AdventureAttempt run;
        run.classic = classic;
        run.room = room.index;
        run.key = key;
        if (!classic) {
            run.layout_revision = revision;
            run.spent = 0;
            run.shift_spent = false;
            run.legacy_rules = false;
        }
        save.active_attempt = run;
        return save;
    }
    std::filesystem::path folder;
    vp::App app;
    AdventureGame* game = nullptr;
    bool resumed = true;
};

void label(benchmark::State& state, const Room& room, bool midway) {
    state.SetLabel(room.set + " " + std::to_string(room.index) + " (" +
                   std::to_string(room.reachable) + " states), " +
                   (midway ? "mid-route" : "start"));
}

void BM_ShapesQueriesOnOpening(benchmark::State& state) {
    const Room& room = largest_rooms()[size_t(state.range(0))];
    bool midway = state.range(1) != 0;
    Scene scene(room, midway);
    if (!scene.resumed) state.SkipWithError("the saved run was not resumed");
    // The five queries as the game's hint controller asks them, on the room in play.
    vellomar::HintController hints;
    for (auto _ : state) {
        hints.ask_shapes(scene.game->room_engine());
        benchmark::DoNotOptimize(hints.shape_queries().data());
    }
    label(state, room, midway);
}
BENCHMARK(BM_ShapesQueriesOnOpening)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The whole opening as a player's tap makes it: the five queries and the modal's first build.
void BM_ShapesModalColdBuild(benchmark::State& state) {
    const Room& room = largest_rooms()[size_t(state.range(0))];
    bool midway = state.range(1) != 0;
    Scene scene(room, midway);
    if (!scene.resumed) state.SkipWithError("the saved run was not resumed");
    for (auto _ : state) {
        scene.game->perform("shapes");
        benchmark::DoNotOptimize(scene.game->place().modal);
        state.PauseTiming();
        scene.game->perform("resume");
        // The old controls go at the end of a frame.
        scene.app.step(1);
        state.ResumeTiming();
    }
    if (scene.game->hints().shape_queries().size() != 5)
        state.SkipWithError("the modal did not open");
    label(state, room, midway);
}
BENCHMARK(BM_ShapesModalColdBuild)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_StartPreview(benchmark::State& state) {
    const Room& room = largest_rooms()[size_t(state.range(0))];
    bool midway = state.range(1) != 0;
    Scene scene(room, midway);
    if (!scene.resumed) state.SkipWithError("the saved run was not resumed");
    for (auto _ : state) {
        scene.game->perform("preview");
        benchmark::DoNotOptimize(scene.game->hints().previewing());
        state.PauseTiming();
        scene.game->perform("stop_preview");
        // The old controls go at the end of a frame.
        scene.app.step(1);
        state.ResumeTiming();
    }
    label(state, room, midway);
}
BENCHMARK(BM_StartPreview)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_SoundSynthesisAtStartup(benchmark::State& state) {
    for (auto _ : state) {
        for (const auto& row : vellomar::EFFECTS) {
            benchmark::DoNotOptimize(vellomar::synthesize_effect(row.kind));
        }
        benchmark::DoNotOptimize(vellomar::synthesize_music());
    }
}
BENCHMARK(BM_SoundSynthesisAtStartup)->Unit(benchmark::kMillisecond);

}  // namespace
