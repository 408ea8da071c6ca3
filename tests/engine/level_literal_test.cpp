// The built-in tables' literal entries convert to exactly the level records they spell.
#include "engine/level_literal.h"

#include <gtest/gtest.h>

#include "engine/puzzle_logic.h"

namespace vellomar {
namespace {

// A table held the way the built-in tables are: constant data at namespace scope, read at run time.
constexpr LevelLiteral TABLE[] = {
    {
        .requires_forms = {FORM_TALL, FORM_FLAT},
        .sections =
            {
                {
                    .map = {"#####", "#S..#", "#...#", "#####"},
                    .gates = {{.dir = RIGHT, .span = {1, 3}, .to = 1}},
                    .sticky_cells = {{0, 0}},
                    .switches = {{.cell = {2, 2}, .id = 3}},
                    .doors = {{.cell = {3, 1}, .id = 3}},
                },
                {
                    .map = {"#####", "....#", "....#", "#####"},
                    .gates = {{.dir = LEFT, .span = {1, 3}, .to = 0}, {.dir = UP, .span = {1, 2}}},
                },
            },
    },
    {
        .map = {"####", "#S.#", "#..#", "#..#"},
        .exit_dir = DOWN,
        .exit_cells = {1, 3},
    },
};

// Converts a constant table to LevelDefinition records and compares them field by field, then
// loads one of them to show that the engine accepts the result. The table's first entry spells out
// two linked sections, and its second uses the shorthand of one map with an exit.
TEST(LevelLiteral, ConvertsEveryFieldInOrder) {
    const std::vector<LevelDefinition> levels = to_definitions(TABLE);
    ASSERT_EQ(levels.size(), 2u);

    const LevelDefinition& two = levels[0];
    EXPECT_EQ(two.requires_forms, (std::vector<int>{FORM_TALL, FORM_FLAT}));
    ASSERT_EQ(two.sections.size(), 2u);
    const SectionDefinition& first = two.sections[0];
    // Equality covers the number of rows as well as their text, so an extra empty row at the end
    // would fail.
    EXPECT_EQ(first.map, (std::vector<std::string>{"#####", "#S..#", "#...#", "#####"}));
    ASSERT_EQ(first.gates.size(), 1u);
    EXPECT_EQ(first.gates[0].dir, RIGHT);
    EXPECT_EQ(first.gates[0].span, (IntVec{1, 3}));
    EXPECT_EQ(first.gates[0].to, 1);
    // The coated cell is (0, 0), the same as a zeroed value, so the conversion has to count it as
    // present and may not drop it for being zero.
    ASSERT_EQ(first.sticky_cells.size(), 1u);
    EXPECT_EQ(first.sticky_cells[0], (IntVec{0, 0}));
    ASSERT_EQ(first.switches.size(), 1u);
    EXPECT_EQ(first.switches[0].cell, (IntVec{2, 2}));
    EXPECT_EQ(first.switches[0].id, 3);
    ASSERT_EQ(first.doors.size(), 1u);
    EXPECT_EQ(first.doors[0].cell, (IntVec{3, 1}));
    const SectionDefinition& second = two.sections[1];
    ASSERT_EQ(second.gates.size(), 2u);
    EXPECT_EQ(second.gates[1].dir, UP);
    EXPECT_EQ(second.gates[1].to, -1) << "a gate without a target leaves the level";
    EXPECT_TRUE(second.sticky_cells.empty());
    // An entry fills either the sections or the top-level map; the conversion leaves the other one
    // empty and does not build a section from the shorthand itself.
    EXPECT_TRUE(two.map.empty());

    const LevelDefinition& shorthand = levels[1];
    EXPECT_TRUE(shorthand.sections.empty());
    EXPECT_EQ(shorthand.map.size(), 4u);
    EXPECT_EQ(shorthand.exit_dir, DOWN);
    EXPECT_EQ(shorthand.exit_cells, (IntVec{1, 3}));
}

TEST(LevelLiteral, ConvertedLevelsLoadAndPlay) {
    const std::vector<LevelDefinition> levels = to_definitions(TABLE);
    VellomarPuzzle engine;
    // The shorthand entry turns into a section only here, when the loader compiles it, which is
    // why the section count below is 1 although the definition holds none.
    ASSERT_TRUE(engine.load_definition(levels[1], 0)) << engine.load_error();
    EXPECT_EQ(engine.section_count(), 1);
    // The body starts in row 1 with open floor beneath it, so a swipe towards the exit edge must
    // register as a move.
    const SwipeResult result = engine.swipe(DOWN);
    EXPECT_TRUE(result.changed);
}

}  // namespace
}  // namespace vellomar
