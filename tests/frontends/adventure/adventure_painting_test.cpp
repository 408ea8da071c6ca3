// The board, actor and background painters through the real front-end: breathing, the tide (and
// its water kept inside each section during a pan), slime, the hero's end states, the preview,
// drawing order, palette flags, the board layer's redraws, tiny windows and screenshots.
#include <gtest/gtest.h>

#include <cmath>

#include "adventure_harness.h"
#include "board_fixture_room.h"
#include "draw_recording.h"
#include "frontends/adventure/adventure.h"
#include "frontends/adventure/adventure_art.h"
#include "frontends/adventure/adventure_button.h"
#include "frontends/adventure/adventure_crystal_art.h"
#include "platform/tessellator.h"
#include "tests/frontends/adventure/room_session_fixture.h"

namespace vellomar {
namespace {

using namespace vellomar::testing;
using platform::Canvas;
using Art = AdventureArt;

// Starts a room, then swaps the fixture into the main engine and shows it.
void load_fixture(AdventureHarness& h, bool mastery = false) {
    h.start_room(0, false, mastery);
    ASSERT_TRUE(RoomSessionFixture::puzzle(*h.game).load_definition(board_fixture_room(), 0));
    h.game->_sync_visual(true);
    h.step();
}

CommandList paint(AdventureGame& g, void (AdventureGame::*painter)(PaintLayer&, Canvas&)) {
    CommandList list;
    Canvas c(list);
    (g.*painter)(*g.actors, c);
    return list;
}

Vector2 units_of_cell(int x, int y) {
    return {x * 8.0 + 4.0, y * 8.0 + 4.0};
}

// Breathing
// ------------------------------------------------------------------------------------------

// One screen for the breathing cases: a pinch between two walls, a closed door on the floor row,
// an exit opening in the left edge.
LevelDefinition breathing_room() {
    LevelDefinition def;
    def.sections = {{{
                         "############",
                         "#..........#",
                         "#.#.#......#",
                         "#.......S..#",
                         "...........#",
                         "...........#",
                         "#..........#",
                         "############",
                     },
                     {{LEFT, {4, 6}, -1}},
                     {},
                     {{{9, 1}, 0}},
                     {{{3, 6}, 0}}}};
    return def;
}

TEST(AdventurePainting, BreathingFollowsWhatHoldsTheBody) {
    AdventureHarness h("painting_breathing");
    h.start_room(0);
    AdventureGame& g = *h.game;
    ASSERT_TRUE(RoomSessionFixture::puzzle(g).load_definition(breathing_room(), 0));
    g._sync_visual(true);
    const double f = 1.0 + 0.017 * std::sin(2.4 * 0.5);
    enum Want { REST, FLOOR, LEFT_WALL };
    struct Case {
        const char* name;
        Vector2 anchor, size;
        std::function<void(AdventureGame&)> setup;
        Want want;
    } cases[] = {
        // On the floor, nothing beside it: the bottom edge stays, the body breathes upward.
        {"floor", units_of_cell(7, 6), {8, 8}, nullptr, FLOOR},
        // A tall body against the left wall, floor above and below: the left edge stays.
        {"side wall", {10, 24}, {4, 16}, nullptr, LEFT_WALL},
        {"pinched", units_of_cell(3, 2), {8, 8}, nullptr, REST},
        // In the left exit's opening: the breath would cross the section's outer edge.
        {"blocked by edge", {4.03, 40}, {8, 8}, nullptr, REST},
        // On the floor a hair's breadth from the right wall.
        {"blocked by wall", {88 - 4 - 0.03, 52}, {8, 8}, nullptr, REST},
        // On the floor a hair's breadth from the closed door at (3, 6).
        {"blocked by closed door", {32 + 4 + 0.03, 52}, {8, 8}, nullptr, REST},
        // The same door open no longer blocks it.
        {"beside an open door",
         {32 + 4 + 0.03, 52},
         {8, 8},
         [](AdventureGame& g) { RoomSessionFixture::puzzle(g).switch_mask = 1; },
         FLOOR},
        {"less motion",
         units_of_cell(7, 6),
         {8, 8},
         [](AdventureGame& g) { g.reduced_motion = true; },
         REST},
        {"during a move",
         units_of_cell(7, 6),
         {8, 8},
         [](AdventureGame& g) { g.motion().add({}); },
         REST},
        {"under a modal",
         units_of_cell(7, 6),
         {8, 8},
         [](AdventureGame& g) { g.modal = Modal::Pause; },
         REST},
    };
    for (const Case& k : cases) {
        g.reduced_motion = false;
        g.motion().stop();
        g.modal = Modal::None;
        RoomSessionFixture::puzzle(g).switch_mask = 0;
        g.impact_wobble = 0.0;
        g.time = 0.5;
        g.visual_section = 0;
        g.visual_anchor = k.anchor;
        g.visual_size = k.size;
        if (k.setup) k.setup(g);
        const Rect2 rest{k.anchor - k.size * 0.5, k.size};
        const Rect2 drawn = g._visual_body_bounds();
        SCOPED_TRACE(k.name);
        if (k.want == REST) {
            EXPECT_EQ(drawn, rest);
        } else if (k.want == FLOOR) {
            EXPECT_NEAR(drawn.end().y, rest.end().y, 1e-9);
            EXPECT_NEAR(drawn.size.x, k.size.x * f, 1e-9);
            EXPECT_NEAR(drawn.size.y, k.size.y / f, 1e-9);
            EXPECT_NEAR(drawn.center().x, rest.center().x, 1e-9);
        } else {
            EXPECT_NEAR(drawn.position.x, rest.position.x, 1e-9);
            EXPECT_NEAR(drawn.size.x, k.size.x * f, 1e-9);
            EXPECT_NEAR(drawn.center().y, rest.center().y, 1e-9);
        }
    }
    g.motion().stop();
    g.modal = Modal::None;
    // The wobble's jiggle adds to the breath while it lasts.
    g.visual_anchor = units_of_cell(7, 6);
    g.visual_size = {8, 8};
    g.impact_wobble = 0.5;
    const double jiggle = f + 0.023 * 0.5 * std::sin(7.5);
    EXPECT_NEAR(g._visual_body_bounds().size.x, 8 * jiggle, 1e-9);
}

// The tide
// ---------------------------------------------------------------------------------------------

std::vector<const DrawCommand*> water_polygons(const CommandList& l) {
    std::vector<const DrawCommand*> out;
    for (const DrawCommand* c : with_rgb(l, Art::WATER)) {
        if (c->op == DrawOp::POLYGON) out.push_back(c);
    }
    return out;
}

TEST(AdventurePainting, WaterStaysInsideEachSectionDuringAPan) {
    AdventureHarness h("painting_water_pan");
    load_fixture(h, true);
    AdventureGame& g = *h.game;
    ASSERT_TRUE(g.session().saga_rules());
    RoomSessionFixture::water_level(g) = 0.5;
    const double w = 12 * g.cell_size, hgt = 8 * g.cell_size;
    RoomSessionFixture::section_offsets(g) = {{0, {0, 0}}, {1, {w + 26, 0}}};
    CommandList l = paint(g, &AdventureGame::_paint_actors);
    auto polys = water_polygons(l);
    ASSERT_EQ(polys.size(), 2u);
    for (int s = 0; s < 2; ++s) {
        Rect2 r{g.board_rect.position + g.session().section_offsets().at(s), {w, hgt}};
        for (const Vector2& p : points_of(l, *polys[size_t(s)])) {
            EXPECT_GE(p.x, r.position.x - 1e-9) << s;
            EXPECT_LE(p.x, r.end().x + 1e-9) << s;
            EXPECT_GE(p.y, r.position.y - 1e-9) << s;
            EXPECT_LE(p.y, r.end().y + 1e-9) << s;
        }
        // Closed along the section's own bottom corners.
        std::vector<Vector2> pts = points_of(l, *polys[size_t(s)]);
        EXPECT_EQ(pts[49], r.end());
        EXPECT_EQ(pts[50], (Vector2{r.position.x, r.end().y}));
    }
}

TEST(AdventurePainting, WaterLevelAndWhenItIsDrawn) {
    AdventureHarness h("painting_water_level");
    load_fixture(h, true);
    AdventureGame& g = *h.game;
    g.reduced_motion = true;  // a flat surface
    RoomSessionFixture::water_level(g) = 0.37;
    CommandList l = paint(g, &AdventureGame::_paint_actors);
    auto polys = water_polygons(l);
    ASSERT_EQ(polys.size(), 1u);
    const double top = g.board_rect.end().y - 0.37 * g.board_rect.size.y;
    EXPECT_NEAR(l.points[polys[0]->first].y, top, 1e-9);
    // No bubbles under less motion.
    EXPECT_TRUE(with_rgb(l, Art::BUBBLE).empty());
    struct Case {
        const char* name;
        std::function<void(AdventureGame&)> setup;
    } none[] = {
        {"level 0.001", [](AdventureGame& g) { RoomSessionFixture::water_level(g) = 0.001; }},
        {"route preview", [](AdventureGame& g) { g.preview_active = true; }},
        {"outside tide rules", [](AdventureGame& g) { RoomSessionFixture::mastery(g) = false; }},
    };
    for (const Case& k : none) {
        RoomSessionFixture::water_level(g) = 0.5;
        g.preview_active = false;
        RoomSessionFixture::mastery(g) = true;
        k.setup(g);
        if (g.preview_active)
            g.preview_puzzle = std::make_unique<VellomarPuzzle>(g.session().puzzle());
        EXPECT_TRUE(water_polygons(paint(g, &AdventureGame::_paint_actors)).empty()) << k.name;
    }
}

// Slime
// ----------------------------------------------------------------------------------------------

// The number of recorded slime patches (their stain colour is the tint darkened by 0.12).
int slime_patches(const CommandList& l, Color tint) {
    return int(with_rgb(l, Art::darkened(tint, 0.12)).size());
}

TEST(AdventurePainting, SlimeOnDoorsFollowsTheirGroupAndTheEdgeLeavesNone) {
    AdventureHarness h("painting_slime");
    load_fixture(h);
    AdventureGame& g = *h.game;
    g.visual_section = 0;
    // Against the closed door (9, 6) of group 0, moving left from (10, 6)... the door cells
    // (9,5), (9,6), (10,6) are a group; hit (9,5) from the right moving left.
    g._stamp_wall_slime({{80, 40}, {8, 8}}, LEFT);
    ASSERT_EQ(g.effects().wall_smears().size(), 1u);
    ASSERT_FALSE(g.effects().wall_smears()[0].geometry.empty());
    EXPECT_EQ(g.effects().wall_smears()[0].geometry[0].bit, 1);
    EXPECT_EQ(g.effects().smear_serial(), 1);
    RoomSessionFixture::visual_switch_mask(g) = 0;
    EXPECT_GT(slime_patches(paint(g, &AdventureGame::_paint_actors), Art::LIME), 0);
    RoomSessionFixture::visual_switch_mask(g) = 1;  // latched: the door and its slime are gone
    EXPECT_EQ(slime_patches(paint(g, &AdventureGame::_paint_actors), Art::LIME), 0);
    RoomSessionFixture::visual_switch_mask(g) = 0;  // closed again, as after an undo
    EXPECT_GT(slime_patches(paint(g, &AdventureGame::_paint_actors), Art::LIME), 0);
    // A latched group's door is no candidate: no slime is made against it.
    RoomSessionFixture::visual_switch_mask(g) = 1;
    g._stamp_wall_slime({{80, 40}, {8, 8}}, LEFT);
    EXPECT_EQ(g.effects().wall_smears().size(), 1u);
    RoomSessionFixture::visual_switch_mask(g) = 0;
    // An impact against the section's outer edge (the right exit opening's wall-less edge of
    // section 0 at rows 1-2) leaves none; nor a preview or a zero direction.
    g._stamp_wall_slime({{88, 8}, {8, 8}}, RIGHT);
    g._stamp_wall_slime({{80, 40}, {8, 8}}, IntVec{0, 0});
    EXPECT_EQ(g.effects().wall_smears().size(), 1u);
    // A wall: the top row's sticky stones above a body at (1, 1) moving up.
    g._stamp_wall_slime({{8, 8}, {8, 8}}, UP);
    ASSERT_EQ(g.effects().wall_smears().size(), 2u);
    EXPECT_EQ(g.effects().wall_smears()[1].geometry[0].bit, 0);
    // A colour other than the default tints the smear.
    g.selected_skin = "berry";
    g._stamp_wall_slime({{8, 8}, {8, 8}}, UP);
    EXPECT_EQ(g.effects().wall_smears().back().tint, Color::hex(0xe9a1d1));
}

TEST(AdventurePainting, TheTwentyFifthSmearDropsTheFirst) {
    AdventureHarness h("painting_smear_cap");
    load_fixture(h);
    AdventureGame& g = *h.game;
    for (int i = 0; i < 25; ++i) g._stamp_wall_slime({{8, 8}, {8, 8}}, UP);
    ASSERT_EQ(g.effects().wall_smears().size(), 24u);
    EXPECT_EQ(g.effects().smear_serial(), 25);
    // The oldest kept is the second one made: its shape is seeded by serial 2.
    auto second = Art::slime_geometry({12, 8}, {0, -1}, 8, {{{8, 0, 8, 8}, 0}}, 2);
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(g.effects().wall_smears().front().geometry[0].patches, second[0].patches);
}

// The hero
// ---------------------------------------------------------------------------------------------

const DrawCommand* hero_body(const CommandList& l, const platform::TextureRef& texture) {
    for (const DrawCommand& c : l.commands) {
        if (c.op == DrawOp::TEXTURED_POLYGON && c.texture == texture) return &c;
    }
    return nullptr;
}

TEST(AdventurePainting, WinsFadeDrowningGathersDeathsSplat) {
    AdventureHarness h("painting_end_states");
    load_fixture(h);
    AdventureGame& g = *h.game;
    ASSERT_TRUE(g.body_texture);
    g.reduced_motion = true;  // no breathing, so sizes are exact
    g.visual_anchor = units_of_cell(4, 2);
    g.visual_size = {8, 8};
    const Vector2 c = g._world_point(g.visual_anchor);
    const double s = g.cell_size;
    struct Case {
        const char* name;
        bool complete, flooded, dead;
        double elapsed;
        double alpha;
        Vector2 size, centre;
    } cases[] = {
        {"playing", false, false, false, -1, 1.0, {s, s}, c},
        {"win at 0.16 s", true, false, false, 0.16, 0.5, {s, s}, c},
        {"win at 0.32 s", true, false, false, 0.32, 0.0, {s, s}, c},
        {"drowned", false, true, true, 0.05, 1.0, {38, 38}, c - Vector2{0, 12}},
        {"spiked at 0.1 s", false, false, true, 0.1, 1.0, {s * 1.1, s * 0.8}, c},
        {"spiked at 1 s", false, false, true, 1.0, 1.0, {s * 1.2, s * 0.5}, c},
    };
    for (const Case& k : cases) {
        RoomSessionFixture::current_result(g) = {};
        RoomSessionFixture::current_result(g).complete = k.complete;
        RoomSessionFixture::current_result(g).dead = k.dead;
        RoomSessionFixture::current_flooded(g) = k.flooded;
        RoomSessionFixture::terminal_elapsed(g) = k.elapsed;
        CommandList l = paint(g, &AdventureGame::_paint_actors);
        const DrawCommand* body = hero_body(l, g.body_texture);
        SCOPED_TRACE(k.name);
        if (k.alpha <= 0.0) {
            EXPECT_EQ(body, nullptr);
            continue;
        }
        ASSERT_NE(body, nullptr);
        EXPECT_NEAR(body->color.a, k.alpha, 1e-9);
        Rect2 r = bounds(points_of(l, *body));
        EXPECT_NEAR(r.size.x, k.size.x, 1e-9);
        EXPECT_NEAR(r.size.y, k.size.y, 1e-9);
        EXPECT_NEAR(r.center().x, k.centre.x, 1e-9);
        EXPECT_NEAR(r.center().y, k.centre.y, 1e-9);
    }
}

TEST(AdventurePainting, RoutePreviewShowsBothBodiesAndStaysQuiet) {
    AdventureHarness h("painting_preview");
    load_fixture(h);
    AdventureGame& g = *h.game;
    g.preview_puzzle = std::make_unique<VellomarPuzzle>(g.session().puzzle());
    g.preview_active = true;
    g.reduced_motion = true;
    g.visual_anchor = units_of_cell(8, 2);
    CommandList l = paint(g, &AdventureGame::_paint_actors);
    std::vector<const DrawCommand*> bodies;
    for (const DrawCommand& c : l.commands) {
        if (c.op == DrawOp::TEXTURED_POLYGON && c.texture == g.body_texture) bodies.push_back(&c);
    }
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_NEAR(bodies[0]->color.a, 0.56, 1e-9);  // the preview body, translucent
    EXPECT_NEAR(bodies[1]->color.a, 1.0, 1e-9);   // the real body, solid where it stands
    EXPECT_EQ(bounds(points_of(l, *bodies[1])).center(),
              g._world_point(
                  {double(g.session().puzzle().anchor.x), double(g.session().puzzle().anchor.y)},
                  g.session().puzzle().section));
    const int crystals = h.sounds("crystal");
    g._show_switch_mask(1);
    EXPECT_EQ(h.sounds("crystal"), crystals);
    EXPECT_EQ(g.light_pulses.count(1), 1u);
    g.preview_active = false;
    g._show_switch_mask(3);
    EXPECT_EQ(h.sounds("crystal"), crystals + 1);
    // Showing the same mask again changes nothing.
    g._show_switch_mask(3);
    EXPECT_EQ(h.sounds("crystal"), crystals + 1);
}

// Order, flags, redraws
// -------------------------------------------------------------------------------

TEST(AdventurePainting, OrderFlagsAndRepeatability) {
    AdventureHarness h("painting_order");
    load_fixture(h, true);
    AdventureGame& g = *h.game;
    g.selected_skin = "berry";
    RoomSessionFixture::water_level(g) = 0.4;
    g._stamp_wall_slime({{8, 8}, {8, 8}}, UP);
    g.effects().add_splash({{12, 8}, UP, 1.0, 0, 0.1});
    g.time = 2.0;
    CommandList l = paint(g, &AdventureGame::_paint_actors);
    EXPECT_TRUE(lists_equal(l, paint(g, &AdventureGame::_paint_actors)));
    auto first = [&](const std::function<bool(const DrawCommand&)>& pred) {
        for (size_t i = 0; i < l.commands.size(); ++i) {
            if (pred(l.commands[i])) return int(i);
        }
        return -1;
    };
    const int seal =
        first([](const DrawCommand& c) { return c.texture == AdventureCrystalArt::SEAL(); });
    const int bud =
        first([](const DrawCommand& c) { return c.texture == AdventureCrystalArt::BUD(); });
    const int water = first([](const DrawCommand& c) { return same_rgb(c.color, Art::WATER); });
    const int slime = first([](const DrawCommand& c) { return c.op == DrawOp::SET_TRANSFORM; });
    const int splash = first([&](const DrawCommand& c) {
        return same_rgb(c.color, Art::darkened(Color::hex(0xe9a1d1), 0.15));
    });
    const int hero = first([&](const DrawCommand& c) { return c.texture == g.body_texture; });
    for (int i : {seal, bud, water, slime, splash, hero}) ASSERT_GE(i, 0);
    EXPECT_LT(std::max(seal, bud), water);
    EXPECT_LT(water, slime);
    EXPECT_LT(slime, splash);
    EXPECT_LT(splash, hero);
    // The hero and mineral flags reach the palette layer unclamped.
    EXPECT_EQ(g.actors->material(), platform::Material::palette());
    h.step();
    h.app.render_frame();
    const platform::DrawList& list = h.app.last_draw_list();
    bool hero_flag = false, mineral_flag = false;
    for (const platform::Batch& b : list.batches) {
        if (b.material.kind != platform::MaterialKind::PALETTE) continue;
        for (uint32_t i = b.first_index; i < b.first_index + b.index_count; ++i) {
            const platform::Vertex& v = list.vertices[list.indices[i]];
            hero_flag |= v.b > 2.0f;
            mineral_flag |= v.r > 2.0f;
        }
    }
    EXPECT_TRUE(hero_flag);
    EXPECT_TRUE(mineral_flag);
}

TEST(AdventurePainting, TheBoardRecordsOnlyOnItsEvents) {
    AdventureHarness h("painting_board_records");
    load_fixture(h);
    AdventureGame& g = *h.game;
    h.step(2);
    const int board = g.board->record_count(), actors = g.actors->record_count();
    h.step(30);
    EXPECT_EQ(g.board->record_count(), board);
    EXPECT_GE(g.actors->record_count(), actors + 30);
    g._show_switch_mask(g.session().visual_switch_mask());  // no change, no redraw
    h.step();
    EXPECT_EQ(g.board->record_count(), board);
    g._show_switch_mask(g.session().visual_switch_mask() | 2);
    h.step();
    EXPECT_EQ(g.board->record_count(), board + 1);
    // A move: its steps begin and the drawn state is synchronised at its end.
    h.swipe_key(UP);
    h.wait_idle();
    EXPECT_GT(g.board->record_count(), board + 1);
}

TEST(AdventurePainting, ATinyWindowPaintsOnlyTheBackdrop) {
    AdventureHarness h("painting_tiny", HarnessOptions::sized(24, 16));
    h.start_room(0);
    AdventureGame& g = *h.game;
    for (double cell : {g.cell_size, 0.5, 0.0}) {
        g.cell_size = cell;
        if (cell >= 1.0) continue;
        EXPECT_TRUE(paint(g, &AdventureGame::_paint_board).empty());
        EXPECT_TRUE(paint(g, &AdventureGame::_paint_actors).empty());
    }
    CommandList back = paint(g, &AdventureGame::_paint_background);
    EXPECT_FALSE(back.empty());
    for (const Vector2& p : back.points) {
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
    h.step(3);
    EXPECT_TRUE(h.app.screenshot(picture_path("tiny_window.png")));
}

TEST(AdventurePainting, LessMotionStandsStill) {
    AdventureHarness h("painting_less_motion");
    load_fixture(h, true);
    AdventureGame& g = *h.game;
    RoomSessionFixture::water_level(g) = 0.5;
    g.reduced_motion = true;
    g.effects().add_trail_point({{20, 12}, 0, 0.1});
    g.effects().add_splash({{12, 8}, UP, 1.0, 0, 0.1});
    g.effects().add_particle({g._world_point({40, 40}), {0, 0}, 0.1, 1.0, 3.0, Art::GOLD, true});
    g.time = 1.0;
    CommandList early = paint(g, &AdventureGame::_paint_actors);
    g.time = 2.7;
    CommandList late = paint(g, &AdventureGame::_paint_actors);
    // Sparks and the water surface stand still: the same picture at any time.
    EXPECT_TRUE(lists_equal(early, late));
    EXPECT_TRUE(with_rgb(early, Art::BUBBLE).empty());                     // bubbles
    EXPECT_TRUE(with_rgb(early, Art::darkened(Art::LIME, 0.15)).empty());  // splashes
    EXPECT_TRUE(with_rgb(early, Art::LIME).empty());                       // trail
    for (const DrawCommand& c : early.commands) EXPECT_FALSE(c.per_point_colors && c.count == 10);
    // With motion they run.
    g.reduced_motion = false;
    CommandList moving = paint(g, &AdventureGame::_paint_actors);
    EXPECT_FALSE(with_rgb(moving, Art::LIME).empty());
    g.time = 1.0;
    EXPECT_FALSE(lists_equal(moving, paint(g, &AdventureGame::_paint_actors)));
}

TEST(AdventurePainting, HalfTheMoveCapSpentRaisesTheTideTo37Percent) {
    AdventureHarness h("painting_tide_level");
    load_fixture(h, true);
    AdventureGame& g = *h.game;
    RoomSessionFixture::attempt_spent(g) = g.session().move_cap() / 2;
    ASSERT_EQ(g.session().move_cap() % 2, 0);
    h.step_seconds(6.0);
    EXPECT_NEAR(g.session().water_level(), 0.37, 1e-6);
    g.reduced_motion = true;
    CommandList l = paint(g, &AdventureGame::_paint_actors);
    auto polys = water_polygons(l);
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_NEAR(l.points[polys[0]->first].y, g.board_rect.end().y - 0.37 * g.board_rect.size.y,
                1e-4);
}

}  // namespace
}  // namespace vellomar
