// Checks the breadth-first solver: shortest paths, their tie-break, forbidden forms and purity.
#include <gtest/gtest.h>

#include "engine/puzzle_logic.h"
#include "service_test_support.h"

namespace vellomar {
namespace {

using testing::one_section;
using testing::path_text;

// Both up-then-left and right-then-up leave this room; nothing leaves it in one swipe.
LevelDefinition two_exit_room() {
    return one_section(
        {"#####.#", "......#", "#.....#", "#..S..#", "#.....#", "#.....#", "#######"},
        {{LEFT, {1, 2}, -1}, {UP, {5, 6}, -1}});
}

// A corridor one cell high: the square body slides straight out to the right, and nothing in it
// can change form (a swipe against a wall right beside the body is no move).
LevelDefinition corridor() {
    return one_section({"#####", "#S...", "#####"}, {{RIGHT, {1, 2}, -1}});
}

// A flatter body sliding right lands in screen 1 squeezed to flat (a wall in its row, three cells
// in), slides on and hits that wall, and rests square below the exit.
LevelDefinition squeeze_corridor() {
    LevelDefinition level;
    level.sections.push_back({{"######", "S.....", "######"}, {{RIGHT, {1, 2}, 1}}});
    level.sections.push_back({{"##.###", "...#..", "######"}, {{UP, {2, 3}, -1}}});
    return level;
}

// Spikes at the end of the top corridor; the way out is down and then right.
LevelDefinition spike_room() {
    return one_section({"######", "#S..^#", "#.####", "#....."}, {{RIGHT, {3, 4}, -1}});
}

TEST(PuzzleSolver, ShortestPathsAndTieBreak) {
    struct Case {
        const char* name;
        LevelDefinition level;
        const char* path;
    };
    const Case cases[] = {
        {"one swipe out", corridor(), "R"},
        // Up-then-left and right-then-up are both shortest; up comes first in direction order.
        {"tie goes to the earlier direction", two_exit_room(), "UL"},
        {"around the spikes", spike_room(), "DR"},
        {"through a gate", squeeze_corridor(), "RU"},
    };
    VellomarPuzzle puzzle;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(puzzle.load_definition(c.level)) << puzzle.load_error();
        const SolveResult result = puzzle.solve();
        EXPECT_TRUE(result.solved);
        EXPECT_EQ(path_text(result.path), c.path);
        EXPECT_EQ(result.moves, static_cast<int>(result.path.size()));
    }
    // The other shortest route of the tie really is one.
    ASSERT_TRUE(puzzle.load_definition(two_exit_room()));
    EXPECT_TRUE(puzzle.swipe(RIGHT).changed);
    EXPECT_TRUE(puzzle.swipe(UP).complete);
}

TEST(PuzzleSolver, MatchesThePlainSearchOnDrawnLevels) {
    // The queue keeps parent links instead of copied paths; the answers must not change.
    VellomarPuzzle puzzle;
    int compared = 0;
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        const int sections = 1 + static_cast<int>(seed % 3);
        if (!puzzle.load_definition(
                testing::draw_level(seed, sections, static_cast<int>(seed % 4))))
            continue;
        const testing::StartPosition start = testing::start_of(puzzle);
        for (const std::vector<int>& forbidden :
             {std::vector<int>{}, std::vector<int>{FORM_TALL}, std::vector<int>{FORM_FLAT}}) {
            SCOPED_TRACE(seed);
            EXPECT_EQ(puzzle.solve(forbidden),
                      testing::reference_solve(puzzle, start.section, start.anchor, FORM_SQUARE, 0,
                                               forbidden));
        }
        ++compared;
    }
    EXPECT_GT(compared, 40);
}

TEST(PuzzleSolver, SolveCurrentOnFinishedAndDeadAttempts) {
    const std::vector<int> every_form(FORMS.begin(), FORMS.end());
    VellomarPuzzle puzzle;
    ASSERT_TRUE(puzzle.load_definition(corridor()));
    ASSERT_TRUE(puzzle.swipe(RIGHT).complete);
    EXPECT_EQ(puzzle.solve_current(), (SolveResult{true, 0, {}}));
    EXPECT_EQ(puzzle.solve_current(every_form), (SolveResult{true, 0, {}}));
    // solve() still answers from the level's start.
    EXPECT_EQ(path_text(puzzle.solve().path), "R");

    ASSERT_TRUE(puzzle.load_definition(spike_room()));
    ASSERT_TRUE(puzzle.swipe(RIGHT).dead);
    EXPECT_EQ(puzzle.solve_current(), SolveResult{});
    EXPECT_EQ(puzzle.solve_current().moves, -1);
    EXPECT_EQ(path_text(puzzle.solve().path), "DR");
}

TEST(PuzzleSolver, SolveCurrentSearchesFromThePlayState) {
    VellomarPuzzle puzzle;
    ASSERT_TRUE(puzzle.load_definition(spike_room()));
    ASSERT_TRUE(puzzle.swipe(DOWN).changed);
    EXPECT_EQ(path_text(puzzle.solve_current().path), "R");
    EXPECT_EQ(puzzle.solve_current(), puzzle._solve_from(puzzle.section, puzzle.anchor, puzzle.form,
                                                         {}, puzzle.switch_mask));
    // There is no "live mask" value: a negative mask is no state the rules reach.
    EXPECT_FALSE(puzzle._solve_from(puzzle.section, puzzle.anchor, puzzle.form, {}, -1).solved);
}

