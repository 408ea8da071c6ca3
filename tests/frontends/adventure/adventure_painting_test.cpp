// The board, actor and background painters through the real front-end, in rooms played to the
// state a picture needs: breathing, the tide (and its water kept inside each section during a
// pan), slime, the hero's end states, the preview, drawing order, palette flags, the board
// layer's redraws, tiny windows and screenshots. The slime's own rules are tested on Effects.
#include <gtest/gtest.h>

#include <cmath>

#include "adventure_harness.h"
#include "board_fixture_room.h"
#include "draw_recording.h"
#include "frontends/adventure/adventure.h"
#include "frontends/adventure/adventure_art.h"
#include "frontends/adventure/adventure_crystal_art.h"
#include "frontends/adventure/adventure_effects.h"

namespace vellomar {
namespace {

using namespace vellomar::testing;
using Art = AdventureArt;

// Starts room 0 of a set with the fixture board laid over it, the body at `start`.
void load_fixture(AdventureHarness& h, bool mastery = false, IntVec start = {2, 5}) {
    h.start_room(0, false, mastery);
    ASSERT_TRUE(h.game->lay_board(board_fixture_room(start)));
    h.step();
}

// The actors layer as the last frame recorded it.
const CommandList& actors(const AdventureHarness& h) {
    return h.layers().actors->commands();
}

// Where the actors layer drew the hero (none when it drew no hero).
std::optional<Rect2> hero_rect(const CommandList& l) {
    for (const platform::DrawOwner& o : l.owners) {
        if (o.name == "hero") return o.rect;
    }
    return std::nullopt;
}

// The hero's body polygon (textured with the body texture).
const DrawCommand* hero_body(const CommandList& l, const platform::Texture* texture) {
    for (const DrawCommand& c : l.commands) {
        if (c.op == DrawOp::TEXTURED_POLYGON && c.texture.get() == texture) return &c;
    }
    return nullptr;
}

// The body of the engine in play as it rests, in design units.
Rect2 resting_body(const AdventureHarness& h) {
    const VellomarPuzzle& e = h.engine();
    const IntVec size = e.body_size();
    const Vector2 half{size.x * 0.5, size.y * 0.5};
    const Vector2 anchor{double(e.anchor.x), double(e.anchor.y)};
    const Vector2 lo = h.board_point(anchor - half), hi = h.board_point(anchor + half);
    return {lo, hi - lo};
}

HarnessOptions less_motion() {
    return HarnessOptions().settings([](AdventureSettings& s) { s.reduced_motion = true; });
}

// Breathing
// ------------------------------------------------------------------------------------------

// One screen for the breathing cases: a pinch between two walls, a door on the floor row with
// its switch, an exit opening in the left edge; the body starts at `start`.
LevelDefinition breathing_room(IntVec start, IntVec switch_cell = {9, 1}) {
    std::vector<std::string> map = {
        "############", "#..........#", "#.#.#......#", "#..........#",
        "...........#", "...........#", "#..........#", "############",
    };
    map[size_t(start.y)][size_t(start.x)] = 'S';
    LevelDefinition def;
    def.sections = {{map, {{LEFT, {4, 6}, -1}}, {}, {{switch_cell, 0}}, {{{3, 6}, 0}}}};
    return def;
}

TEST(AdventurePainting, BreathingFollowsWhatHoldsTheBody) {
    enum Want { REST, FLOOR, LEFT_WALL, LEFT_AND_FLOOR };
    struct Case {
        const char* name;
        LevelDefinition board;
        std::vector<IntVec> moves;
        bool less_motion;
        Want want;
    } cases[] = {
        // On the floor, nothing beside it: the bottom edge stays, the body breathes upward.
        {"floor", breathing_room({7, 6}), {}, false, FLOOR},
        // Struck against the left wall it stands tall there, floor neither above nor below: the
        // left edge stays.
        {"side wall", breathing_room({8, 3}), {LEFT}, false, LEFT_WALL},
        {"pinched", breathing_room({3, 2}), {}, false, REST},
        // In the left exit's opening: the breath would cross the section's outer edge.
        {"blocked by the edge", breathing_room({0, 4}), {}, false, REST},
        // A closed door holds it as a wall does; one its switch opened does not.
        {"beside a closed door", breathing_room({4, 6}), {}, false, LEFT_AND_FLOOR},
        {"beside an open door", breathing_room({4, 3}, {4, 4}), {DOWN}, false, FLOOR},
        {"less motion", breathing_room({7, 6}), {}, true, REST},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        AdventureHarness h("painting_breathing", k.less_motion ? less_motion() : HarnessOptions{});
        h.start_room(0);
        ASSERT_TRUE(h.game->lay_board(k.board));
        for (IntVec d : k.moves) h.swipe(d);
        h.step_seconds(1.0);  // the impact's wobble is over
        const Rect2 rest = resting_body(h);
        const std::optional<Rect2> drawn = hero_rect(actors(h));
        ASSERT_TRUE(drawn);
        const double f = drawn->size.x / rest.size.x;
        if (k.want == REST) {
            EXPECT_NEAR(drawn->position.x, rest.position.x, 1e-9);
            EXPECT_NEAR(drawn->position.y, rest.position.y, 1e-9);
            EXPECT_NEAR(drawn->size.x, rest.size.x, 1e-9);
            EXPECT_NEAR(drawn->size.y, rest.size.y, 1e-9);
            continue;
        }
        EXPECT_GT(std::abs(f - 1.0), 1e-3) << "it breathes";
        EXPECT_NEAR(drawn->size.y, rest.size.y / f, 1e-9);
        if (k.want == FLOOR || k.want == LEFT_AND_FLOOR) {
            EXPECT_NEAR(drawn->end().y, rest.end().y, 1e-9);
        } else {
            EXPECT_NEAR(drawn->center().y, rest.center().y, 1e-9);
        }
        if (k.want == LEFT_WALL || k.want == LEFT_AND_FLOOR) {
            EXPECT_NEAR(drawn->position.x, rest.position.x, 1e-9);
        } else {
            EXPECT_NEAR(drawn->center().x, rest.center().x, 1e-9);
        }
    }
}

// While a move plays and while a modal is up the body keeps its own shape.
TEST(AdventurePainting, NoBreathDuringAMoveOrUnderAModal) {
    AdventureHarness h("painting_breathing_still");
    h.start_room(0);
    ASSERT_TRUE(h.game->lay_board(breathing_room({7, 1})));
    AdventureGame& g = *h.game;
    h.swipe_key(DOWN);
    h.step(2);
    ASSERT_TRUE(h.animating());
    const Rect2 moving{h.board_point(g.body().anchor() - g.body().size() * 0.5),
                       g.body().size() * (g.layout().cell_size / 8.0)};
    std::optional<Rect2> drawn = hero_rect(actors(h));
    ASSERT_TRUE(drawn);
    EXPECT_NEAR(drawn->size.x, moving.size.x, 1e-9);
    EXPECT_NEAR(drawn->size.y, moving.size.y, 1e-9);
    ASSERT_TRUE(h.wait_idle());
    h.step_seconds(1.0);
    h.act("pause");
    h.step();
    drawn = hero_rect(actors(h));
    ASSERT_TRUE(drawn);
    EXPECT_NEAR(drawn->size.x, resting_body(h).size.x, 1e-9);
    EXPECT_NEAR(drawn->size.y, resting_body(h).size.y, 1e-9);
}

// A refused move's wobble jiggles the breath for a moment, then the breath is as it was: the
// same frames of the same room with and without the refused move.
TEST(AdventurePainting, AWobbleAddsToTheBreathWhileItLasts) {
    auto widths = [](bool refuse) {
        AdventureHarness h("painting_wobble");
        h.start_room(0);
        EXPECT_TRUE(h.game->lay_board(breathing_room({7, 6})));
        h.step_seconds(0.5);
        if (refuse) {
            h.move(DOWN);  // into the floor
        } else {
            h.app.step(1, 0.0);
        }
        std::vector<double> out;
        for (int i = 0; i < 60; ++i) {
            h.step();
            out.push_back(hero_rect(actors(h)).value_or(Rect2{}).size.x);
        }
        return out;
    };
    const std::vector<double> still = widths(false), struck = widths(true);
    ASSERT_EQ(still.size(), struck.size());
    bool jiggled = false;
    for (size_t i = 0; i < 6; ++i) jiggled |= std::abs(still[i] - struck[i]) > 1e-6;
    EXPECT_TRUE(jiggled);
    EXPECT_NEAR(still.back(), struck.back(), 1e-9) << "the wobble is over within a second";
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

// The move cap of the room the fixture is laid over.
int64_t fixture_cap() {
    return AdventureProgress::move_cap(0, AdventureCampaign::ROOMS[0].target);
}

TEST(AdventurePainting, WaterStaysInsideEachSectionDuringAPan) {
    AdventureHarness h("painting_water_pan");
    // From (10, 1) a swipe right leaves through the inner gate into the second screen; a few
    // moves spent first raise the tide.
    load_fixture(h, true, {10, 1});
    ASSERT_TRUE(spend(h, 3));
    h.step_seconds(2.0);
    AdventureGame& g = *h.game;
    h.swipe_key(RIGHT);
    for (int i = 0; i < 120 && h.animating(); ++i) {
        const MotionPlayer& m = g.motion();
        if (m.steps()[size_t(m.index())].kind == MotionStep::Kind::PAN && m.elapsed() > 0.05) {
            break;
        }
        h.step();
    }
    ASSERT_TRUE(h.animating());
    const MotionStep& pan = g.motion().steps()[size_t(g.motion().index())];
    ASSERT_EQ(pan.kind, MotionStep::Kind::PAN);
    const CommandList& l = actors(h);
    auto polys = water_polygons(l);
    ASSERT_EQ(polys.size(), 2u);
    const AdventureLayout laid = g.layout();
    const double w = 12 * laid.cell_size, hgt = 8 * laid.cell_size;
    const Vector2 offsets[2] = {{0, 0}, pan.shift};
    for (int s = 0; s < 2; ++s) {
        Rect2 r{laid.board_rect.position + offsets[s], {w, hgt}};
        const std::vector<Vector2> pts = points_of(l, *polys[size_t(s)]);
        for (const Vector2& p : pts) {
            EXPECT_GE(p.x, r.position.x - 1e-9) << s;
            EXPECT_LE(p.x, r.end().x + 1e-9) << s;
            EXPECT_GE(p.y, r.position.y - 1e-9) << s;
            EXPECT_LE(p.y, r.end().y + 1e-9) << s;
        }
        // Closed along the section's own bottom corners.
        ASSERT_GE(pts.size(), 51u);
        EXPECT_EQ(pts[49], r.end());
        EXPECT_EQ(pts[50], (Vector2{r.position.x, r.end().y}));
    }
}

// Half the move cap spent raises the tide to 37% of the board, drawn flat and without bubbles
// under less motion; nothing spent, or a run outside the tide's rules, draws no water.
TEST(AdventurePainting, HalfTheMoveCapSpentRaisesTheTideTo37Percent) {
    ASSERT_EQ(fixture_cap() % 2, 0);
    struct Case {
        const char* name;
        bool mastery;
        int64_t spent;
        bool water;
    } cases[] = {
        {"Mastery, half the cap", true, fixture_cap() / 2, true},
        {"Mastery, nothing spent", true, 0, false},
        {"outside the tide's rules", false, fixture_cap() / 2, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        AdventureHarness h("painting_tide_level", less_motion());
        load_fixture(h, k.mastery);
        ASSERT_TRUE(spend(h, k.spent));
        h.step_seconds(6.0);
        const CommandList& l = actors(h);
        const auto polys = water_polygons(l);
        if (!k.water) {
            EXPECT_TRUE(polys.empty());
            continue;
        }
        ASSERT_EQ(polys.size(), 1u);
        const Rect2 board = h.game->layout().board_rect;
        EXPECT_NEAR(l.points[polys[0]->first].y, board.end().y - 0.37 * board.size.y, 1e-4);
        EXPECT_TRUE(with_rgb(l, Art::BUBBLE).empty());
    }
}

// Slime
// ----------------------------------------------------------------------------------------------

// The number of recorded slime patches (their stain colour is the tint darkened by 0.12).
int slime_patches(const CommandList& l, Color tint) {
    return int(with_rgb(l, Art::darkened(tint, 0.12)).size());
}

// Where slime goes: on the walls and closed doors a struck face touches, each smear knowing the
// door group it sits on; none against the section's outer edge, a latched door or without a
// direction; the tint is the caller's.
TEST(AdventureSlime, SmearsFollowWallsAndDoorsAndTheEdgeLeavesNone) {
    VellomarPuzzle p;
    ASSERT_TRUE(p.load_definition(board_fixture_room(), 0));
    Effects fx;
    // The door cells (9,5), (9,6), (10,6) are group 0; a body at (10, 5) moving left meets
    // (9, 5).
    fx.stamp_wall_slime(p, 0, 0, {{80, 40}, {8, 8}}, LEFT, Art::LIME);
    ASSERT_EQ(fx.wall_smears().size(), 1u);
    ASSERT_FALSE(fx.wall_smears()[0].geometry.empty());
    EXPECT_EQ(fx.wall_smears()[0].geometry[0].bit, 1);
    EXPECT_EQ(fx.smear_serial(), 1);
    // A latched group's door is no candidate.
    fx.stamp_wall_slime(p, 0, 1, {{80, 40}, {8, 8}}, LEFT, Art::LIME);
    EXPECT_EQ(fx.wall_smears().size(), 1u);
    // The right exit opening's wall-less edge of section 0 at rows 1-2 leaves none; nor does a
    // zero direction.
    fx.stamp_wall_slime(p, 0, 0, {{88, 8}, {8, 8}}, RIGHT, Art::LIME);
    fx.stamp_wall_slime(p, 0, 0, {{80, 40}, {8, 8}}, IntVec{0, 0}, Art::LIME);
    EXPECT_EQ(fx.wall_smears().size(), 1u);
    // A wall: the top row's sticky stones above a body at (1, 1) moving up.
    const Color berry = Color::hex(0xe9a1d1);
    fx.stamp_wall_slime(p, 0, 0, {{8, 8}, {8, 8}}, UP, berry);
    ASSERT_EQ(fx.wall_smears().size(), 2u);
    EXPECT_EQ(fx.wall_smears()[1].geometry[0].bit, 0);
    EXPECT_EQ(fx.wall_smears()[1].tint, berry);
}

TEST(AdventureSlime, TheTwentyFifthSmearDropsTheFirst) {
    VellomarPuzzle p;
    ASSERT_TRUE(p.load_definition(board_fixture_room(), 0));
    Effects fx;
    for (int i = 0; i < 25; ++i) fx.stamp_wall_slime(p, 0, 0, {{8, 8}, {8, 8}}, UP, Art::LIME);
    ASSERT_EQ(fx.wall_smears().size(), 24u);
    EXPECT_EQ(fx.smear_serial(), 25);
    // The oldest kept is the second one made: its shape is seeded by serial 2.
    auto second = Art::slime_geometry({12, 8}, {0, -1}, 8, {{{8, 0, 8, 8}, 0}}, 2);
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(fx.wall_smears().front().geometry[0].patches, second[0].patches);
}

// In play: a strike on a closed door slimes it; the slime goes when its switch opens the door
// and comes back when an undo closes it again.
TEST(AdventurePainting, SlimeOnADoorGoesAndComesBackWithTheDoor) {
    AdventureHarness h("painting_slime");
    // From (10, 2) a swipe down strikes the door at (10, 6).
    load_fixture(h, false, {10, 2});
    h.swipe(DOWN);
    h.step();
    ASSERT_FALSE(h.game->effects().wall_smears().empty());
    EXPECT_EQ(h.game->effects().wall_smears().back().geometry[0].bit, 1);
    EXPECT_GT(slime_patches(actors(h), Art::LIME), 0);
    const auto latch =
        route_to(h.engine(), [](const VellomarPuzzle& e) { return (e.switch_mask & 1) != 0; });
    ASSERT_TRUE(latch);
    for (IntVec d : *latch) h.swipe(d);
    h.step();
    const int with_door_open = slime_patches(actors(h), Art::LIME);
    // The undo makes no slime of its own: what it brings back is the door's.
    const size_t smears = h.game->effects().wall_smears().size();
    h.act("undo");
    h.step();
    ASSERT_EQ(h.game->effects().wall_smears().size(), smears);
    EXPECT_GT(slime_patches(actors(h), Art::LIME), with_door_open) << "closed again";
}

// The hero
// ---------------------------------------------------------------------------------------------

// A win fades the hero out over the result's countdown.
TEST(AdventurePainting, AWinFadesTheHero) {
    AdventureHarness h("painting_win_fade", less_motion());
    h.start_room(0);
    AdventureGame& g = *h.game;
    const SolveResult route = h.engine().solve_current();
    ASSERT_TRUE(route.solved);
    for (size_t i = 0; i + 1 < route.path.size(); ++i) h.swipe(route.path[i]);
    h.swipe_key(route.path.back());
    while (h.animating()) h.step();
    int faded = 0;
    for (int i = 0; i < 60 && h.modal() == Modal::None; ++i) {
        const double e = g.session().terminal_elapsed();
        const CommandList& l = actors(h);
        const DrawCommand* body = hero_body(l, g.picture().body_texture);
        if (e < 0.32 - 1e-9) {
            ASSERT_NE(body, nullptr) << e;
            EXPECT_NEAR(body->color.a, 1.0 - e / 0.32, 1e-9) << e;
            ++faded;
        } else {
            EXPECT_EQ(body, nullptr) << e;
        }
        h.step();
    }
    EXPECT_GT(faded, 5);
    EXPECT_EQ(h.modal(), Modal::Win);
}

// A spike splats the hero flat and wide where it stands; the tide gathers it into a ball that
// rises a little.
TEST(AdventurePainting, DrowningGathersASpikeSplats) {
    {
        // The splat is complete by the time the result opens.
        AdventureHarness h("painting_spiked");
        // From (2, 5) a swipe right runs onto the spike at (5, 5).
        load_fixture(h);
        const double s = h.game->layout().cell_size;
        h.swipe(RIGHT);
        ASSERT_TRUE(h.engine().dead);
        ASSERT_EQ(h.modal(), Modal::Dead);
        const Rect2 rest = resting_body(h);
        const std::optional<Rect2> drawn = hero_rect(actors(h));
        ASSERT_TRUE(drawn);
        EXPECT_NEAR(drawn->size.x, s * 1.2, 1e-9);
        EXPECT_NEAR(drawn->size.y, s * 0.5, 1e-9);
        EXPECT_NEAR(drawn->center().x, rest.center().x, 1e-9);
        EXPECT_NEAR(drawn->center().y, rest.center().y, 1e-9);
    }
    {
        AdventureHarness h("painting_drowned", less_motion());
        load_fixture(h, true);
        ASSERT_TRUE(spend(h, fixture_cap() - 1));
        ASSERT_TRUE(die(h, true));
        const Rect2 rest = resting_body(h);
        const std::optional<Rect2> drawn = hero_rect(actors(h));
        ASSERT_TRUE(drawn);
        EXPECT_NEAR(drawn->size.x, 38, 1e-9);
        EXPECT_NEAR(drawn->size.y, 38, 1e-9);
        EXPECT_NEAR(drawn->center().x, rest.center().x, 1e-9);
        EXPECT_NEAR(drawn->center().y, rest.center().y - 12, 1e-9);
    }
}

// A route preview draws the preview body translucent ahead and the real one solid where it
// stands; the switches it crosses light without a sound, which real play then makes.
TEST(AdventurePainting, RoutePreviewShowsBothBodiesAndStaysQuiet) {
    const std::optional<int> room = find_room([](const VellomarPuzzle& p, const RoomDefinition&) {
        if (!room_has_switch(p)) return false;
        VellomarPuzzle e = p;
        const SolveResult route = e.solve_current();
        if (!route.solved) return false;
        for (IntVec d : route.path) {
            e.swipe(d);
            if (e.switch_mask != 0) return true;
        }
        return false;
    });
    ASSERT_TRUE(room);
    AdventureHarness h("painting_preview", less_motion().saving([&](AdventureSave& s) {
        s.best[attempt_room_key(false, *room)] = 40;
    }));
    AdventureGame& g = *h.game;
    h.start_room(*room);
    const Rect2 real = resting_body(h);
    const int crystals = h.sounds("crystal");
    h.act("preview");
    ASSERT_TRUE(g.hints().previewing());
    h.step(2);
    std::vector<const DrawCommand*> bodies;
    const CommandList& l = actors(h);
    for (const DrawCommand& c : l.commands) {
        if (c.op == DrawOp::TEXTURED_POLYGON && c.texture.get() == g.picture().body_texture)
            bodies.push_back(&c);
    }
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_NEAR(bodies[0]->color.a, 0.56, 1e-9);  // the preview body, translucent
    EXPECT_NEAR(bodies[1]->color.a, 1.0, 1e-9);   // the real body, solid where it stands
    const Rect2 solid = bounds(points_of(l, *bodies[1]));
    EXPECT_NEAR(solid.center().x, real.center().x, 1e-9);
    EXPECT_NEAR(solid.center().y, real.center().y, 1e-9);
    bool lit = false;
    for (int i = 0; i < 60 * 20 && h.modal() != Modal::PreviewDone; ++i) {
        h.step();
        lit |= !g.body().light_pulses().empty();
    }
    ASSERT_EQ(h.modal(), Modal::PreviewDone);
    EXPECT_TRUE(lit) << "the preview lights the switches it crosses";
    EXPECT_EQ(h.sounds("crystal"), crystals) << "but quietly";
    h.act("stop_preview");
    ASSERT_TRUE(h.play_solution());
    EXPECT_GT(h.sounds("crystal"), crystals);
}

// Order, flags, redraws
// -------------------------------------------------------------------------------

TEST(AdventurePainting, OrderFlagsAndRepeatability) {
    // A Mastery run in the fixture with the tide up, slime and a splash fresh from a strike,
    // in a colour other than the default.
    AdventureHarness h("painting_order", HarnessOptions().saving(
                                             [](AdventureSave& s) { s.selected_skin = "berry"; }));
    load_fixture(h, true, {1, 3});
    AdventureGame& g = *h.game;
    ASSERT_TRUE(spend(h, 3));
    h.step_seconds(2.0);
    h.swipe_key(UP);  // a strike on the top row's stones
    ASSERT_TRUE(h.wait_idle());
    ASSERT_FALSE(g.effects().splashes().empty());
    // The same state drawn again draws the same: frames in which no time passes.
    h.app.step(1, 0.0);
    const CommandList l = actors(h);
    h.app.step(1, 0.0);
    EXPECT_TRUE(lists_equal(l, actors(h)));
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
    const int hero =
        first([&](const DrawCommand& c) { return c.texture.get() == g.picture().body_texture; });
    for (int i : {seal, bud, water, slime, splash, hero}) ASSERT_GE(i, 0);
    EXPECT_LT(std::max(seal, bud), water);
    EXPECT_LT(water, slime);
    EXPECT_LT(slime, splash);
    EXPECT_LT(splash, hero);
    // The smear takes the colour in use.
    EXPECT_EQ(g.effects().wall_smears().back().tint, Color::hex(0xe9a1d1));
    // The hero and mineral flags reach the palette layer unclamped.
    EXPECT_EQ(h.layers().actors->material(), platform::Material::palette());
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

// The board re-records when a switch lights on the way of a move and when the move ends, not
// on the frames between; the actors every frame.
TEST(AdventurePainting, TheBoardRecordsOnlyOnItsEvents) {
    AdventureHarness h("painting_board_records");
    load_fixture(h);
    const vp::DrawLayer& board = *h.layers().board;
    const vp::DrawLayer& actor_layer = *h.layers().actors;
    h.step(2);
    const int at_rest = board.record_count(), actors_before = actor_layer.record_count();
    h.step(30);
    EXPECT_EQ(board.record_count(), at_rest);
    EXPECT_GE(actor_layer.record_count(), actors_before + 30);
    // A move that lights a switch on its way: one record as it lights, one at its end.
    const auto latch =
        route_to(h.engine(), [](const VellomarPuzzle& e) { return e.switch_mask != 0; });
    ASSERT_TRUE(latch);
    for (size_t i = 0; i + 1 < latch->size(); ++i) h.swipe((*latch)[i]);
    h.step(2);
    int last = board.record_count(), frames = 0, recorded = 0;
    h.swipe_key(latch->back());
    const size_t steps = h.game->motion().steps().size();
    while (h.animating() && frames < 600) {
        h.step();
        ++frames;
        recorded += board.record_count() != last;
        last = board.record_count();
    }
    h.step();
    recorded += board.record_count() != last;
    // At most once for each step as it begins, the switch as it lights and the rest at the end
    // (two may share a frame), and not on the frames between.
    EXPECT_GE(recorded, 2);
    EXPECT_LE(recorded, int(steps) + 2);
    EXPECT_GE(frames, 3 * recorded);
}

// However small the window, the design space is scaled onto it whole: every layer draws, and
// draws finite points.
TEST(AdventurePainting, ATinyWindowDrawsEveryLayerInFinitePoints) {
    struct Case {
        int w, hgt;
        bool picture;
    } cases[] = {{24, 16, true}, {1, 1, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.w);
        AdventureHarness h("painting_tiny", HarnessOptions::sized(k.w, k.hgt));
        h.start_room(0);
        h.step(3);
        const auto l = h.layers();
        for (const vp::DrawLayer* layer : {l.background, l.board, l.actors}) {
            ASSERT_NE(layer, nullptr);
            EXPECT_FALSE(layer->commands().empty());
            for (const Vector2& p : layer->commands().points) {
                EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
            }
        }
        if (k.picture) {
            EXPECT_TRUE(h.app.screenshot(picture_path("tiny_window.png")));
        }
    }
}

// Under less motion the tide, the exits' sparks and the body stand still (the same picture at
// any time, once the slime has dried) and no bubble, splash or trail is drawn; with motion they
// run.
TEST(AdventurePainting, LessMotionStandsStill) {
    // A Mastery run in the fixture with the tide up, right after a strike on the top row.
    auto run = [](bool still, bool trail) {
        HarnessOptions o = HarnessOptions().saving([still, trail](AdventureSave& s) {
            give_stars(s, 8);
            s.settings.reduced_motion = still;
            s.trail_enabled = trail;
        });
        auto h = std::make_unique<AdventureHarness>(std::string("painting_motion_") +
                                                        (still ? "still" : "moving") +
                                                        (trail ? "_trail" : ""),
                                                    o);
        load_fixture(*h, true, {1, 3});
        EXPECT_TRUE(spend(*h, 3));
        h->swipe_key(UP);
        h->step(4);
        return h;
    };
    auto lime = [](const AdventureHarness& h) { return with_rgb(actors(h), Art::LIME).size(); };
    {
        auto h = run(true, true);
        EXPECT_TRUE(with_rgb(actors(*h), Art::darkened(Art::LIME, 0.15)).empty());  // splashes
        EXPECT_EQ(lime(*h), lime(*run(true, false))) << "no trail";
        ASSERT_TRUE(h->wait_idle());
        h->step_seconds(31.0);  // the tide has risen and the slime dried
        const CommandList early = actors(*h);
        h->step_seconds(1.7);
        const CommandList& late = actors(*h);
        EXPECT_TRUE(lists_equal(early, late));
        EXPECT_FALSE(water_polygons(late).empty());
        EXPECT_TRUE(with_rgb(late, Art::BUBBLE).empty());
    }
    {
        auto h = run(false, true);
        EXPECT_GT(lime(*h), lime(*run(false, false))) << "the trail";
        EXPECT_FALSE(with_rgb(actors(*h), Art::darkened(Art::LIME, 0.15)).empty());
        const CommandList early = actors(*h);
        h->step();
        EXPECT_FALSE(lists_equal(early, actors(*h)));
    }
}

}  // namespace
}  // namespace vellomar
