// One busy adventure play frame: two sections mid-pan, 24 slime smears, 6 splashes, 42 star
// particles, a trail, a tide with bubbles, eight switch groups with door runs, the hero and four
// HUD buttons, re-recorded and tessellated; and the same frame with the board layer cached.
#include <benchmark/benchmark.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "bench/adventure_bench_setup.h"
#include "frontends/adventure/adventure.h"
#include "frontends/adventure/adventure_art.h"
#include "frontends/adventure/adventure_button.h"
#include "frontends/common/grid_geometry.h"
#include "platform/app.h"
#include "platform/renderer.h"
#include "platform/user_files.h"

namespace {

using namespace vellomar;
using platform::Vector2;

LevelDefinition busy_room() {
    LevelDefinition def;
    std::vector<SwitchPlacement> switches;
    std::vector<DoorPlacement> doors;
    for (int g = 0; g < 8; ++g) {
        switches.push_back({{1 + g, 1}, g});
        // Each group's doors: a run of two in row 5 or 6, side by side with the next group.
        doors.push_back({{1 + g, 5}, g});
        doors.push_back({{1 + g, 6}, g});
    }
    def.sections = {
        {{
             "#####..#####",
             "#...........",
             "#...........",
             "#.##......S#",
             "...........#",
             "...........#",
             "#..........#",
             "####....####",
         },
         {{UP, {5, 7}, -1}, {RIGHT, {1, 3}, 1}, {LEFT, {4, 6}, -1}, {DOWN, {4, 8}, 1}},
         {{1, 0}, {2, 0}, {3, 0}, {4, 0}},
         switches,
         doors},
        {{
             "####....####",
             "...........#",
             "...........#",
             "#...##.....#",
             "#...##......",
             "#...........",
             "#..........#",
             "#####..#####",
         },
         {{UP, {4, 8}, 0}, {LEFT, {1, 3}, 0}, {RIGHT, {4, 6}, -1}, {DOWN, {5, 7}, -1}},
         {},
         switches,
         doors},
    };
    return def;
}

// The fewest swipes from the engine's position whose last one pans rightward from section 0 into
// section 1; empty when no swipe pans so.
std::vector<IntVec> busy_route(const VellomarPuzzle& start, int max_moves) {
    struct Node {
        VellomarPuzzle engine;
        std::vector<IntVec> path;
    };
    std::deque<Node> frontier{{start, {}}};
    std::set<std::tuple<int, int, int, int, int>> seen{
        {start.section, start.anchor.x, start.anchor.y, start.form, start.switch_mask}};
    while (!frontier.empty()) {
        Node node = std::move(frontier.front());
        frontier.pop_front();
        if (int(node.path.size()) >= max_moves) continue;
        for (IntVec d : {RIGHT, UP, LEFT, DOWN}) {
            VellomarPuzzle next = node.engine;
            const SwipeResult r = next.swipe(d);
            if (!r.changed || r.dead || r.complete) continue;
            std::vector<IntVec> path = node.path;
            path.push_back(d);
            if (d == RIGHT && !r.crossings.empty() && r.crossings.front().from == 0 &&
                r.crossings.front().to == 1) {
                return path;
            }
            if (seen.insert(
                        {next.section, next.anchor.x, next.anchor.y, next.form, next.switch_mask})
                    .second) {
                frontier.push_back({std::move(next), std::move(path)});
            }
        }
    }
    return {};
}

struct BusyFrame {
    platform::App app;
    AdventureGame* game = nullptr;
    platform::Renderer renderer;
    platform::DrawList list;
    std::vector<platform::Control*> hud;
    // The board, actors and overlay layers, re-recorded each frame as a busy frame does.
    platform::DrawLayer* layers[3] = {};
    std::vector<IntVec> route;
    bool loaded = false;
    bool panning = false;

