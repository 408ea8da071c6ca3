// The world drawing kit: the noise values, the colour rules, rounded shapes, masonry details by
// seed and size, and pillar rows that slide without popping.
#include "frontends/classic/world_palette.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vellomar::classic {
namespace {

using platform::CommandList;
using platform::DrawOp;

TEST(WorldPalette, NoiseAndColourRules) {
    EXPECT_DOUBLE_EQ(hash01(0, 0, 0), 0.0);
    EXPECT_NEAR(hash01(1, 0, 0), 0.8769, 1e-4);
    EXPECT_NEAR(hash01(0, 1, 0), 0.2916, 1e-4);
    EXPECT_NEAR(hash01(0, 0, 1), 0.4327, 1e-4);
    for (int i = -50; i < 50; ++i) {
        const double v = hash01(i, 3 * i, 7);
        EXPECT_GE(v, 0.0);
        EXPECT_LT(v, 1.0);
    }
    const Color c{0.5, 0.2, 0.8, 0.4};
    const Color light = lightened(c, 0.5);
    EXPECT_NEAR(light.r, 0.75, 1e-12);
    EXPECT_NEAR(light.g, 0.6, 1e-12);
    EXPECT_DOUBLE_EQ(light.a, 0.4);
    const Color dark = darkened(c, 0.25);
    EXPECT_NEAR(dark.b, 0.6, 1e-12);
    EXPECT_DOUBLE_EQ(dark.a, 0.4);
    EXPECT_NEAR(mixed(c, Color{1, 1, 1, 1}, 0.5).a, 0.7, 1e-12);
    EXPECT_EQ(WorldPalette::GOLD, Color::hex(0xf0b84d));
    EXPECT_EQ(WorldPalette::HC_WALL_EDGE, Color::hex(0xe1edf3));
}

TEST(WorldPalette, RoundedRectanglesAndTheirFallbacks) {
    WorldBuffers buffers;
    CommandList list;
    Canvas canvas(list);
    paint_rounded_rect(canvas, buffers, {10, 20, 100, 40}, Color{1, 0, 0, 1}, 50.0);
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].count, 32u);
    // Radius held to 0.48 of the shorter side: corner arcs end 19.2 in from each edge.
    const Vector2& first = list.points[list.commands[0].first];
    EXPECT_NEAR(first.x, 10.0, 1e-9);
    EXPECT_NEAR(first.y, 20.0 + 19.2, 1e-9);
    const Vector2& eighth = list.points[list.commands[0].first + 7];
    EXPECT_NEAR(eighth.x, 10.0 + 19.2, 1e-9);
    EXPECT_NEAR(eighth.y, 20.0, 1e-9);

    list.clear();
    paint_rounded_rect(canvas, buffers, {0, 0, 1, 40}, Color{1, 0, 0, 1}, 10.0);
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].count, 4u) << "a plain rectangle";
    list.clear();
    paint_rounded_outline(canvas, buffers, {0, 0, 40, 20}, Color{1, 0, 0, 1}, 14.0, 2.0);
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].op, DrawOp::POLYLINE);
    EXPECT_TRUE(list.commands[0].closed);
    EXPECT_EQ(list.commands[0].count, 32u);
}

// Base: the stone and four edge lines; a crack adds three strokes, damp five circles, and the
// flecks three strokes on every stone of at least 40 on its shorter side.
TEST(WorldPalette, MasonryDetailsBySeedAndSize) {
    struct Row {
        int seed;
        double size;
        bool crack, damp, flecks;
    };
    const std::vector<Row> rows = {
        {9, 60, true, true, true},   {21, 60, true, true, true},  {0, 60, true, false, true},
        {1, 60, false, true, true},  {2, 60, false, false, true}, {9, 39, false, false, false},
        {3, 120, true, false, true},
    };
    WorldBuffers buffers;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.seed);
        CommandList list;
        Canvas canvas(list);
        paint_masonry_block(canvas, buffers, {0, 0, 2 * row.size, row.size}, Color::hex(0x354959),
                            row.seed);
        const size_t expected = 5 + (row.crack ? 3 : 0) + (row.damp ? 5 : 0) + (row.flecks ? 3 : 0);
        EXPECT_EQ(list.commands.size(), expected);
    }
    CommandList list;
    Canvas canvas(list);
    paint_masonry_block(canvas, buffers, {0, 0, 0, 50}, Color::hex(0x354959), 9);
    EXPECT_TRUE(list.commands.empty()) << "no area, nothing drawn";
}

