// Checks Shape Shift (its refusals in order, the switches it latches) and route hints.
#include <gtest/gtest.h>

#include "engine/puzzle_logic.h"
#include "service_test_support.h"

namespace vellomar {
namespace {

using testing::one_section;
using testing::path_text;

// An open room under a wide exit, the square start at (36, 20) with a spike right beside it.
LevelDefinition spike_room() {
    return one_section({"#........#", "#........#", "#...S^...#", "#........#", "##########"},
                       {{UP, {1, 9}, -1}});
}

// The same room with a switch left of the start; its group opens the doors, which are either
// the whole exit row or one door right of the start.
LevelDefinition switch_room(bool doors_on_exit) {
    LevelDefinition level = one_section(
        {"#........#", "#........#", "#...S....#", "#........#", "##########"}, {{UP, {1, 9}, -1}});
    level.sections[0].switches = {{{3, 2}, 0}};
    if (doors_on_exit) {
        for (int x = 1; x < 9; ++x) level.sections[0].doors.push_back({{x, 0}, 0});
    } else {
        level.sections[0].doors = {{{5, 2}, 0}};
    }
    return level;
}

// A room whose one-cell exit no resting body lines up with.
LevelDefinition closed_room() {
    return one_section({"#####.####", "#........#", "#...S....#", "#........#", "##########"},
                       {{UP, {5, 6}, -1}});
}

std::string reason_of(const VellomarPuzzle& p, int form) {
    return p.shape_shift_query(form).reason;
}

TEST(ShapeShift, ReasonsComeInTheirFixedOrder) {
    VellomarPuzzle puzzle;
    ASSERT_TRUE(puzzle.load_definition(spike_room()));
    struct Case {
        const char* name;
        bool hard;
        bool dead;
        bool complete;
        int candidate;
        const char* reason;
    };
    const Case cases[] = {
        {"outside the scale", false, false, false, 3, "invalid"},
        {"outside the scale, in hard mode", true, true, false, -3, "invalid"},
        {"current form", false, false, false, FORM_SQUARE, "current"},
        {"current form, in hard mode and dead", true, true, false, FORM_SQUARE, "current"},
        {"hard mode", true, false, false, FORM_TALL, "hard"},
        {"hard mode beats dead", true, true, false, FORM_TALL, "hard"},
        {"hard mode beats complete", true, false, true, FORM_TALL, "hard"},
        {"dead", false, true, false, FORM_TALL, "inactive"},
        {"complete", false, false, true, FORM_TALL, "inactive"},
        {"inactive beats space", false, true, false, FORM_FLAT, "inactive"},
        {"overlaps a wall", false, false, false, FORM_TALLER, "space"},
        {"overlaps the spike", false, false, false, FORM_FLAT, "space"},
        {"fits and leaves", false, false, false, FORM_TALL, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        puzzle.reset();
        puzzle.hard_mode = c.hard;
        puzzle.dead = c.dead;
        puzzle.complete = c.complete;
        const ShapeShiftQuery query = puzzle.shape_shift_query(c.candidate);
        EXPECT_EQ(query.reason, c.reason);
        EXPECT_EQ(query.available, std::string(c.reason).empty());
        if (query.available) {
            EXPECT_GE(query.remaining_moves, 1);
            EXPECT_TRUE(query.switch_mask.has_value());
        } else {
            EXPECT_EQ(query.remaining_moves, -1);
            EXPECT_FALSE(query.switch_mask.has_value());
        }
    }
    puzzle.hard_mode = false;
    puzzle.dead = puzzle.complete = false;
    ASSERT_TRUE(puzzle.load_definition(closed_room()));
    EXPECT_EQ(reason_of(puzzle, FORM_TALL), "no_route");
}

TEST(ShapeShift, PlacesTheNewFormCentredWithoutSearchingSideways) {
    VellomarPuzzle puzzle;
    ASSERT_TRUE(puzzle.load_definition(spike_room()));
    // Square two cells from the left wall: the flatter form centred here pokes into the wall,
    // although one step right it would fit.
    puzzle.anchor = {20, 20};
    EXPECT_EQ(reason_of(puzzle, FORM_FLATTER), "space");
    EXPECT_TRUE(puzzle._body_fits(0, {24, 20}, FORM_FLATTER, 0));
    EXPECT_EQ(reason_of(puzzle, FORM_FLAT), "");
    // Tall at the start: the square form centred there only touches the spike's edge.
    puzzle.reset();
    puzzle.form = FORM_TALL;
    EXPECT_EQ(puzzle.body_bounds(puzzle.anchor, FORM_SQUARE).end().x, 40);
    EXPECT_EQ(reason_of(puzzle, FORM_SQUARE), "");
}

TEST(ShapeShift, CoveredSwitchesLatchAndOpenTheirDoorsForTheRoute) {
    VellomarPuzzle puzzle;
    ASSERT_TRUE(puzzle.load_definition(switch_room(true)));
    const ShapeShiftQuery flat = puzzle.shape_shift_query(FORM_FLAT);
    ASSERT_TRUE(flat.available);
    EXPECT_EQ(flat.switch_mask, 1);
    EXPECT_EQ(flat.remaining_moves, puzzle._solve_from(0, puzzle.anchor, FORM_FLAT, {}, 1).moves);
    EXPECT_EQ(flat.remaining_moves, 1);  // straight up through the opened doors
    // The tall form covers no switch: it must slide over the plate first.
    const ShapeShiftQuery tall = puzzle.shape_shift_query(FORM_TALL);
    ASSERT_TRUE(tall.available);
    EXPECT_EQ(tall.switch_mask, 0);
    EXPECT_GT(tall.remaining_moves, 1);

    const ShapeShiftResult taken = puzzle.apply_shape_shift(FORM_FLAT);
    EXPECT_TRUE(taken.changed);
    EXPECT_EQ(puzzle.switch_mask, 1);
    EXPECT_EQ(taken.switch_mask, 1);

    // A door that the new body would overlap stays closed, though its switch lies under it too.
    ASSERT_TRUE(puzzle.load_definition(switch_room(false)));
    EXPECT_EQ(reason_of(puzzle, FORM_FLAT), "space");
}

TEST(ShapeShift, ApplyReportsBeforeAndAfter) {
    VellomarPuzzle puzzle;
    ASSERT_TRUE(puzzle.load_definition(spike_room()));
    puzzle.moves = 4;
    const IntVec anchor = puzzle.anchor;

    const ShapeShiftResult refused = puzzle.apply_shape_shift(FORM_FLAT);
    EXPECT_FALSE(refused.changed);
    EXPECT_FALSE(refused.available);
    EXPECT_EQ(refused.reason, "space");
    EXPECT_EQ(refused.remaining_moves, -1);
    EXPECT_EQ(refused.from_form, FORM_SQUARE);
    EXPECT_EQ(refused.to_form, FORM_SQUARE);
    EXPECT_EQ(refused.form, FORM_SQUARE);
    EXPECT_EQ(refused.from_moves, 4);
    EXPECT_EQ(refused.moves, 4);
    EXPECT_EQ(refused.switch_mask, 0);
    EXPECT_EQ(puzzle.form, FORM_SQUARE);
    EXPECT_EQ(puzzle.moves, 4);

    const ShapeShiftResult taken = puzzle.apply_shape_shift(FORM_TALL);
    EXPECT_TRUE(taken.changed);
    EXPECT_TRUE(taken.available);
    EXPECT_EQ(taken.reason, "");
    EXPECT_EQ(taken.remaining_moves, 1);
    EXPECT_EQ(taken.from_form, FORM_SQUARE);
    EXPECT_EQ(taken.to_form, FORM_TALL);
    EXPECT_EQ(taken.form, FORM_TALL);
    EXPECT_EQ(taken.from_moves, 4);
    EXPECT_EQ(taken.moves, 5);
    for (int s : {taken.from_section, taken.to_section, taken.section}) EXPECT_EQ(s, 0);
    for (IntVec a : {taken.from_anchor, taken.to_anchor, taken.anchor}) EXPECT_EQ(a, anchor);
    EXPECT_EQ(puzzle.form, FORM_TALL);
    EXPECT_EQ(puzzle.moves, 5);
    EXPECT_EQ(puzzle.anchor, anchor);
    EXPECT_FALSE(puzzle.dead);
}

TEST(ShapeShift, QueryChangesNothing) {
    VellomarPuzzle puzzle;
    ASSERT_TRUE(puzzle.load_definition(switch_room(true)));
    const PuzzleSnapshot before = puzzle.snapshot();
    for (int f = -3; f <= 3; ++f) puzzle.shape_shift_query(f);
    EXPECT_EQ(puzzle.snapshot(), before);
}

// Two screens in a ring: a swipe right from the start runs through screen 1 and back into
// screen 0, and the exit is above the spot where it stops.
LevelDefinition ring_level() {
    LevelDefinition level;
    level.sections.push_back(
        {{"##.###", "...#S.", "######"}, {{RIGHT, {1, 2}, 1}, {UP, {2, 3}, -1}}});
    level.sections.push_back({{"######", "......", "######"}, {{RIGHT, {1, 2}, 0}}});
    return level;
}

// Screen 0's corridor leads straight into screen 1, which has its exit above its far end.
LevelDefinition chain_level() {
    LevelDefinition level;
    level.sections.push_back({{"######", "S.....", "######"}, {{RIGHT, {1, 2}, 1}}});
    level.sections.push_back({{"##.###", "...#..", "######"}, {{UP, {2, 3}, -1}}});
    return level;
}

TEST(HintRoute, StepsRunToTheFirstSectionChangeOrTheExit) {
    struct Case {
        const char* name;
        LevelDefinition level;
        std::size_t steps;
        int remaining;
    };
    const Case cases[] = {
        // Every step of the solution stays in the one section: all of them, the last completes.
        {"one section",
         one_section({"######", "#S..^#", "#.####", "#....."}, {{RIGHT, {3, 4}, -1}}), 2, 2},
        // The first swipe ends in screen 1: one step, while the whole route is two swipes.
        {"leaves at once", chain_level(), 1, 2},
        // The first swipe passes screen 1 and ends back in screen 0: it does not end the list.
        {"out and back", ring_level(), 2, 2},
    };
    VellomarPuzzle puzzle;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(puzzle.load_definition(c.level)) << puzzle.load_error();
        const SolveResult solution = puzzle.solve_current();
        const HintRoute route = puzzle.hint_route();
        ASSERT_TRUE(route.solved);
        EXPECT_EQ(route.remaining_moves, c.remaining);
        EXPECT_EQ(route.remaining_moves, solution.moves);
        ASSERT_EQ(route.steps.size(), c.steps);
        // Each step is the resolved swipe from where the previous one ended.
        int section = puzzle.section, form = puzzle.form, mask = puzzle.switch_mask;
        IntVec anchor = puzzle.anchor;
        for (std::size_t i = 0; i < route.steps.size(); ++i) {
            const HintStep& step = route.steps[i];
            const SwipeResult again =
                puzzle._transition(section, anchor, form, step.direction, mask);
            EXPECT_EQ(step.direction, solution.path[i]);
            EXPECT_TRUE(step.changed);
            EXPECT_FALSE(step.dead);
            EXPECT_EQ(step.from_section, section);
            EXPECT_EQ(step.from_anchor, anchor);
            EXPECT_EQ(step.from_form, form);
            EXPECT_EQ(step.from_switch_mask, mask);
            EXPECT_EQ(step.to_section, again.section);
            EXPECT_EQ(step.to_anchor, again.anchor);
            EXPECT_EQ(step.to_form, again.form);
            EXPECT_EQ(step.section, again.section);
            EXPECT_EQ(step.path, again.path);
            EXPECT_EQ(step.crossings, again.crossings);
            EXPECT_FALSE(step.moves.has_value());
            EXPECT_FALSE(step.hard_failed);
            section = step.section, anchor = step.anchor, form = step.form, mask = step.switch_mask;
        }
        const HintStep& last = route.steps.back();
        EXPECT_TRUE(last.complete || last.to_section != last.from_section);
    }
    ASSERT_TRUE(puzzle.load_definition(ring_level()));
    EXPECT_EQ(puzzle.hint_route().steps[0].crossings.size(), 2u);
}

TEST(HintRoute, FinishedDeadAndIndependentOfHardModeAndMoves) {
    VellomarPuzzle puzzle;
    ASSERT_TRUE(puzzle.load_definition(
        one_section({"######", "#S..^#", "#.####", "#....."}, {{RIGHT, {3, 4}, -1}})));
    const HintRoute fresh = puzzle.hint_route();
    puzzle.hard_mode = true;
    puzzle.moves = 2;
    const HintRoute hard = puzzle.hint_route();
    EXPECT_EQ(hard.remaining_moves, fresh.remaining_moves);
    ASSERT_EQ(hard.steps.size(), fresh.steps.size());
    for (std::size_t i = 0; i < hard.steps.size(); ++i)
        EXPECT_EQ(hard.steps[i].direction, fresh.steps[i].direction);
    puzzle.hard_mode = false;

    ASSERT_TRUE(puzzle.swipe(RIGHT).dead);
    const HintRoute dead = puzzle.hint_route();
    EXPECT_FALSE(dead.solved);
    EXPECT_EQ(dead.remaining_moves, -1);
    EXPECT_TRUE(dead.steps.empty());

    puzzle.reset();
    ASSERT_TRUE(puzzle.swipe(DOWN).changed);
    ASSERT_TRUE(puzzle.swipe(RIGHT).complete);
    const HintRoute done = puzzle.hint_route();
    EXPECT_TRUE(done.solved);
    EXPECT_EQ(done.remaining_moves, 0);
    EXPECT_TRUE(done.steps.empty());
}

}  // namespace
}  // namespace vellomar
