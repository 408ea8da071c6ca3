// One busy adventure play frame: two sections mid-pan, 24 slime smears, 6 splashes, 42 star
// particles, a trail, a tide with bubbles, eight switch groups with door runs, the hero and four
// HUD buttons, re-recorded and tessellated; and the same frame with the board layer cached.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "frontends/adventure/adventure.h"
#include "frontends/adventure/adventure_art.h"
#include "frontends/adventure/adventure_button.h"
#include "platform/app.h"
#include "platform/renderer.h"
#include "platform/user_files.h"
#include "tests/frontends/adventure/adventure_fixture.h"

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

struct BusyFrame {
    platform::App app;
    AdventureGame* game = nullptr;
    platform::Renderer renderer;
    platform::DrawList list;
    std::vector<platform::Control*> hud;
    bool loaded = false;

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
        AdventureFixture::mastery(*game) = true;
        game->_start_room(0);
        loaded = AdventureFixture::puzzle(*game).load_definition(busy_room(), 0);
        game->_sync_visual(true);
        app.step(1);
        AdventureGame& g = *game;
        const double w = 12 * g.layout().cell_size;
        AdventureFixture::section_offsets(g) = {{0, {0, 0}}, {1, {w + 26, 0}}};
        AdventureFixture::world(g).set_position({-(w + 26) * 0.4, 0});
        AdventureFixture::body(g).set_anchor({60, 12});
        AdventureFixture::body(g).set_size({8, 8});
        AdventureFixture::water_level(g) = 0.45;
        AdventureFixture::visual_switch_mask(g) = 0b01010101;
        for (int bit = 1; bit < 256; bit <<= 1) AdventureFixture::body(g).pulse(bit, 0.1);
        // 24 smears on the walls of both sections.
        for (int i = 0; i < 24; ++i) {
            WallSmear s;
            s.section = i % 2;
            s.age = i * 0.7;
            s.tint = AdventureArt::LIME;
            double y = 24 + (i % 4) * 8;
            s.geometry =
                AdventureArt::slime_geometry({88, y + 4}, {1, 0}, 8, {{{88, y, 8, 8}, 0}}, i + 1);
            AdventureFixture::effects(g).add_wall_smear(std::move(s));
        }
        for (int i = 0; i < 6; ++i) {
            AdventureFixture::effects(g).add_splash(
                {{92, 12.0 + i * 6}, RIGHT, 1.0, i % 2, 0.05 * i});
        }
        for (int i = 0; i < 42; ++i) {
            AdventureFixture::effects(g).add_particle(
                {g._world_point({48, 30}) + Vector2{i * 3.0, (i % 7) * 4.0},
                 {0, 0},
                 0.01 * i,
                 0.9,
                 3.0,
                 AdventureArt::GOLD,
                 true});
        }
        for (int i = 0; i < 30; ++i)
            AdventureFixture::effects(g).add_trail_point({{20.0 + i * 2, 12}, 0, 0.01 * i});
        AdventureFixture::time(g) = 3.0;
        // The play screen's four HUD plates.
        const ButtonId hud_buttons[] = {ButtonId::Undo, ButtonId::RestartRoom, ButtonId::Hint,
                                        ButtonId::Pause};
        const char* hud_ids[] = {"undo", "restart", "hints", "pause"};
        const char* hud_glyphs[] = {"undo", "restart", "play", "home"};
        for (int i = 0; i < 4; ++i) {
            hud.push_back(g._button(hud_buttons[i], hud_ids[i], {20.0 + i * 130, 470, 120, 64},
                                    hud_ids[i], "hud", hud_glyphs[i]));
        }
        app.step(1);
    }

    static platform::AppConfig config() {
        platform::AppConfig c;
        c.headless = true;
        c.width = 1920;
        c.height = 1080;
        return c;
    }

    void frame(bool board) {
        if (board) AdventureFixture::board(*game).queue_redraw();
        AdventureFixture::actors(*game).queue_redraw();
        AdventureFixture::overlay(*game).queue_redraw();
        for (platform::Control* b : hud) b->queue_redraw();
        renderer.build(app.tree().root(), app.viewport_size(), list);
    }
};

void BM_AdventureBusyFrame(benchmark::State& state) {
    BusyFrame f;
    if (!f.loaded) state.SkipWithError("the busy room did not load");
    for (auto _ : state) {
        f.frame(true);
        benchmark::DoNotOptimize(f.list.indices.data());
    }
    state.counters["triangles"] = double(f.list.triangle_count());
    state.counters["smears"] = double(f.game->effects().wall_smears().size());
    state.counters["particles"] = double(f.game->effects().particles().size());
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
