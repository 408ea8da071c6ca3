// Checks snapshots: what they hold, round trips, and which refusals leave the engine untouched.
#include <gtest/gtest.h>

#include "engine/puzzle_logic.h"
#include "service_test_support.h"

namespace vellomar {
namespace {

using testing::one_section;

// Two screens: a corridor into a room with spikes and a switch; the door in the room has the
// switch's group.
LevelDefinition two_screens() {
    LevelDefinition level;
    level.sections.push_back({{"######", "S.....", "######"}, {{RIGHT, {1, 2}, 1}}});
    level.sections.push_back({{"##.####", "......#", "#..^..#", "#######"},
                              {{UP, {2, 3}, -1}},
                              {},
                              {{{5, 1}, 2}},
                              {{{4, 2}, 2}}});
    return level;
}

// Everything a snapshot records, plus the view, so "untouched" means untouched.
struct Observed {
    PuzzleSnapshot state;
    int view_section;
    int section_count;
    IntVec start_anchor;
    bool operator==(const Observed&) const = default;
};

Observed observe(const VellomarPuzzle& p) {
    return {p.snapshot(), p.view_section, p.section_count(), testing::start_of(p).anchor};
}

// An engine on classic level 2 with a move made and Hard mode on, so a reload shows.
VellomarPuzzle engine_mid_attempt() {
    VellomarPuzzle p(2, true);
    for (IntVec d : DIRECTIONS)
        if (p.swipe(d).changed) break;
    return p;
}

TEST(Snapshot, RecordsTheTenValues) {
    VellomarPuzzle p(1, true);
    ASSERT_TRUE(p.swipe(p.solve().path[0]).changed);
    const PuzzleSnapshot s = p.snapshot();
    EXPECT_EQ(s.v, 5);
    EXPECT_EQ(s.level, 1);
    EXPECT_TRUE(s.hard);
    EXPECT_EQ(s.section, p.section);
    EXPECT_EQ(s.anchor, p.anchor);
    EXPECT_EQ(s.form, p.form);
    EXPECT_EQ(s.moves, 1);
    EXPECT_EQ(s.switch_mask, p.switch_mask);
    EXPECT_FALSE(s.complete);
    EXPECT_FALSE(s.dead);
    EXPECT_EQ(p.snapshot(), s);  // nothing happened in between
    ASSERT_TRUE(p.swipe(p.solve_current().path[0]).changed);
    EXPECT_NE(p.snapshot(), s);
    EXPECT_NE(p.snapshot().moves, s.moves);
}

TEST(Snapshot, RefusalsBeforeTheLoadLeaveTheEngineUntouched) {
    const VellomarPuzzle reference = engine_mid_attempt();
    const PuzzleSnapshot good = VellomarPuzzle(0).snapshot();
    struct Case {
        const char* name;
        PuzzleSnapshot data;
    };
    std::vector<Case> cases;
    auto with = [&](const char* name, auto change) {
        PuzzleSnapshot data = good;
        change(data);
        cases.push_back({name, data});
    };
    with("older version", [](PuzzleSnapshot& d) { d.v = 4; });
    with("no version", [](PuzzleSnapshot& d) { d.v = PuzzleSnapshot{}.v; });
    with("no level", [](PuzzleSnapshot& d) { d.level = PuzzleSnapshot{}.level; });
    with("negative level", [](PuzzleSnapshot& d) { d.level = -2; });
    with("level past the table",
         [](PuzzleSnapshot& d) { d.level = static_cast<int>(VellomarPuzzle::LEVELS.size()); });
    with("level 180", [](PuzzleSnapshot& d) { d.level = 180; });
    with("no form", [](PuzzleSnapshot& d) { d.form = PuzzleSnapshot{}.form; });
    with("form above the scale", [](PuzzleSnapshot& d) { d.form = 3; });
    with("no anchor (or not an integer vector)", [](PuzzleSnapshot& d) { d.anchor.reset(); });
    with("no moves", [](PuzzleSnapshot& d) { d.moves = PuzzleSnapshot{}.moves; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VellomarPuzzle p = reference;
        EXPECT_FALSE(p.restore(c.data));
        EXPECT_EQ(observe(p), observe(reference));
    }
    // A definition the loader refuses is refused as well, with the engine as it was.
    VellomarPuzzle p = reference;
    PuzzleSnapshot data = good;
    LevelDefinition ragged = one_section({"#S..", "###"}, {{RIGHT, {0, 1}, -1}});
    EXPECT_FALSE(p.restore(data, ragged));
    EXPECT_EQ(observe(p), observe(reference));
}

TEST(Snapshot, RefusalsAfterTheLoadLeaveTheSnapshotsLevelAtItsStart) {
    const VellomarPuzzle reference = engine_mid_attempt();
    VellomarPuzzle on_level_two(2);
    VellomarPuzzle fresh_two_screens;
    ASSERT_TRUE(fresh_two_screens.load_definition(two_screens(), 40));

    struct Case {
        const char* name;
        bool with_definition;
        PuzzleSnapshot data;
    };
    PuzzleSnapshot classic = on_level_two.snapshot();
    PuzzleSnapshot screens = fresh_two_screens.snapshot();
    std::vector<Case> cases;
    auto with = [&](const char* name, bool def, PuzzleSnapshot base, auto change) {
        change(base);
        cases.push_back({name, def, base});
    };
    with("mask bit of no group", false, classic, [](PuzzleSnapshot& d) { d.switch_mask = 1; });
    with("negative mask", true, screens, [](PuzzleSnapshot& d) { d.switch_mask = -1; });
    with("mask bit beside the level's group", true, screens,
         [](PuzzleSnapshot& d) { d.switch_mask = 4 | 8; });
    with("section past the last", true, screens, [](PuzzleSnapshot& d) { d.section = 2; });
    with("no section", false, classic,
         [](PuzzleSnapshot& d) { d.section = PuzzleSnapshot{}.section; });
    const IntRect wall = on_level_two.section_walls(0).front();
    with("body in a wall", false, classic, [&](PuzzleSnapshot& d) {
        d.anchor = wall.position + IntVec{4, 4};
    });
    with("body beyond the edge", true, screens, [](PuzzleSnapshot& d) {
        d.anchor = IntVec{-4, 12};
    });
    // The door of group 2 is closed without its bit.
    with("body on a closed door", true, screens, [](PuzzleSnapshot& d) {
        d.section = 1;
        d.anchor = IntVec{36, 20};
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VellomarPuzzle p = reference;
        EXPECT_FALSE(c.with_definition ? p.restore(c.data, two_screens()) : p.restore(c.data));
        Observed expected = observe(c.with_definition ? fresh_two_screens : on_level_two);
        expected.state.hard = true;  // hard_mode keeps the value it had before the call
        EXPECT_EQ(observe(p), expected);
    }
}

TEST(Snapshot, AcceptedRecordsAndWhatTheyTakeOver) {
    VellomarPuzzle p;
    VellomarPuzzle two;
    ASSERT_TRUE(two.load_definition(two_screens(), 180));
    PuzzleSnapshot base = two.snapshot();
    EXPECT_EQ(base.level, 180);

    // Level 180 passes with a definition, which is loaded under that display index.
    EXPECT_TRUE(p.restore(base, two_screens()));
    EXPECT_EQ(p.level_index, 180);
    EXPECT_EQ(p.section_count(), 2);

    // A completed body beyond the exit edge is taken over without a fit test.
    PuzzleSnapshot done = base;
    done.section = 1;
    done.anchor = IntVec{20, -4};
    done.complete = true;
    done.moves = 3;
    EXPECT_TRUE(p.restore(done, two_screens()));
    EXPECT_TRUE(p.complete);
    EXPECT_EQ(p.anchor, (IntVec{20, -4}));
    EXPECT_EQ(p.section, 1);
    EXPECT_EQ(p.view_section, 1);

    // A living body over a spike is taken over as a living body.
    PuzzleSnapshot on_spike = base;
    on_spike.section = 1;
    on_spike.anchor = IntVec{28, 20};
    EXPECT_TRUE(p.restore(on_spike, two_screens()));
    EXPECT_FALSE(p.dead);
    EXPECT_TRUE(p._bounds_hit_spike(1, p.body_bounds()));

    // The door opens under its group's bit, and "hard" sets Hard mode either way.
    PuzzleSnapshot on_door = on_spike;
    on_door.anchor = IntVec{36, 20};
    on_door.switch_mask = 4;
    on_door.hard = true;
    p.hard_mode = false;
    EXPECT_TRUE(p.restore(on_door, two_screens()));
    EXPECT_TRUE(p.hard_mode);
    EXPECT_EQ(p.switch_mask, 4);
    PuzzleSnapshot classic = VellomarPuzzle(1).snapshot();
    classic.hard = false;
    EXPECT_TRUE(p.restore(classic));
    EXPECT_FALSE(p.hard_mode);
    EXPECT_EQ(p.level_index, 1);
}

TEST(Snapshot, RoundTripsFromLiveDeadAndCompleteStates) {
    struct Case {
        const char* name;
        std::vector<IntVec> moves;
        bool hard;
        bool complete;
        bool dead;
    };
    const VellomarPuzzle level_zero(0);
    const int par = level_zero.par();
    const Case classic_cases[] = {
        {"at the start", {}, false, false, false},
        {"after a move", testing::wandering_moves(level_zero, 1), false, false, false},
        {"complete", level_zero.solve().path, false, true, false},
        {"killed by the Hard limit", testing::wandering_moves(level_zero, par), true, false, true},
    };
    for (const Case& c : classic_cases) {
        SCOPED_TRACE(c.name);
        VellomarPuzzle p(0, c.hard);
        for (IntVec d : c.moves) ASSERT_TRUE(p.swipe(d).changed);
        const PuzzleSnapshot s = p.snapshot();
        ASSERT_EQ(s.complete, c.complete);
        ASSERT_EQ(s.dead, c.dead);
        VellomarPuzzle other(3);
        EXPECT_TRUE(other.restore(s));
        EXPECT_EQ(other.snapshot(), s);
        EXPECT_TRUE(p.restore(p.snapshot()));
        EXPECT_EQ(p.snapshot(), s);
    }

    // In a level from a definition: in screen 1 with the switch latched, viewing screen 0, and
    // dead on the spike.
    VellomarPuzzle p;
    ASSERT_TRUE(p.load_definition(two_screens(), 7));
    ASSERT_TRUE(p.swipe(RIGHT).changed);
    ASSERT_EQ(p.section, 1);
    ASSERT_EQ(p.switch_mask, 4);
    p.set_view_section(0);
    PuzzleSnapshot s = p.snapshot();
    EXPECT_TRUE(p.restore(s, two_screens()));
    EXPECT_EQ(p.snapshot(), s);
    EXPECT_EQ(p.view_section, 1);
    ASSERT_TRUE(p.swipe(LEFT).dead);
    s = p.snapshot();
    EXPECT_TRUE(p.restore(s, two_screens()));
    EXPECT_EQ(p.snapshot(), s);
}

// An empty definition is the same as none: the record names a classic level.
TEST(Snapshot, AnEmptyDefinitionMeansAClassicLevel) {
    VellomarPuzzle source(4);
    ASSERT_TRUE(source.swipe(source.solve().path[0]).changed);
    const PuzzleSnapshot s = source.snapshot();
    VellomarPuzzle p = engine_mid_attempt();
    EXPECT_TRUE(p.restore(s, LevelDefinition{}));
    EXPECT_EQ(p.snapshot(), s);
    EXPECT_EQ(p.level_index, 4);

    // And the classic table bounds the level again, before any load.
    PuzzleSnapshot beyond = s;
    beyond.level = CLASSIC_LEVEL_COUNT;
    VellomarPuzzle q = engine_mid_attempt();
    const Observed before = observe(q);
    EXPECT_FALSE(q.restore(beyond, LevelDefinition{}));
    EXPECT_EQ(observe(q), before);
}

TEST(Snapshot, RestoreStateAloneRefusesARecordItCannotTakeOver) {
    // _restore_state is also called directly, after a caller's own load: a record without an
    // anchor (complete, so no fit test would catch it), with a form off the scale or negative
    // moves is refused and the engine keeps its state.
    PuzzleSnapshot good = engine_mid_attempt().snapshot();
    PuzzleSnapshot no_anchor = good;
    no_anchor.anchor.reset();
    no_anchor.complete = true;
    PuzzleSnapshot bad_form = good;
    bad_form.form = 99;
    bad_form.complete = true;
    PuzzleSnapshot negative_moves = good;
    negative_moves.moves = -1;
    for (const PuzzleSnapshot& data : {no_anchor, bad_form, negative_moves}) {
        VellomarPuzzle p = engine_mid_attempt();
        const Observed before = observe(p);
        EXPECT_FALSE(p._restore_state(data));
        EXPECT_EQ(observe(p), before);
    }
    VellomarPuzzle p = engine_mid_attempt();
    p.reset();
    EXPECT_TRUE(p._restore_state(good));
    EXPECT_EQ(p.snapshot(), good);
}

}  // namespace
}  // namespace vellomar
