// Checks the level analyses: reachable and dead states, route forgiveness and lethal swipes.
#include <gtest/gtest.h>

#include "engine/puzzle_logic.h"
#include "service_test_support.h"

namespace vellomar {
namespace {

using testing::one_section;

struct Expected {
    const char* name;
    LevelDefinition level;
    int reachable;  // -1: only compared with the plain reference
    int dead;
    double forgiveness;
    bool lethal;
};

TEST(LevelAnalysis, ToyLevels) {
    // A corridor with a switch plate: sliding right latches it, and sliding back brings the body
    // to its start anchor under the new mask, a state of its own. Nothing leaves.
    LevelDefinition plate =
        one_section({"#######", "#S....#", "###.###", "###.###", "###...."}, {{RIGHT, {4, 5}, -1}});
    plate.sections[0].switches = {{{3, 1}, 0}};
    const Expected cases[] = {
        // One winning swipe from the start.
        {"one way out", one_section({"#####", "#S...", "#####"}, {{RIGHT, {1, 2}, -1}}), 1, 0, 1.0,
         false},
        // Two winning swipes from the start, up and right.
        {"two ways out",
         one_section({"##.##", "#.S..", "#####"}, {{RIGHT, {1, 2}, -1}, {UP, {2, 3}, -1}}), 2, 0,
         2.0, false},
        // Boxed in: every swipe is no move.
        {"no move at all", one_section({"#####", "#S#..", "#####"}, {{RIGHT, {1, 2}, -1}}), 1, 1,
         0.0, false},
        {"switch splits a state", plate, 3, 3, 0.0, false},
        // Spikes in a pocket that no swipe reaches.
        {"unreachable spikes",
         one_section({"#######", "#S.....", "#######", "#..v..#", "#######"},
                     {{RIGHT, {1, 2}, -1}}),
         1, 0, 1.0, false},
        {"reachable spike",
         one_section({"######", "#S..^#", "#.####", "#....."}, {{RIGHT, {3, 4}, -1}}), -1, 0, -1.0,
         true},
    };
    VellomarPuzzle puzzle;
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(puzzle.load_definition(c.level)) << puzzle.load_error();
        const ReachabilityReport report = puzzle.reachability_report();
        if (c.reachable >= 0) {
            EXPECT_EQ(report.reachable, c.reachable);
        }
        EXPECT_EQ(report.dead, c.dead);
        EXPECT_EQ(puzzle.count_dead_states(), c.dead);
        if (c.forgiveness >= 0) {
            EXPECT_DOUBLE_EQ(puzzle.route_forgiveness(), c.forgiveness);
        }
        EXPECT_EQ(puzzle.has_reachable_lethal_swipe(), c.lethal);
    }
}

TEST(LevelAnalysis, WalkFollowsTheLastAdvancingSwipe) {
    // From the start, up and right both lead one swipe from a win. The solver takes up (first
    // in direction order); the walk goes on with right, whose state has two winning swipes, so
    // the measure is (2 + 2) / 2. Through up it would have been (2 + 1) / 2.
    VellomarPuzzle puzzle;
    ASSERT_TRUE(puzzle.load_definition(
        one_section({"#####.#", "......#", "#.....#", "#..S..#", "#.....#", "#.....#", "#####.#"},
                    {{LEFT, {1, 2}, -1}, {UP, {5, 6}, -1}, {DOWN, {5, 6}, -1}})));
    EXPECT_EQ(testing::path_text(puzzle.solve().path), "UL");
    EXPECT_DOUBLE_EQ(puzzle.route_forgiveness(), 2.0);
}

TEST(LevelAnalysis, MatchesThePlainAnalysesOnDrawnLevels) {
    VellomarPuzzle puzzle;
    int solvable = 0;
    for (uint64_t seed = 1; seed <= 50; ++seed) {
        const int sections = 1 + static_cast<int>(seed % 3);
        if (!puzzle.load_definition(
                testing::draw_level(seed, sections, static_cast<int>(seed % 4))))
            continue;
        SCOPED_TRACE(seed);
        const testing::StartPosition start = testing::start_of(puzzle);
        const testing::RefGraph graph =
            testing::reference_graph(puzzle, start.section, start.anchor);
        EXPECT_EQ(puzzle.reachability_report(), testing::reference_report(graph));
        EXPECT_DOUBLE_EQ(puzzle.route_forgiveness(), testing::reference_forgiveness(graph));
        const SolveResult solved = puzzle.solve();
        if (solved.solved) {
            ++solvable;
            const double f = puzzle.route_forgiveness();
            EXPECT_GE(f, 1.0);
            EXPECT_LE(f, 4.0);
        } else {
            EXPECT_EQ(puzzle.route_forgiveness(), 0.0);
            const ReachabilityReport report = puzzle.reachability_report();
            EXPECT_EQ(report.dead, report.reachable);
        }
    }
    EXPECT_GT(solvable, 10);
}

TEST(LevelAnalysis, IgnoresTheAttemptInProgress) {
    VellomarPuzzle puzzle;
    ASSERT_TRUE(puzzle.load_definition(
        one_section({"######", "#S..^#", "#.####", "#....."}, {{RIGHT, {3, 4}, -1}})));
    const ReachabilityReport report = puzzle.reachability_report();
    const double forgiveness = puzzle.route_forgiveness();
    auto same_answers = [&] {
        EXPECT_EQ(puzzle.reachability_report(), report);
        EXPECT_DOUBLE_EQ(puzzle.route_forgiveness(), forgiveness);
        EXPECT_TRUE(puzzle.has_reachable_lethal_swipe());
    };
    ASSERT_TRUE(puzzle.swipe(DOWN).changed);
    const PuzzleSnapshot during = puzzle.snapshot();
    same_answers();
    EXPECT_EQ(puzzle.snapshot(), during);
    puzzle.hard_mode = true;
    same_answers();
    puzzle.hard_mode = false;
    ASSERT_TRUE(puzzle.swipe(RIGHT).complete);
    same_answers();
    puzzle.reset();
    ASSERT_TRUE(puzzle.swipe(RIGHT).dead);
    same_answers();
}

}  // namespace
}  // namespace vellomar
