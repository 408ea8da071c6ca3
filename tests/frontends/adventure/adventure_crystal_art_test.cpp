// Switch and door drawings on a bare canvas: settings and bursts, how door cells merge into runs
// (an L in two door orders), run frames, slivers, colours and runes.
#include "frontends/adventure/adventure_crystal_art.h"

#include <gtest/gtest.h>

#include "draw_recording.h"
#include "frontends/adventure/adventure_art.h"

namespace vellomar {
namespace {

using namespace vellomar::testing;
using platform::Canvas;
using Crystal = AdventureCrystalArt;
using Art = AdventureArt;

// Records what AdventureCrystalArt draws for hand-made switches and doors, then searches the
// command list by texture, colour and shape. Switches, doors, the mask and the pulses are tied
// together by one bit per group, 1 shifted left by the group's id: a set bit in the mask means a
// latched switch or an open door, and a pulse is keyed by the same bit. Records use grid units
// with cells of 8, and the draw helpers turn these into canvas positions through ORIGIN and UNIT.
DoorRecord door(int x, int y, int id, int w = 8, int h = 8) {
    return {{{x, y}, {w, h}}, id, 1 << id};
}

// A switch and a door with the same id get the same bit, so group 2 is 4 in both the mask and the
// pulses.
SwitchRecord switch_at(int x, int y, int id) {
    return {{{x, y}, {8, 8}}, id, 1 << id};
}

// A record at x = 8 is drawn at 100 + 8 * 6 = 148. The expected positions below are written out
// from this sum.
const Vector2 ORIGIN{100, 50};
constexpr double UNIT = 6.0;  // a 48-unit cell

// Everything the tests do not vary is fixed here, so two lists differ only through the records,
// the mask, the pulses and the two flags.
CommandList draw_switches(const std::vector<SwitchRecord>& s, int mask, const LightPulses& pulses,
                          bool reduced = false, bool contrast = false) {
    return record([&](Canvas& c) {
        Crystal::switches(c, s, ORIGIN, UNIT, mask, pulses, 3.0, reduced, contrast);
    });
}

CommandList draw_doors(const std::vector<DoorRecord>& d, int mask, const LightPulses& pulses,
                       bool reduced = false, bool contrast = false) {
    return record([&](Canvas& c) {
        Crystal::barriers(c, d, ORIGIN, UNIT, mask, pulses, 3.0, reduced, contrast);
    });
}

// The operation is checked along with the texture, so a command of another kind that happens to
// carry the same texture is not counted.
int textured_with(const CommandList& l, const platform::TextureRef& t) {
    int n = 0;
    for (const DrawCommand& c : l.commands) n += c.op == DrawOp::TEXTURED_POLYGON && c.texture == t;
    return n;
}

// The tests below recognise buds, seals and stones by comparing textures, which tells nothing
// apart if a load has given null.
TEST(AdventureCrystalArt, TexturesAndConstants) {
    EXPECT_NE(Crystal::BUD(), nullptr);
    EXPECT_NE(Crystal::SEAL(), nullptr);
    EXPECT_NE(Crystal::SOCKET_STONE(), nullptr);
    EXPECT_DOUBLE_EQ(Crystal::PULSE_DURATION, 0.55);
    EXPECT_EQ(Crystal::COLORS[3], Color::hex(0xe8ca84));
    EXPECT_EQ(Crystal::COLORS[7], Color::hex(0xd6bedf));
}

TEST(AdventureCrystalArt, SwitchStatesAndBursts) {
    const std::vector<SwitchRecord> one = {switch_at(8, 16, 2)};
    const Color tint = Crystal::COLORS[2];
    // Unlatched: the bud carries the mineral flag of the group's colour, unclamped.
    CommandList bud = draw_switches(one, 0, {});
    // Exactly one bud must exist, and the test stops otherwise, so the pointer set by the loop
    // below is not null when it is read.
    ASSERT_EQ(textured_with(bud, Crystal::BUD()), 1);
    const DrawCommand* bud_cmd = nullptr;
    for (const DrawCommand& c : bud.commands) {
        if (c.texture == Crystal::BUD()) bud_cmd = &c;
    }
    // The flag lifts red by 2, beyond the usual range of 0 to 1, so clamping the colour anywhere
    // on the way would wipe it out.
    EXPECT_TRUE(same_color(bud_cmd->color, {tint.r + 2, tint.g, tint.b, 1}));
    // Inset by 9 % of the 48-unit cell on each side.
    Rect2 placed = bounds(points_of(bud, *bud_cmd));
    // The switch at x = 8 starts at 148, and 9 % of 48 adds 4.32. The width keeps the other 82 %,
    // which is 39.36.
    EXPECT_NEAR(placed.position.x, 100 + 48 + 0.09 * 48, 1e-9);
    EXPECT_NEAR(placed.size.x, 0.82 * 48, 1e-9);

    // The glow is matched without its alpha, because the alpha is what changes during a burst. The
    // pointer leads into the list passed in, so that list has to outlive it.
    auto glow_of = [&](const CommandList& l) -> const DrawCommand* {
        for (const DrawCommand& c : l.commands) {
            if (c.op == DrawOp::POLYGON && same_rgb(c.color, tint)) return &c;
        }
        return nullptr;
    };
    // The burst starts at 0.32 of the cell, 15.36, with no opacity, yet it is already drawn. At
    // 0.275, half of the 0.55 duration, it has reached 0.63 of the cell, 30.24. At exactly 0.55 it
    // is gone.
    struct Case {
        const char* name;
        LightPulses pulses;
        bool reduced;
        bool burst;
        double alpha, radius;
    } cases[] = {
        {"no pulse", {}, false, false, 0, 0},
        {"pulse 0.275", {{4, 0.275}}, false, true, 0.075, 48 * 0.63},
        {"pulse 0.0", {{4, 0.0}}, false, true, 0.0, 48 * 0.32},
        {"pulse ended", {{4, 0.55}}, false, false, 0, 0},
        {"less motion", {{4, 0.275}}, true, false, 0, 0},
        {"other group's pulse", {{8, 0.1}}, false, false, 0, 0},
    };
    for (const Case& k : cases) {
        // Mask 4 is the bit of group 2, so the switch is latched in each row. The row keyed by 8
        // pulses group 3 and must leave this switch alone.
        CommandList l = draw_switches(one, 4, k.pulses, k.reduced);
        EXPECT_EQ(textured_with(l, Crystal::BUD()), 0) << k.name;
        // The empty setting: eight socket stones around a hole.
        EXPECT_EQ(textured_with(l, Crystal::SOCKET_STONE()), 8) << k.name;
        EXPECT_EQ(with_rgb(l, Crystal::HOLE).size(), 1u) << k.name;
        const DrawCommand* glow = glow_of(l);
        ASSERT_EQ(glow != nullptr, k.burst) << k.name;
        if (glow) {
            EXPECT_NEAR(glow->color.a, k.alpha, 1e-9) << k.name;
            // The bounds give the width across the whole glow, hence twice the radius.
            EXPECT_NEAR(bounds(points_of(l, *glow)).size.x, 2 * k.radius, 1e-9) << k.name;
        }
    }
}

// Doors join a run of the same group when the result is still a rectangle. In the row-first L, (0,
// 0) takes (8, 0) into a 16 x 8 run and (0, 8) is left alone; starting from (0, 8) gives an 8 x 16
// column instead. The column of three lists its middle cell last and must still end up as one run.
TEST(AdventureCrystalArt, DoorCellsMergeIntoRuns) {
    using Runs = std::vector<BarrierRun>;
    // These rectangles are in the records' grid units, not in canvas units.
    auto rect = [](int x, int y, int w, int h) { return IntRect{{x, y}, {w, h}}; };
    struct Case {
        const char* name;
        std::vector<DoorRecord> doors;
        Runs runs;
    } cases[] = {
        {"row of two", {door(0, 0, 1), door(8, 0, 1)}, {{rect(0, 0, 16, 8), 1, 2}}},
        {"column of three",
         {door(8, 0, 0), door(8, 16, 0), door(8, 8, 0)},
         {{rect(8, 0, 8, 24), 0, 1}}},
        {"2x2 block",
         {door(0, 0, 5), door(8, 0, 5), door(0, 8, 5), door(8, 8, 5)},
         {{rect(0, 0, 16, 16), 5, 32}}},
        {"two groups touching",
         {door(0, 0, 1), door(8, 0, 2)},
         {{rect(0, 0, 8, 8), 1, 2}, {rect(8, 0, 8, 8), 2, 4}}},
        // The L: which cell joins which follows the order of the doors.
        {"L, row first",
         {door(0, 0, 3), door(8, 0, 3), door(0, 8, 3)},
         {{rect(0, 0, 16, 8), 3, 8}, {rect(0, 8, 8, 8), 3, 8}}},
        {"L, column first",
         {door(0, 8, 3), door(0, 0, 3), door(8, 0, 3)},
         {{rect(0, 0, 8, 16), 3, 8}, {rect(8, 0, 8, 8), 3, 8}}},
        {"apart",
         {door(0, 0, 1), door(16, 0, 1)},
         {{rect(0, 0, 8, 8), 1, 2}, {rect(16, 0, 8, 8), 1, 2}}},
    };
    for (const Case& k : cases) {
        // The vectors are compared element by element, so the order of the runs counts as well as
        // their shapes.
        EXPECT_EQ(Crystal::_runs(k.doors), k.runs) << k.name;
        // One seal per run, two stone caps per run.
        CommandList l = draw_doors(k.doors, 0, {});
        EXPECT_EQ(textured_with(l, Crystal::SEAL()), int(k.runs.size())) << k.name;
        EXPECT_EQ(textured_with(l, Art::GATE_STONE()), 2 * int(k.runs.size())) << k.name;
    }
}

TEST(AdventureCrystalArt, RunFramesPlaceCapsStripsAndTextureAxis) {
    // The caps keep their drawing order, and the checks below rely on it: the first is the left or
    // top one, the second the right or bottom one.
    auto caps_of = [](const CommandList& l) {
        std::vector<Rect2> out;
        for (const DrawCommand& c : l.commands) {
            if (c.op == DrawOp::TEXTURED_POLYGON && c.texture == Art::GATE_STONE())
                out.push_back(bounds(points_of(l, c)));
        }
        return out;
    };
    auto light_strip = [](const CommandList& l) {
        for (const DrawCommand& c : l.commands) {
            if (c.op == DrawOp::POLYGON && same_rgb(c.color, Crystal::BEVEL_LIGHT))
                return bounds(points_of(l, c));
        }
        // With no strip in the list this empty rectangle is returned, and the size checks that
        // follow then fail.
        return Rect2{};
    };
    // A horizontal run of two: caps at its left and right ends, light strip along the top.
    CommandList row = draw_doors({door(0, 0, 1), door(8, 0, 1)}, 0, {});
    std::vector<Rect2> caps = caps_of(row);
    ASSERT_EQ(caps.size(), 2u);
    // The smaller limit wins: 0.16 of the 48 thickness is 7.68 and 0.12 of the 96 length is 11.52,
    // so the cap is 7.68.
    const double cap = std::min(0.16 * 48, 0.12 * 96);
    EXPECT_NEAR(caps[0].position.x, 100, 1e-9);
    EXPECT_NEAR(caps[0].size.x, cap, 1e-9);
    EXPECT_NEAR(caps[1].end().x, 100 + 96, 1e-9);
    EXPECT_NEAR(caps[0].size.y, 48, 1e-9);
    Rect2 strip = light_strip(row);
    EXPECT_NEAR(strip.position.y, 50, 1e-9);
    EXPECT_NEAR(strip.size.y, 0.1 * 48, 1e-9);
    EXPECT_NEAR(strip.size.x, 96, 1e-9);
    // The seal's texture runs along the run: v grows with x on a horizontal run.
    for (const DrawCommand& c : row.commands) {
        if (c.texture != Crystal::SEAL()) continue;
        // The run frame's (0, 1) is the run's right end on its top side.
        EXPECT_EQ(row.points[c.first + 3], (Vector2{196, 50}));
        EXPECT_EQ(row.uvs[c.first + 3], (Vector2{0, 1}));
    }
    // A 2x2 block is drawn as a vertical run: strip on the left, caps at top and bottom.
    CommandList block =
        draw_doors({door(0, 0, 5), door(8, 0, 5), door(0, 8, 5), door(8, 8, 5)}, 0, {});
    Rect2 left = light_strip(block);
    EXPECT_NEAR(left.position.x, 100, 1e-9);
    // The strip is a tenth of the run's thickness. For the block that is 96, which gives 9.6,
    // against 4.8 for the single row above.
    EXPECT_NEAR(left.size.x, 0.1 * 96, 1e-9);
    std::vector<Rect2> block_caps = caps_of(block);
    ASSERT_EQ(block_caps.size(), 2u);
    EXPECT_NEAR(block_caps[0].position.y, 50, 1e-9);
    EXPECT_NEAR(block_caps[1].end().y, 50 + 96, 1e-9);
}

// Mask 16 opens group 4, the group of both doors. The sliver starts at an alpha of 0.28, is at
// half of that by 0.12 and is gone at 0.24, well before a switch's burst ends.
TEST(AdventureCrystalArt, OpeningDoorsLeaveFadingSlivers) {
    const std::vector<DoorRecord> doors = {door(0, 0, 4), door(0, 8, 4)};
    struct Case {
        const char* name;
        LightPulses pulses;
        bool reduced;
        int slivers;
        double alpha;
    } cases[] = {
        {"pulse 0.12", {{16, 0.12}}, false, 2, 0.14}, {"pulse 0", {{16, 0.0}}, false, 2, 0.28},
        {"pulse 0.24", {{16, 0.24}}, false, 0, 0},    {"no pulse", {}, false, 0, 0},
        {"less motion", {{16, 0.12}}, true, 0, 0},
    };
    for (const Case& k : cases) {
        CommandList l = draw_doors(doors, 16, k.pulses, k.reduced);
        // This counts the whole list, so an open door may draw nothing besides its slivers: no
        // seal, no caps and no rune.
        ASSERT_EQ(int(l.commands.size()), k.slivers) << k.name;
        for (const DrawCommand& c : l.commands) {
            EXPECT_TRUE(same_rgb(c.color, Crystal::COLORS[4])) << k.name;
            EXPECT_NEAR(c.color.a, k.alpha, 1e-9) << k.name;
        }
    }
}

TEST(AdventureCrystalArt, GroupColoursAndRunes) {
    // Group 3 is sand and carries the two-step rune.
    CommandList l = draw_doors({door(0, 0, 3)}, 0, {});
    EXPECT_TRUE(same_color(Crystal::COLORS[3], Color::hex(0xe8ca84)));
    const Vector2 center = ORIGIN + Vector2{24, 24};
    const double size = 0.14 * 48;
    // The rune is built around the middle of the cell, (124, 74), with a size of 6.72. Its first
    // point is therefore 5.712 to the left and 5.712 below, at (118.288, 79.712).
    const std::vector<Vector2> steps = {
        center + Vector2{-0.85, 0.85} * size, center + Vector2{-0.85, 0} * size, center,
        center + Vector2{0, -0.85} * size, center + Vector2{0.85, -0.85} * size};
    int matches = 0;
    for (const DrawCommand& c : l.commands) {
        // Comparing the whole point list finds the rune without knowing where in the drawing it
        // comes.
        if (c.op == DrawOp::POLYLINE && points_of(l, c) == steps) {
            ++matches;
            EXPECT_TRUE(same_rgb(c.color, Art::lightened(Crystal::COLORS[3], 0.6)) ||
                        same_color(c.color, Crystal::RUNE_OUTLINE));
        }
    }
    EXPECT_EQ(matches, 2);  // the dark outline, then the colour
    // Under high contrast the runes on buds and seals are cream whatever the group.
    for (int id = 0; id < 8; ++id) {
        // With a mask of 0 the bud is still in its setting and the door is closed, so both have a
        // rune to draw.
        CommandList s = draw_switches({switch_at(0, 0, id)}, 0, {}, false, true);
        CommandList d = draw_doors({door(0, 0, id)}, 0, {}, false, true);
        EXPECT_FALSE(with_rgb(s, Crystal::CONTRAST_RUNE).empty()) << id;
        EXPECT_FALSE(with_rgb(d, Crystal::CONTRAST_RUNE).empty()) << id;
        // The lightened group colour is the one the rune has under normal contrast, as checked for
        // group 3 above, so none of it may be left.
        EXPECT_TRUE(with_rgb(d, Art::lightened(Crystal::COLORS[size_t(id)], 0.6)).empty()) << id;
    }
}

}  // namespace
}  // namespace vellomar
