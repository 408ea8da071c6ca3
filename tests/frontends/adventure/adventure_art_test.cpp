// The drawing kit's primitives on a bare canvas: radii, ray and moss thresholds, hearts, the hero's
// proportions, blinks and tint flags, gate sizes, slime geometry and wall smears.
#include "frontends/adventure/adventure_art.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "draw_recording.h"

namespace vellomar {
namespace {

using namespace vellomar::testing;
using platform::Canvas;
using platform::TextureRef;
using platform::Transform2D;
using platform::Vector2i;
using Art = AdventureArt;
constexpr double PI = std::numbers::pi;

TEST(AdventureArtColors, ArithmeticKeepsAlphaAndPaletteHoldsItsValues) {
    Color c{0.2, 0.4, 0.8, 0.5};
    EXPECT_TRUE(same_color(Art::lightened(c, 0.5), {0.6, 0.7, 0.9, 0.5}));
    EXPECT_TRUE(same_color(Art::darkened(c, 0.25), {0.15, 0.3, 0.6, 0.5}));
    EXPECT_TRUE(same_color(Art::at_alpha(c, 0.1), {0.2, 0.4, 0.8, 0.1}));
    EXPECT_EQ(Art::INK, Color::hex(0xf5efd8));
    EXPECT_EQ(Art::LIME, Color::hex(0xc5e75d));
    EXPECT_EQ(Art::BODY_FILL, Color::hex(0xc3e858));
    EXPECT_EQ(Art::GATE_EXIT_TINT, Color::hex(0xffdc8b));
    EXPECT_EQ(Art::GATE_INNER_TINT, Color::hex(0xa6dcd3));
}

TEST(AdventureArtPrimitives, RoundRectCapsAndRoundsItsCornerRadius) {
    struct Case {
        Rect2 rect;
        double asked, drawn;
    } cases[] = {
        {{0, 0, 100, 10}, 12, 5},   // half the shorter side
        {{0, 0, 100, 40}, 12, 12},  // as asked
        {{0, 0, 100, 40}, 7.4, 7},  // rounded to a whole number
        {{0, 0, 7, 30}, 12, 4},     // 3.5 rounds up
    };
    for (const Case& k : cases) {
        CommandList got =
            record([&](Canvas& c) { Art::round_rect(c, k.rect, Art::GOLD, k.asked); });
        CommandList want =
            record([&](Canvas& c) { c.draw_rounded_rect(k.rect, k.drawn, Art::GOLD); });
        EXPECT_TRUE(lists_equal(got, want)) << k.rect.size.x << "x" << k.rect.size.y;
    }
    EXPECT_TRUE(record([](Canvas& c) { Art::round_rect(c, {0, 0, 0, 10}, Art::GOLD); }).empty());
}

TEST(AdventureArtPrimitives, FixedVertexCountsAndStarRays) {
    CommandList e = record([](Canvas& c) { Art::ellipse(c, {10, 10}, {4, 2}, Art::INK); });
    ASSERT_EQ(e.commands.size(), 1u);
    EXPECT_EQ(e.commands[0].count, 24u);

    struct Case {
        double radius;
        size_t commands;
    } cases[] = {{11.9, 1}, {12.0, 6}, {30.0, 6}};
    for (const Case& k : cases) {
        CommandList s = record([&](Canvas& c) { Art::star(c, {50, 50}, k.radius, Art::GOLD); });
        ASSERT_EQ(s.commands.size(), k.commands) << k.radius;
        EXPECT_EQ(s.commands[0].count, 10u);
        EXPECT_TRUE(s.commands[0].per_point_colors);
        // The point straight up takes the lightest tone, the lowest points are darkest.
        std::vector<Color> cols = colors_of(s, s.commands[0]);
        EXPECT_TRUE(same_color(cols[0], Art::lightened(Art::GOLD, 0.22)));
        for (size_t i = 1; i < s.commands.size(); ++i) {
            EXPECT_EQ(s.commands[i].op, DrawOp::POLYLINE);
            EXPECT_DOUBLE_EQ(s.commands[i].color.a, 0.28);
        }
    }

    CommandList sticky = record([](Canvas& c) { Art::sticky_wall(c, {0, 0, 48, 48}); });
    // The band is the 17 upper samples and the 17 lower ones; its two edges are 17-point lines.
    ASSERT_GE(sticky.commands.size(), 4u);
    EXPECT_EQ(sticky.commands[1].count, 34u);
    EXPECT_EQ(sticky.commands[2].count, 17u);
    EXPECT_EQ(sticky.commands[3].count, 17u);
}

TEST(AdventureArtPrimitives, ArcsHaveOneMorePointThanSegments) {
    // The undo icon's arc is 24 segments; the lock's shackle 16.
    CommandList undo = record([](Canvas& c) { Art::icon(c, "undo", {0, 0}, Art::INK); });
    ASSERT_EQ(undo.commands.size(), 2u);
    EXPECT_EQ(undo.commands[0].count, 25u);
    EXPECT_DOUBLE_EQ(undo.commands[0].width, 3.2);
    CommandList lock = record([](Canvas& c) { Art::icon(c, "lock", {0, 0}, Art::INK, 2.0); });
    ASSERT_EQ(lock.commands.size(), 2u);
    EXPECT_EQ(lock.commands[1].count, 17u);
    EXPECT_DOUBLE_EQ(lock.commands[1].width, 6.4);
    EXPECT_TRUE(record([](Canvas& c) { Art::icon(c, "sparkle", {0, 0}, Art::INK); }).empty());
}

TEST(AdventureArtHeart, FillsFromTheBottomGlintsWhenFullAndPulsesWhileCharging) {
    const Vector2 center{100, 100};
    const double radius = 40;
    CommandList half = record([&](Canvas& c) { Art::heart(c, center, radius, 0.5); });
    // Empty heart, at least one filled piece, outline.
    ASSERT_GE(half.commands.size(), 3u);
    EXPECT_EQ(half.commands[0].count, 64u);
    for (size_t i = 1; i + 1 < half.commands.size(); ++i) {
        for (const Vector2& p : points_of(half, half.commands[i])) EXPECT_GE(p.y, center.y - 1e-9);
    }
    EXPECT_DOUBLE_EQ(half.commands.back().color.a, 0.5);

    CommandList full = record([&](Canvas& c) { Art::heart(c, center, radius, 1.0); });
    ASSERT_EQ(full.commands.size(), 4u);  // empty, fill, outline, glint
    EXPECT_EQ(full.commands[3].count, 13u);
    EXPECT_DOUBLE_EQ(full.commands[2].color.a, 0.75);

    CommandList none = record([&](Canvas& c) { Art::heart(c, center, radius, 0.0); });
    EXPECT_EQ(none.commands.size(), 2u);

    // While charging the outline's alpha swings between 0.47 and 0.83.
    struct Case {
        double time, alpha;
    } cases[] = {{PI / 5, 0.83}, {3 * PI / 5, 0.47}, {0.0, 0.65}};
    for (const Case& k : cases) {
        CommandList ch =
            record([&](Canvas& c) { Art::heart(c, center, radius, 0.3, true, k.time); });
        EXPECT_NEAR(ch.commands.back().color.a, k.alpha, 1e-9) << k.time;
    }
}

// The parts of a jelly drawing, found by their colours.
struct JellyParts {
    int cheeks = 0, eye_whites = 0, closed_eyes = 0, mouths = 0, smiles = 0;
    Rect2 first_eye;
};

JellyParts parts_of(const CommandList& list) {
    JellyParts p;
    for (const DrawCommand& c : list.commands) {
        if (same_rgb(c.color, Art::CHEEK)) ++p.cheeks;
        if (same_rgb(c.color, Art::EYE_WHITE)) {
            if (p.eye_whites++ == 0) p.first_eye = bounds(points_of(list, c));
        }
        if (same_rgb(c.color, Art::MOUTH)) ++p.mouths;
        if (same_rgb(c.color, Art::FACE_LINE) && c.op == DrawOp::POLYLINE) {
            (c.count == 13 ? p.closed_eyes : p.smiles) += 1;
        }
    }
    return p;
}

TEST(AdventureArtJelly, ProportionsDecideTheFace) {
    // 10 x 27 is exactly 2.7: neither tall nor flat, so it has cheeks.
    JellyParts square = parts_of(record([](Canvas& c) {
        Art::jelly(c, {0, 0, 10, 27}, nullptr, 0);
    }));
    EXPECT_EQ(square.cheeks, 2);
    EXPECT_EQ(square.smiles, 1);
    // 10 x 28 is tall: face at 30 % of the height, no cheeks, eye radius clamped from below at 1.6.
    JellyParts tall = parts_of(record([](Canvas& c) {
        Art::jelly(c, {0, 0, 10, 28}, nullptr, 0);
    }));
    EXPECT_EQ(tall.cheeks, 0);
    EXPECT_NEAR(tall.first_eye.center().y, 0.3 * 28, 1e-9);
    EXPECT_NEAR(tall.first_eye.size.x, 2 * 2.3, 1e-9);
    JellyParts thin = parts_of(record([](Canvas& c) { Art::jelly(c, {0, 0, 4, 60}, nullptr, 0); }));
    EXPECT_NEAR(thin.first_eye.size.x, 2 * 1.6, 1e-9);
    // A flat body has no mouth; its open eyes are 0.86 as high as wide.
    JellyParts flat = parts_of(record([](Canvas& c) {
        Art::jelly(c, {0, 0, 90, 20}, nullptr, 0);
    }));
    EXPECT_EQ(flat.mouths + flat.smiles, 0);
    EXPECT_EQ(flat.cheeks, 0);
    EXPECT_NEAR(flat.first_eye.size.y / flat.first_eye.size.x, 0.86, 1e-9);
}

TEST(AdventureArtJelly, BlinksAndMoods) {
    struct Case {
        double time;
        const char* mood;
        bool closed;
        int open_mouths;
    } cases[] = {
        {3.45, "idle", true, 0},  {3.6, "idle", false, 0},       {0.0, "idle", false, 0},
        {8.15, "idle", true, 0},  {3.45, "surprised", false, 1}, {1.0, "happy", true, 1},
        {1.0, "squish", true, 0},
    };
    for (const Case& k : cases) {
        JellyParts p = parts_of(record([&](Canvas& c) {
            Art::jelly(c, {0, 0, 60, 60}, nullptr, k.time, k.mood);
        }));
        EXPECT_EQ(p.closed_eyes, k.closed ? 2 : 0) << k.mood << " at " << k.time;
        EXPECT_EQ(p.eye_whites, k.closed ? 0 : 2) << k.mood << " at " << k.time;
        EXPECT_EQ(p.mouths, k.open_mouths) << k.mood;
        EXPECT_EQ(p.smiles, k.open_mouths ? 0 : 1) << k.mood;
    }
}

TEST(AdventureArtJelly, TintReachesTheTextureAsTheHeroFlag) {
    auto texture = std::make_shared<platform::Texture>(platform::Image(4, 4, 0xffffffff));
    struct Case {
        Color tint;
        Color modulate;
    } cases[] = {
        {{0.5, 0.6, 0.7, 1}, {0.5, 0.6, 2.7, 0.8}},
        {{1, 1, 1, 1}, {1, 1, 1, 0.8}},
    };
    for (const Case& k : cases) {
        CommandList l = record([&](Canvas& c) {
            Art::jelly(c, {0, 0, 40, 40}, texture, 0, "idle", {}, 0.8, 0, k.tint);
        });
        ASSERT_EQ(l.commands[0].op, DrawOp::TEXTURED_POLYGON);
        EXPECT_EQ(l.commands[0].texture, texture);
        EXPECT_TRUE(same_color(l.commands[0].color, k.modulate));
    }
    // Without a texture the tint fills the body directly, within 0..1.
    Color tint{0.5, 0.6, 0.7, 1};
    CommandList plain = record([&](Canvas& c) {
        Art::jelly(c, {0, 0, 40, 40}, nullptr, 0, "idle", {}, 1, 0, tint);
    });
    EXPECT_TRUE(same_color(plain.commands[1].color, tint));
    CommandList white = record([&](Canvas& c) { Art::jelly(c, {0, 0, 40, 40}, nullptr, 0); });
    EXPECT_TRUE(same_color(white.commands[1].color, Art::BODY_FILL));
    // Nothing for a rectangle without area, as a tiny window can ask for.
    EXPECT_TRUE(record([](Canvas& c) { Art::jelly(c, {0, 0, 0, 0}, nullptr, 1); }).empty());
}

TEST(AdventureArtRoom, GateDepthAndTrimFollowTheCell) {
    EXPECT_TRUE(record([](Canvas& c) { Art::gate(c, {0, 0}, {1, 0}, 0.0, true); }).empty());
    struct Case {
        double cell, depth, trim;
    } cases[] = {{200, 28, 16}, {5, 4, 3}, {48, 19.2, 10.56}};
    for (const Case& k : cases) {
        // A right-edge gate at the origin, opening 100 long: the jamb stones span the depth in x
        // and reach the trim beyond the opening's ends in y.
        CommandList l = record([&](Canvas& c) {
            Art::gate(c, {0, 0}, {1, 0}, 100, false, k.cell);
        });
        ASSERT_GE(l.commands.size(), 3u);
        Rect2 jamb = bounds(points_of(l, l.commands[2]));
        EXPECT_NEAR(jamb.size.x, k.depth, 1e-9) << k.cell;
        EXPECT_NEAR(jamb.position.y, -50 - k.trim, 1e-9) << k.cell;
    }
    // An inner gate has no gold inlays.
    CommandList inner = record([](Canvas& c) { Art::gate(c, {0, 0}, {0, 1}, 96, false); });
    CommandList exit = record([](Canvas& c) { Art::gate(c, {0, 0}, {0, 1}, 96, true); });
    EXPECT_TRUE(with_rgb(inner, Art::GOLD).empty());
    EXPECT_EQ(with_rgb(exit, Art::GOLD).size(), 2u);
    EXPECT_EQ(with_rgb(exit, Art::GATE_EXIT_TINT).size(), 2u);
    EXPECT_EQ(with_rgb(inner, Art::GATE_INNER_TINT).size(), 2u);
}

TEST(AdventureArtRoom, SpikeSymbolsAndStoneTones) {
    const Rect2 cell{0, 0, 48, 48};
    CommandList unknown = record([&](Canvas& c) { Art::spike(c, cell, 'x'); });
    EXPECT_TRUE(lists_equal(unknown, record([&](Canvas& c) { Art::spike(c, cell, '^'); })));
    EXPECT_FALSE(lists_equal(unknown, record([&](Canvas& c) { Art::spike(c, cell, 'v'); })));

    struct Case {
        int seed;
        bool moss;
        double tone;
    } cases[] = {{7, true, 6 / 110.0},
                 {8, true, 10 / 110.0},
                 {9, false, 3 / 110.0},
                 {-3, false, 10 / 110.0},
                 {0, true, 0.0}};
    for (const Case& k : cases) {
        CommandList l = record([&](Canvas& c) {
            Art::stone(c, cell, nullptr, k.seed, {true, true, true, true});
        });
        EXPECT_TRUE(same_color(l.commands[0].color, Art::lightened(Art::STONE_BASE, k.tone)))
            << k.seed;
        EXPECT_EQ(with_rgb(l, Art::MOSS).size(), k.moss ? 3u : 0u) << k.seed;
    }
    // Moss grows only on an exposed top.
    CommandList covered = record([&](Canvas& c) {
        Art::stone(c, cell, nullptr, 7, {false, true, true, true});
    });
    EXPECT_TRUE(with_rgb(covered, Art::MOSS).empty());
}

// Slime -------------------------------------------------------------------------------------------

Rect2 inset_of(const Rect2& r) {
    return {r.position.x + 0.2, r.position.y + 0.2, r.size.x - 2 * 0.2, r.size.y - 2 * 0.2};
}

TEST(AdventureArtSlime, DripsKeepToTheInsetAndRegionsKeepSupportOrder) {
    // Seed 0 puts the first drip's start straight in from the point: on a floor below the body
    // (moving down) it lies at point.x, on a wall to the right (moving right) at point.y.
    const Rect2 floor_cell{0, 8, 8, 8};
    const Rect2 floor_inset = inset_of(floor_cell);
    {
        Vector2 on_right_edge{floor_inset.end().x, 8};
        auto regions = Art::slime_geometry(on_right_edge, {0, 1}, 8, {{floor_cell, 0}}, 0);
        ASSERT_EQ(regions.size(), 1u);
        // The start on the inset's right edge is dropped, the second falls outside; the third
        // stays.
        ASSERT_EQ(regions[0].drips.size(), 1u);
        EXPECT_DOUBLE_EQ(regions[0].drips[0].delay, 0.3);
        auto inside =
            Art::slime_geometry(on_right_edge - Vector2{0.5, 0}, {0, 1}, 8, {{floor_cell, 0}}, 0);
        ASSERT_EQ(inside[0].drips.size(), 2u);
        EXPECT_DOUBLE_EQ(inside[0].drips[0].delay, 0.0);
    }
    const Rect2 wall_cell{8, 0, 8, 8};
    const Rect2 wall_inset = inset_of(wall_cell);
    {
        auto on_bottom =
            Art::slime_geometry({8, wall_inset.end().y}, {1, 0}, 8, {{wall_cell, 0}}, 0);
        ASSERT_EQ(on_bottom.size(), 1u);
        for (const SlimeDrip& d : on_bottom[0].drips) EXPECT_NE(d.delay, 0.0);
        // Just above the bottom edge the first drip would fall 0.5 but stops on the edge.
        auto near_bottom =
            Art::slime_geometry({8, wall_inset.end().y - 0.3}, {1, 0}, 8, {{wall_cell, 0}}, 0);
        ASSERT_FALSE(near_bottom[0].drips.empty());
        EXPECT_DOUBLE_EQ(near_bottom[0].drips[0].delay, 0.0);
        EXPECT_DOUBLE_EQ(near_bottom[0].drips[0].to.y, wall_inset.end().y);
        EXPECT_DOUBLE_EQ(near_bottom[0].drips[0].to.x, near_bottom[0].drips[0].from.x);
    }
    // A body 16 tall against two stacked wall cells and a door beside them: regions come back in
    // the order of the supports, and a support the blob does not reach gives none.
    std::vector<SlimeSupport> supports = {
        {{16, 0, 8, 8}, 0}, {{16, 8, 8, 8}, 4}, {{40, 40, 8, 8}, 2}};
    auto regions = Art::slime_geometry({16, 8}, {1, 0}, 16, supports, 3);
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(regions[0].bit, 0);
    EXPECT_EQ(regions[1].bit, 4);
    std::swap(supports[0], supports[1]);
    auto swapped = Art::slime_geometry({16, 8}, {1, 0}, 16, supports, 3);
    ASSERT_EQ(swapped.size(), 2u);
    EXPECT_EQ(swapped[0].bit, 4);
    EXPECT_EQ(swapped[1].bit, 0);
    for (const auto& r : regions) {
        ASSERT_FALSE(r.patches.empty());
        for (const auto& patch : r.patches) {
            for (const Vector2& p : patch) EXPECT_GE(p.x, 16 - 1e-9);
        }
    }
}

TEST(AdventureArtSlime, WallSmearFollowsTheMaskAndRestoresTheTransform) {
    WallSmear smear;
    smear.tint = Art::LIME;
    smear.geometry =
        Art::slime_geometry({16, 8}, {1, 0}, 16, {{{16, 0, 8, 8}, 0}, {{16, 8, 8, 8}, 4}}, 1);
    ASSERT_EQ(smear.geometry.size(), 2u);
    auto draw = [&](int mask, bool reduced, double age) {
        smear.age = age;
        return record([&](Canvas& c) {
            c.set_transform(Transform2D::translation({5, 7}));
            Art::wall_slime(c, smear, {100, 50}, 6.0, mask, reduced);
        });
    };
    CommandList closed = draw(0, false, 1.0);
    CommandList open = draw(4, false, 1.0);
    CommandList other = draw(2, false, 1.0);
    EXPECT_GT(closed.commands.size(), open.commands.size());
    EXPECT_TRUE(lists_equal(closed, other));
    // Transform: ours first, the one found restored last.
    ASSERT_GE(closed.commands.size(), 3u);
    EXPECT_EQ(closed.commands[1].op, DrawOp::SET_TRANSFORM);
    EXPECT_EQ(closed.commands[1].transform, Transform2D::translation({5, 7}) *
                                                Transform2D::translation({100, 50}) *
                                                Transform2D::scaling({6, 6}));
    EXPECT_EQ(closed.commands.back().op, DrawOp::SET_TRANSFORM);
    EXPECT_EQ(closed.commands.back().transform, Transform2D::translation({5, 7}));
    // Under less motion the drips are at full length from age 0; otherwise they start short.
    auto drip_ends = [](const CommandList& l) {
        std::vector<Vector2> ends;
        for (const DrawCommand& c : l.commands) {
            if (c.op == DrawOp::POLYLINE && c.count == 2 && c.width == 0.22)
                ends.push_back(l.points[c.first + 1]);
        }
        return ends;
    };
    std::vector<Vector2> want;
    for (const auto& r : smear.geometry) {
        for (const auto& d : r.drips) want.push_back(d.to);
    }
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(drip_ends(draw(0, true, 0.0)), want);
    EXPECT_TRUE(drip_ends(draw(0, false, 0.0)).empty());
    // Drying: the stain's alpha falls from 0.67 toward 0.24.
    auto stain_alpha = [&](double age) {
        CommandList l = draw(0, false, age);
        return l.commands[1 + 1].color.a;
    };
    EXPECT_NEAR(stain_alpha(0.0), 0.67, 1e-9);
    EXPECT_NEAR(stain_alpha(30.0), 0.24 + 0.43 * std::exp(-6.0), 1e-9);
}

TEST(AdventureArtDeterminism, TheSameArgumentsRecordTheSameList) {
    auto sheet = [](Canvas& c) {
        Art::relic_panel(c, {0, 0, 200, 90});
        Art::jelly(c, {10, 10, 50, 50}, nullptr, 2.2, "idle", {0.4, -0.2}, 0.9, 0.3);
        Art::splash(c, {100, 100}, Vector2i{0, 1}, 0.2, 1.0);
        Art::sticky_wall(c, {0, 0, 48, 48});
        Art::heart(c, {60, 60}, 20, 0.4);
        Art::gate(c, {300, 0}, {0, -1}, 96, true);
        Art::arrow(c, {0, 0}, {1, 0}, Art::GOLD, 22);
    };
    EXPECT_TRUE(lists_equal(record(sheet), record(sheet)));
    // A splash past its life draws nothing; a zero-energy splash only its smear.
    EXPECT_TRUE(record([](Canvas& c) { Art::splash(c, {0, 0}, Vector2i{1, 0}, 0.58, 1); }).empty());
    EXPECT_EQ(record([](Canvas& c) {
                  Art::splash(c, {0, 0}, Vector2i{1, 0}, 0.1, 0);
              }).commands.size(),
              2u);
}

TEST(AdventureArtTextures, TheKitsTexturesLoad) {
    EXPECT_NE(Art::GATE_STONE(), nullptr);
    EXPECT_NE(Art::PANEL_PAINT(), nullptr);
}

}  // namespace
}  // namespace vellomar