    BusyFrame() : app(config()) {
        auto folder = std::filesystem::temp_directory_path() / "vellomar_adventure_draw_bench";
        std::filesystem::create_directories(folder);
        auto owned = std::make_unique<AdventureGame>(platform::UserFiles(folder));
        game = owned.get();
        vellomar::AdventureSetup quiet;
        quiet.quiet = true;
        game->set_up(quiet);
        app.set_root(std::move(owned));
        app.step(1);
        // Mastery, so that the tide rises with every move.
        game->enter_room(0, false, true);
        loaded = game->lay_board(busy_room());
        app.step(1);
        AdventureGame& g = *game;
        // Played up to a pan from the first section into the second, 40% of the way across, the
        // tide risen by the moves made.
        route = busy_route(g.room_engine(), int(g.session().move_cap()) - 1);
        const double w = 12 * g.layout().cell_size;
        for (size_t i = 0; i < route.size(); ++i) {
            bench::press_arrow(app, route[i]);
            if (i + 1 == route.size()) break;
            for (int frames = 0; frames < 600 && !g.settled(); ++frames) app.step(1);
        }
        for (int frames = 0; frames < 600 && !g.motion().steps().empty() &&
                             g.picture().world->position().x > -(w + 26) * 0.4;
             ++frames) {
            app.step(1, 1.0 / 240.0);
        }
        panning = g.session().section_offsets().size() == 2;
        // Crowded past what one move leaves: the hero small and every crystal pulsing, smears,
        // splashes, particles and a trail all at once.
        const AdventureDrawnParts parts = g.drawn_parts();
        parts.body.set_anchor({60, 12});
        parts.body.set_size({8, 8});
        for (int bit = 1; bit < 256; bit <<= 1) parts.body.pulse(bit, 0.1);
        // 24 smears on the walls of both sections.
        for (int i = 0; i < 24; ++i) {
            WallSmear s;
            s.section = i % 2;
            s.age = i * 0.7;
            s.tint = AdventureArt::LIME;
            double y = 24 + (i % 4) * 8;
            s.geometry =
                AdventureArt::slime_geometry({88, y + 4}, {1, 0}, 8, {{{88, y, 8, 8}, 0}}, i + 1);
            parts.effects.add_wall_smear(std::move(s));
        }
        for (int i = 0; i < 6; ++i) {
            parts.effects.add_splash({{92, 12.0 + i * 6}, RIGHT, 1.0, i % 2, 0.05 * i});
        }
        // Where the engine point (48, 30) of the section shown is drawn, in design units.
        const auto shown = g.session().section_offsets().find(g.body().section());
        const Vector2 particle_at = frontend::grid_point(
            {48, 30},
            g.layout().board_rect.position +
                (shown != g.session().section_offsets().end() ? shown->second : Vector2{}),
            frontend::points_per_unit(g.layout().cell_size));
        for (int i = 0; i < 42; ++i) {
            parts.effects.add_particle({particle_at + Vector2{i * 3.0, (i % 7) * 4.0},
                                        {0, 0},
                                        0.01 * i,
                                        0.9,
                                        3.0,
                                        AdventureArt::GOLD,
                                        true});
        }
        for (int i = 0; i < 30; ++i)
            parts.effects.add_trail_point({{20.0 + i * 2, 12}, 0, 0.01 * i});
        // The play screen's four HUD plates.
        for (ButtonId id :
             {ButtonId::Undo, ButtonId::RestartRoom, ButtonId::Hint, ButtonId::Pause}) {
            if (GameButton* b = g.router().button(id)) hud.push_back(b);
        }
        const char* names[3] = {"board", "actors", "overlay"};
        for (int i = 0; i < 3; ++i)
            layers[i] = bench::find_named<platform::DrawLayer>(app.tree().root(), names[i]);
        loaded = loaded && layers[0] && layers[1] && layers[2];
    }

    static platform::AppConfig config() {
        platform::AppConfig c;
        c.headless = true;
        c.width = 1920;
        c.height = 1080;
        return c;
    }

    void frame(bool board) {
        if (board) layers[0]->queue_redraw();
        layers[1]->queue_redraw();
        layers[2]->queue_redraw();
        for (platform::Control* b : hud) b->queue_redraw();
        renderer.build(app.tree().root(), app.viewport_size(), list);
    }
};

void BM_AdventureBusyFrame(benchmark::State& state) {
    BusyFrame f;
    if (!f.loaded) state.SkipWithError("the busy room did not load");
    if (!f.panning) state.SkipWithError("the busy room's pan was not reached");
    for (auto _ : state) {
        f.frame(true);
        benchmark::DoNotOptimize(f.list.indices.data());
    }
    state.counters["triangles"] = double(f.list.triangle_count());
    state.counters["smears"] = double(f.game->effects().wall_smears().size());
    state.counters["particles"] = double(f.game->effects().particles().size());
    state.counters["moves"] = double(f.route.size());
    state.counters["lit"] = double(f.game->session().visual_switch_mask());
    state.counters["tide"] = f.game->session().water_level();
    state.counters["hud"] = double(f.hud.size());
}
BENCHMARK(BM_AdventureBusyFrame)->Unit(benchmark::kMillisecond);

void BM_AdventureBusyFrameBoardCached(benchmark::State& state) {
    BusyFrame f;
    if (!f.loaded) state.SkipWithError("the busy room did not load");
    for (auto _ : state) {
        f.frame(false);
        benchmark::DoNotOptimize(f.list.indices.data());
    }
    state.counters["triangles"] = double(f.list.triangle_count());
}
BENCHMARK(BM_AdventureBusyFrameBoardCached)->Unit(benchmark::kMillisecond);

}  // namespace