TEST(WorldPalette, StonePlatesCarryPinsOnlyWhenLarge) {
    WorldBuffers buffers;
    CommandList small, large;
    Canvas a(small), b(large);
    paint_stone_plate(a, buffers, {0, 0, 50, 30}, Color::hex(0x334957), Color::hex(0x70838f));
    paint_stone_plate(b, buffers, {0, 0, 120, 60}, Color::hex(0x334957), Color::hex(0x70838f));
    EXPECT_EQ(small.commands.size(), 7u);
    EXPECT_EQ(large.commands.size(), 7u + 4 * 3 + 5);
    // The fill's opacity reaches every colour.
    CommandList faded;
    Canvas c(faded);
    paint_stone_plate(c, buffers, {0, 0, 50, 30}, Color::hex(0x334957).with_alpha(0.5),
                      Color::hex(0x70838f));
    EXPECT_NEAR(faded.commands[0].color.a, 0.24, 1e-12);
    EXPECT_NEAR(faded.commands[3].color.a, 0.5, 1e-12);
}

// Before the first wrap each row is where it always was; across any wrap (75 s for the near row,
// about 177 s for the far one) every pillar keeps its size and slides on by a frame's step.
TEST(WorldPalette, PillarRowsSlideWithoutPopping) {
    for (int row = 0; row < PillarRow::ROWS; ++row) {
        SCOPED_TRACE(row);
        const double s = PillarRow::spacing(row);
        // Before the first wrap: pillar i at left - spacing + 2.4 t (1 - 0.38 r) + i spacings.
        const double t0 = 40.0;
        const PillarRow::Drift d0 = PillarRow::drift(row, t0, false);
        for (int i = 0; i < 4; ++i) {
            const PillarRow::Pillar p = PillarRow::pillar(row, i, d0, -100.0);
            EXPECT_EQ(p.index, i);
            EXPECT_NEAR(p.x + 0.5 * p.width, -100.0 - s + 2.4 * t0 * (1 - 0.38 * row) + i * s,
                        1e-9);
            EXPECT_NEAR(p.height, 90 + hash01(i, row, 17) * (180 + 80 * row), 1e-9);
        }
        const double wrap = s / PillarRow::speed(row);
        for (double t : {75.0, wrap, 3 * wrap, 1000.0}) {
            SCOPED_TRACE(t);
            const double dt = 1.0 / 60.0;
            const PillarRow::Drift before = PillarRow::drift(row, t - dt, false);
            const PillarRow::Drift after = PillarRow::drift(row, t + dt, false);
            for (int slot = 0; slot < 10; ++slot) {
                const PillarRow::Pillar p = PillarRow::pillar(row, slot, before, 0.0);
                // The same pillar in the later frame, whichever slot it now fills.
                bool found = false;
                for (int other = 0; other < 11; ++other) {
                    const PillarRow::Pillar q = PillarRow::pillar(row, other, after, 0.0);
                    if (q.index != p.index) continue;
                    found = true;
                    EXPECT_NEAR(q.x - p.x, 2 * dt * PillarRow::speed(row), 1e-6);
                    EXPECT_DOUBLE_EQ(q.height, p.height);
                    EXPECT_DOUBLE_EQ(q.width, p.width);
                }
                if (slot > 0) {
                    EXPECT_TRUE(found) << slot;
                }
            }
        }
        EXPECT_EQ(PillarRow::drift(row, 500.0, true).offset, 0.0);
        EXPECT_EQ(PillarRow::drift(row, 500.0, true).wraps, 0);
    }
}

}  // namespace
}  // namespace vellomar::classic
