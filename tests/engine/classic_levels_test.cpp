// Checks the classic level table, loading by index, construction, and par with the Hard limit.
#include <gtest/gtest.h>

#include "engine/puzzle_logic.h"
#include "service_test_support.h"

namespace vellomar {
namespace {

// Runs the engine over the classic table and ties three sources together: the level entries, the
// solver's move counts and the pars in LEVEL_METADATA. The first test loads table entries by
// definition and solves them, while the later ones reach levels through load_level or the
// constructor. An index beyond either end is expected to clamp, and par is read by index instead
// of being worked out from the loaded map. The last test plays moves to show how Hard mode uses
// that par as its limit.
int table_size() {
    return static_cast<int>(VellomarPuzzle::LEVELS.size());
}

TEST(ClassicLevels, EveryEntryLoadsAndSolvesAtItsPar) {
    ASSERT_GE(table_size(), 1);
    ASSERT_LE(table_size(), CLASSIC_LEVEL_COUNT);
    EXPECT_EQ(&VellomarPuzzle::LEVELS, &classic_level_table());
    VellomarPuzzle puzzle;
    for (int i = 0; i < table_size(); ++i) {
        SCOPED_TRACE(i);
        const LevelDefinition& entry = VellomarPuzzle::LEVELS[i];
        // A refused definition leaves the previous level loaded, so going on after a failure would
        // solve the wrong level and compare it with this one's par.
        ASSERT_TRUE(puzzle.load_definition(entry, i)) << puzzle.load_error();
        const SolveResult solution = puzzle.solve();
        ASSERT_TRUE(solution.solved);
        EXPECT_EQ(solution.moves, VellomarPuzzle::level_par(i));
        // The listed forms are exactly those without which the level cannot be solved.
        std::vector<int> forced;
        // The loop order fixes the order requires_forms must list its forms in, because vector
        // equality compares position by position: tallest first, flattest last. The square form is
        // not tried, so an entry that listed it would fail.
        for (int f : {FORM_TALLER, FORM_TALL, FORM_FLAT, FORM_FLATTER})
            if (!puzzle.solve({f}).solved) forced.push_back(f);
        EXPECT_EQ(entry.requires_forms, forced);
        for (const SectionDefinition& section : entry.sections) {
            EXPECT_EQ(section.map.size(), 12u);
            for (const std::string& row : section.map) EXPECT_EQ(row.size(), 20u);
            EXPECT_EQ(section.gates.size(), 1u);
        }
    }
}

TEST(ClassicLevels, LoadLevelClampsAndKeepsHardMode) {
    const int last = table_size() - 1;
    struct Case {
        int requested;
        int loaded;
    };
    VellomarPuzzle puzzle;
    puzzle.hard_mode = true;
    // The expected index is computed from the table's size because the table may hold fewer
    // entries than CLASSIC_LEVEL_COUNT; 180 lies past the end either way. One engine takes all the
    // loads in turn, so Hard mode has to survive each of them.
    for (const Case c : {Case{-1, 0}, Case{-4, 0}, Case{0, 0}, Case{last, last}, Case{180, last},
                         Case{500, last}}) {
        SCOPED_TRACE(c.requested);
        puzzle.load_level(c.requested);
        EXPECT_EQ(puzzle.level_index, c.loaded);
        EXPECT_EQ(puzzle.par(), VellomarPuzzle::level_par(c.loaded));
        EXPECT_TRUE(puzzle.hard_mode);
        EXPECT_EQ(puzzle.moves, 0);
        EXPECT_EQ(puzzle.form, FORM_SQUARE);
        EXPECT_EQ(puzzle.section_count(),
                  static_cast<int>(VellomarPuzzle::LEVELS[c.loaded].sections.size()));
    }
}

TEST(ClassicLevels, ConstructionLoadsAClassicLevelAndCounts) {
    // The counter is shared by the whole process and other tests build engines too, so only the
    // difference from this starting value means anything.
    const int before = VellomarPuzzle::construction_count();
    const VellomarPuzzle plain;
    EXPECT_EQ(VellomarPuzzle::construction_count(), before + 1);
    EXPECT_EQ(plain.level_index, 0);
    EXPECT_FALSE(plain.hard_mode);
    EXPECT_EQ(plain.moves, 0);
    EXPECT_FALSE(plain.dead || plain.complete);

    // With fewer than six entries the constructor clamps 5 to the last one, and the expectation
    // clamps in the same way.
    const int five = std::min(5, table_size() - 1);
    const VellomarPuzzle hard(5, true);
    EXPECT_EQ(VellomarPuzzle::construction_count(), before + 2);
    EXPECT_EQ(hard.level_index, five);
    EXPECT_TRUE(hard.hard_mode);
    // Copies are not constructions of a new engine on a level.
    const VellomarPuzzle copy = hard;
    EXPECT_EQ(VellomarPuzzle::construction_count(), before + 2);
    EXPECT_EQ(copy.level_index, five);
}

TEST(ClassicLevels, ParAndHardLimitFollowTheLoadedIndex) {
    VellomarPuzzle puzzle;
    EXPECT_EQ(puzzle.par(), 3);
    EXPECT_EQ(puzzle.hard_limit(), 3);
    EXPECT_EQ(puzzle.level_name(), "First Slide");
    EXPECT_EQ(puzzle.teaching_text(), LEVEL_METADATA[0].teaching_text);
    // Comparing addresses shows that the accessor hands out the table's own row and not an equal
    // copy.
    EXPECT_EQ(&VellomarPuzzle::level_metadata(9), &LEVEL_METADATA[9]);
    EXPECT_EQ(&VellomarPuzzle::LEVEL_METADATA, &LEVEL_METADATA);

    // A loaded room answers with the classic row of its display index, whatever it holds; an
    // index outside the table is clamped rather than read past it.
    const LevelDefinition room =
        testing::one_section({"#####", "#S...", "#####"}, {{RIGHT, {1, 2}, -1}});
    struct Case {
        int display_index;
        int par;
        const char* name;
    };
    for (const Case c :
         {Case{7, 7, "Swap"}, Case{68, 9, "Crooked Corridor"}, Case{179, 16, "Frozen Chamber"},
          Case{180, 16, "Frozen Chamber"}, Case{-1, 3, "First Slide"}}) {
        SCOPED_TRACE(c.display_index);
        // The room is one short corridor, yet index 7 must still give par 7, so neither par nor
        // the Hard limit may come from solving the loaded map.
        ASSERT_TRUE(puzzle.load_definition(room, c.display_index));
        EXPECT_EQ(puzzle.par(), c.par);
        EXPECT_EQ(puzzle.hard_limit(), c.par);
        EXPECT_EQ(puzzle.level_name(), c.name);
    }
    for (int i = 0; i < CLASSIC_LEVEL_COUNT; ++i)
        EXPECT_EQ(VellomarPuzzle::level_par(i), LEVEL_METADATA[i].par);
}

TEST(ClassicLevels, HardModeOnLevelZeroEndsAtItsPar) {
    // Level 0's par is 3: a third move that stays in the level kills, one that leaves completes.
    VellomarPuzzle puzzle(0, true);
    const SolveResult solution = puzzle.solve();
    ASSERT_EQ(solution.moves, 3);
    // The third move both reaches the limit of 3 and leaves the level, so completion has to win
    // over the limit.
    for (IntVec d : solution.path) puzzle.swipe(d);
    EXPECT_TRUE(puzzle.complete);
    EXPECT_FALSE(puzzle.dead);

    puzzle.load_level(0);
    ASSERT_TRUE(puzzle.hard_mode);
    const std::vector<IntVec> wander = testing::wandering_moves(puzzle, 3);
    ASSERT_EQ(wander.size(), 3u);
    // Moves one and two stay below the limit of 3; each must change something, since the count
    // only reaches the limit through moves that do.
    ASSERT_TRUE(puzzle.swipe(wander[0]).changed);
    ASSERT_TRUE(puzzle.swipe(wander[1]).changed);
    EXPECT_FALSE(puzzle.dead);
    const SwipeResult third = puzzle.swipe(wander[2]);
    ASSERT_TRUE(third.changed);
    EXPECT_FALSE(third.complete);
    EXPECT_TRUE(third.dead);
    EXPECT_TRUE(third.hard_failed);
    EXPECT_TRUE(puzzle.dead);

    // The same three moves without Hard mode leave the body alive, which shows that the limit
    // killed it above and not something on the route.
    puzzle.hard_mode = false;
    puzzle.load_level(0);
    for (IntVec d : wander) puzzle.swipe(d);
    EXPECT_FALSE(puzzle.dead);
}

}  // namespace
}  // namespace vellomar