TEST(PuzzleSolver, ForbiddenFormsTestOnlyTheFormASwipeEndsIn) {
    VellomarPuzzle puzzle;
    struct Case {
        const char* name;
        LevelDefinition level;
        std::vector<int> forbidden;
        bool solved;
    };
    const Case cases[] = {
        // The only way out ends square, and a completing swipe is tested like any other.
        {"completing swipe in a listed form", corridor(), {FORM_SQUARE}, false},
        {"unlisted forms are free", corridor(), {FORM_TALL, FORM_FLAT}, true},
        {"every form listed", two_exit_room(), {-2, -1, 0, 1, 2}, false},
        {"entries outside the scale never match", corridor(), {-3, 3, 7}, true},
        // The start's own square form is listed, but the swipes from it end in other forms.
        {"the start form is not tested", two_exit_room(), {FORM_SQUARE}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(puzzle.load_definition(c.level));
        EXPECT_EQ(puzzle.solve(c.forbidden).solved, c.solved);
        // The exit stays reachable without the list.
        EXPECT_TRUE(puzzle.solve().solved);
    }
}

TEST(PuzzleSolver, FormsTakenInsideASwipeDoNotCount) {
    VellomarPuzzle puzzle;
    ASSERT_TRUE(puzzle.load_definition(squeeze_corridor()));
    const IntVec flatter_anchor{16, 9};  // flush with the top of the corridor in screen 0
    const SwipeResult first = puzzle._transition(0, flatter_anchor, FORM_FLATTER, RIGHT, 0);
    ASSERT_EQ(first.crossings.size(), 1u);
    ASSERT_TRUE(first.crossings[0].packed);  // squeezed into the flat form on landing...
    ASSERT_EQ(first.form, FORM_SQUARE);      // ...and reshaped out of it against the wall

    for (const std::vector<int>& forbidden :
         {std::vector<int>{FORM_FLAT}, std::vector<int>{FORM_FLATTER}}) {
        const SolveResult result =
            puzzle._solve_from(0, flatter_anchor, FORM_FLATTER, forbidden, 0);
        EXPECT_TRUE(result.solved);
        EXPECT_EQ(path_text(result.path), "RU");
    }
    EXPECT_FALSE(puzzle._solve_from(0, flatter_anchor, FORM_FLATTER, {FORM_SQUARE}, 0).solved);
}

TEST(PuzzleSolver, UnreachableExitIsUnsolved) {
    VellomarPuzzle puzzle;
    // The square start is boxed in; the exit lies beyond a wall.
    ASSERT_TRUE(
        puzzle.load_definition(one_section({"#####", "#S#..", "#####"}, {{RIGHT, {1, 2}, -1}})));
    EXPECT_EQ(puzzle.solve(), SolveResult{});
    EXPECT_EQ(puzzle.solve_current(), SolveResult{});
}

TEST(PuzzleSolver, SolutionsReplayAndNeverRevisitAState) {
    // On every drawn level with a solution: replaying the path with swipe() finishes the level,
    // every swipe of it is a move that does not kill, and no state repeats, the start included.
    VellomarPuzzle puzzle;
    for (uint64_t seed = 100; seed < 130; ++seed) {
        if (!puzzle.load_definition(testing::draw_level(seed, 2, 2))) continue;
        const SolveResult result = puzzle.solve();
        if (!result.solved) continue;
        SCOPED_TRACE(seed);
        std::vector<StateKey> seen{VellomarPuzzle::_state_key(puzzle.section, puzzle.anchor,
                                                              puzzle.form, puzzle.switch_mask)};
        for (std::size_t i = 0; i < result.path.size(); ++i) {
            const SwipeResult step = puzzle.swipe(result.path[i]);
            ASSERT_TRUE(step.changed);
            ASSERT_FALSE(step.dead);
            EXPECT_EQ(step.complete, i + 1 == result.path.size());
            if (step.complete) break;
            const StateKey key = VellomarPuzzle::_state_key(puzzle.section, puzzle.anchor,
                                                            puzzle.form, puzzle.switch_mask);
            EXPECT_EQ(std::count(seen.begin(), seen.end(), key), 0);
            seen.push_back(key);
        }
        EXPECT_TRUE(puzzle.complete);
    }
}

TEST(PuzzleSolver, SolveIgnoresThePlayStateAndChangesNothing) {
    VellomarPuzzle puzzle;
    ASSERT_TRUE(puzzle.load_definition(spike_room()));
    const SolveResult fresh = puzzle.solve();
    ASSERT_TRUE(puzzle.swipe(DOWN).changed);
    puzzle.hard_mode = true;
    puzzle.switch_mask = 0;
    const PuzzleSnapshot before = puzzle.snapshot();
    EXPECT_EQ(puzzle.solve(), fresh);
    puzzle.solve_current();
    puzzle._solve_from(0, {12, 12}, FORM_SQUARE, {}, 0);
    EXPECT_EQ(puzzle.snapshot(), before);
    EXPECT_EQ(puzzle.view_section, puzzle.section);
    ASSERT_TRUE(puzzle.swipe(RIGHT).complete);
    EXPECT_EQ(puzzle.solve(), fresh);
}

TEST(PuzzleSolver, StateKeyFoldsMaskIntoForm) {
    EXPECT_EQ(VellomarPuzzle::_state_key(2, {10, 20}, FORM_FLAT, 3), (StateKey{2, 10, 20, 16}));
    EXPECT_EQ(VellomarPuzzle::_state_key(0, {0, 0}, FORM_TALLER, 0).form_mask, -2);
    EXPECT_EQ(VellomarPuzzle::_state_key(0, {0, 0}, FORM_FLATTER, 255).form_mask, 1277);
    // One key per (form, mask) pair across the whole range.
    std::set<int> seen;
    for (int mask = 0; mask < 256; ++mask)
        for (int f : FORMS) seen.insert(VellomarPuzzle::_state_key(0, {}, f, mask).form_mask);
    EXPECT_EQ(seen.size(), 256u * 5u);
}

}  // namespace
}  // namespace vellomar
