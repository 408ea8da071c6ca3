// The painting through a real move: when the board records, the body where it is drawn, both
// sections during a pan, and pictures of rooms at other window sizes.
#include <gtest/gtest.h>

#include <algorithm>

#include "adventure_harness.h"
#include "frontends/adventure/adventure_art.h"

namespace vellomar::testing {
namespace {

// How many polygons of that colour a layer recorded.
int polygons_of(const vp::CanvasItem& layer, vp::Color color) {
    // Commands with per-point colours are skipped, and the match on the rest is exact, so a
    // polygon of the same hue with another alpha is not counted.
    int n = 0;
    for (const vp::DrawCommand& c : layer.commands().commands) {
        if (c.op == vp::DrawOp::POLYGON && !c.per_point_colors && c.color == color) ++n;
    }
    return n;
}

// How many textured polygons of that texture a layer recorded.
int textured_of(const vp::CanvasItem& layer, const vp::Texture* texture) {
    int n = 0;
    for (const vp::DrawCommand& c : layer.commands().commands) {
        // Textures are matched by pointer, so an equal image held in another texture object does
        // not count.
        if (c.op == vp::DrawOp::TEXTURED_POLYGON && c.texture.get() == texture) ++n;
    }
    return n;
}

// How many lines of that colour a layer recorded.
int lines_of(const vp::CanvasItem& layer, vp::Color color) {
    int n = 0;
    for (const vp::DrawCommand& c : layer.commands().commands) {
        // Unlike polygons_of, this compares red, green and blue only, so a line drawn with a
        // different alpha still counts.
        if (c.op == vp::DrawOp::POLYLINE && !c.per_point_colors && c.color.r == color.r &&
            c.color.g == color.g && c.color.b == color.b)
            ++n;
    }
    return n;
}

// The hero's body is drawn around the drawn anchor (breathing at rest moves it by a fraction of
// a unit).
void expect_body_at_anchor(const AdventureGame& g) {
    const vp::CommandList& list = g.picture().actors->commands();
    const vp::DrawCommand* body = nullptr;
    for (const vp::DrawCommand& c : list.commands) {
        // There is no break, so if several commands use the body texture the last one recorded is
        // measured.
        if (c.op == vp::DrawOp::TEXTURED_POLYGON && c.texture.get() == g.picture().body_texture)
            body = &c;
    }
    ASSERT_NE(body, nullptr);
    // The bounds start inverted, so the first point replaces both corners.
    vp::Vector2 lo{1e18, 1e18}, hi{-1e18, -1e18};
    // A command holds no points itself: first and count select its range in the point array shared
    // by the whole list.
    for (uint32_t i = body->first; i < body->first + body->count; ++i) {
        lo = {std::min(lo.x, list.points[i].x), std::min(lo.y, list.points[i].y)};
        hi = {std::max(hi.x, list.points[i].x), std::max(hi.y, list.points[i].y)};
    }
    // Stays zero when the body's section has no entry in the offsets, which places it at the
    // board's origin.
    vp::Vector2 offset;
    if (auto it = g.session().section_offsets().find(g.body().section());
        it != g.session().section_offsets().end()) {
        offset = it->second;
    }
    const AdventureLayout laid = g.layout();
    // Anchors are in eighths of a cell: with 40-unit cells, an anchor x of 12 lies 12 * (40 / 8) =
    // 60 units right of the section's left edge.
    const vp::Vector2 expected =
        laid.board_rect.position + offset + g.body().anchor() * (laid.cell_size / 8.0);
    EXPECT_NEAR((lo.x + hi.x) / 2, expected.x, 1.0);
    EXPECT_NEAR((lo.y + hi.y) / 2, expected.y, 1.0);
}

TEST(AdventurePainting, BoardRecordsAtStartsAndStepsActorsEveryFrame) {
    auto route = find_room_route(
        [](const SwipeResult& r) {
            // Such a swipe moves the hero, ends against something and neither kills, wins nor
            // leaves the section, so its motion has an impact and no pan.
            return r.changed && !r.dead && !r.complete && r.collision && r.crossings.empty();
        },
        1);
    ASSERT_TRUE(route);
    AdventureHarness h("paint_records");
    AdventureGame& g = *h.game;
    h.start_room(route->room);
    h.screenshot("room_start");
    int board = g.picture().board->record_count(), actors = g.picture().actors->record_count();
    h.step(5);
    EXPECT_EQ(g.picture().board->record_count(), board);
    EXPECT_EQ(g.picture().actors->record_count(), actors + 5);
    expect_body_at_anchor(g);

    // The last move is played straight from the room's start, which fits only a route of a single
    // move.
    h.move(route->moves.back());
    ASSERT_GE(g.motion().steps().size(), 2u);  // travel, then the impact
    h.step();                                  // the step that began is recorded once
    board = g.picture().board->record_count();
    int index = g.motion().index();
    bool mid_slide_shot = false;
    while (!g.motion().steps().empty()) {
        h.step();
        // That frame may have ended the move; with no current step left, the comparisons below
        // would not apply.
        if (g.motion().steps().empty()) break;
        if (g.motion().index() == index) {
            EXPECT_EQ(g.picture().board->record_count(), board)
                << "board re-recorded within a step";
            expect_body_at_anchor(g);
            // Index 0 is the travel. The flag limits the picture to one, and its check after the
            // loop proves that some frame fell inside the travel.
            if (!mid_slide_shot && g.motion().index() == 0) {
                h.screenshot("mid_slide");
                mid_slide_shot = true;
            }
        } else {
            EXPECT_EQ(g.picture().board->record_count(), board + 1)
                << "a new step records the board";
            // Both baselines move on together, so each later step is again allowed exactly one new
            // recording.
            board = g.picture().board->record_count();
            index = g.motion().index();
        }
    }
    EXPECT_TRUE(mid_slide_shot);
}

TEST(AdventurePainting, PanDrawsBothSectionsAndMovesTheWorld) {
    auto route = find_room_route([](const SwipeResult& r) { return !r.crossings.empty(); }, 3);
    ASSERT_TRUE(route);
    AdventureHarness h("paint_pan");
    AdventureGame& g = *h.game;
    h.start_room(route->room);
    // Plays all but the crossing move, each to rest before the next; a route of three plays moves
    // 0 and 1. Writing i + 1 < size also avoids unsigned wraparound on an empty route.
    for (size_t i = 0; i + 1 < route->moves.size(); ++i) {
        h.swipe_key(route->moves[i]);
        ASSERT_TRUE(h.wait_idle());
    }
    // At rest one section is on the board, hence one floor polygon; the pan below raises this to
    // two.
    EXPECT_EQ(textured_of(*g.picture().board, g.picture().floor_texture), 1);
    h.swipe_key(route->moves.back());
    // Stops at the pan or when the move runs out. Emptiness is tested first because the index is
    // only usable while steps remain.
    while (!g.motion().steps().empty() &&
           g.motion().steps()[size_t(g.motion().index())].kind != MotionStep::Kind::PAN) {
        h.step();
    }
    ASSERT_FALSE(g.motion().steps().empty());
    h.step(8);  // part way through the 0.28 s pan
    const MotionStep& pan = g.motion().steps()[size_t(g.motion().index())];
    ASSERT_EQ(pan.kind, MotionStep::Kind::PAN);
    EXPECT_EQ(g.session().section_offsets().size(), 2u);
    EXPECT_EQ(g.session().section_offsets().at(pan.next_section), pan.shift);
    EXPECT_EQ(textured_of(*g.picture().board, g.picture().floor_texture), 2);
    double p = std::min(1.0, g.motion().elapsed() / pan.duration);
    // Smoothstep easing, slow at both ends: p = 0.25 gives 0.0625 * 2.5 = 0.15625, and p = 0.5
    // gives 0.5.
    double e = p * p * (3 - 2 * p);
    EXPECT_GT(e, 0.0);
    EXPECT_LT(e, 1.0);
    // The world slides against the shift. The next section is drawn at +shift, so at e = 1 it
    // would stand exactly where the old one stood.
    EXPECT_NEAR(g.picture().world->position().x, -pan.shift.x * e, 1e-9);
    EXPECT_NEAR(g.picture().world->position().y, -pan.shift.y * e, 1e-9);
    // The helper ignores the world's position: the body is recorded in the world's own
    // coordinates, and the slide must not be added to it a second time.
    expect_body_at_anchor(g);
    h.screenshot("mid_pan");
    ASSERT_TRUE(h.wait_idle());
    // Once idle, the slide is undone and a single offset remains, with the body and the puzzle
    // agreeing on the section.
    EXPECT_EQ(g.picture().world->position(), vp::Vector2());
    EXPECT_EQ(g.session().section_offsets().size(), 1u);
    EXPECT_EQ(g.body().section(), g.session().puzzle().section);
}

TEST(AdventurePainting, PicturesOfRoomsAtOtherSizes) {
    {
        AdventureHarness h("paint_chamber", HarnessOptions::sized(1024, 768));
        h.start_room(0, true);
        h.screenshot("chamber_1024x768");
    }
    {
        // Walls, spikes and the exit must be told apart at a common laptop size.
        auto room = find_room([](const VellomarPuzzle& p, const RoomDefinition&) {
            return room_has_spike(p) && room_has_switch(p);
        });
        ASSERT_TRUE(room);
        AdventureHarness h("paint_spikes", HarnessOptions::sized(1280, 720));
        h.start_room(*room);
        h.screenshot("room_spikes_switch_1280x720");
        EXPECT_GT(polygons_of(*h.game->picture().board, AdventureArt::CORAL), 0);
        int exits = 0;
        for (const GateRecord& gate :
             h.game->session().puzzle().section_gates(h.game->body().section())) {
            // A negative target marks an exit, while 0 is an ordinary section. Two exits would
            // require four tinted lines, and none requires that no such line is drawn.
            exits += gate.to < 0 ? 1 : 0;
        }
        // Each exit's two lips carry the exit tint.
        EXPECT_EQ(lines_of(*h.game->picture().board, AdventureArt::GATE_EXIT_TINT), 2 * exits);
    }
    {
        AdventureHarness h("paint_room0", HarnessOptions::sized(1280, 720));
        h.start_room(0);
        h.screenshot("room_0");
    }
}

}  // namespace
}  // namespace vellomar::testing
