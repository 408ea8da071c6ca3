// The tutorial's lesson rules on single move records and positions, beside the whole-table
// replay in the room tests.
#include "campaign/tutorial_lessons.h"

#include <gtest/gtest.h>

#include "campaign/adventure_campaign.h"

namespace vellomar {
namespace {

// Builds the record of a swipe that ended in a collision, without running the engine. The record
// counts as changed even when from_form equals form, and complete, crossings and switch_events
// keep their defaults, so a row built with it shows only what the bump itself teaches.
SwipeResult impact(int from_form, int form, bool reshaped, bool sticky) {
    SwipeResult r;
    r.kind = SwipeKind::IMPACT;
    r.changed = true;
    r.collision = true;
    r.from_form = from_form;
    r.form = form;
    r.reshaped = reshaped;
    r.sticky_contact = sticky;
    return r;
}

// Looks at the section the engine is in now, so the answer concerns the start section only while
// no move has been made since loading.
bool room_has_spikes_in_start(const VellomarPuzzle& engine) {
    return !engine.section_spikes(engine.section).empty();
}

// Compares whole lesson sets for equality, so a lesson shown by mistake fails a row just as a
// missing one does.
TEST(TutorialLessons, MoveRecordsDemonstrateTheirLessons) {
    VellomarPuzzle engine;
    // One engine serves the whole table while the room number passed to the rule varies by row. A
    // room with neither spikes nor switches keeps the hazard and switch lessons out of the
    // expected sets.
    ASSERT_TRUE(engine.load_definition(AdventureCampaign::ROOMS[6], 6));  // no spike, no switch
    struct Case {
        const char* name;
        int room;
        IntVec direction;
        SwipeResult result;
        LessonSet expected;
    };
    SwipeResult slide;
    slide.changed = true;
    // Copied from slide so that changed stays true; the completion row then differs from a plain
    // slide by complete alone.
    SwipeResult finish = slide;
    finish.complete = true;
    const LessonSet moves = lesson_bit(Lesson::MOVES);
    // Room numbers are zero-based table indices, and the names in this table use them as they are:
    // the same slide teaches nothing at index 4 and MOVES at index 5. That is why the rows at
    // index 6 include the MOVES bit and the completion at index 0 does not.
    const Case cases[] = {
        {"slide before room 5", 4, RIGHT, slide, 0},
        {"slide from room 5", 5, RIGHT, slide, moves},
        {"completion", 0, UP, finish, lesson_bit(Lesson::SWIPE)},
        {"side bump", 6, LEFT, impact(0, -1, true, false), moves | lesson_bit(Lesson::TALL)},
        // A vertical bump out of the tall form reshapes toward flat: it teaches flat.
        {"floor bump", 6, DOWN, impact(-1, 0, true, false), moves | lesson_bit(Lesson::FLAT)},
        {"no room to reshape", 6, UP, impact(0, 0, false, false),
         moves | lesson_bit(Lesson::REFUSAL)},
        {"sticky stop", 6, UP, impact(0, 0, false, true), moves | lesson_bit(Lesson::STICKY)},
        // At the end of the scale the form cannot change, so nothing was refused.
        {"taller against a wall", 6, RIGHT, impact(-2, -2, false, false), moves},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lessons_demonstrated(engine, c.room, c.direction, c.result), c.expected)
            << c.name;
    }
}

// Reuses one engine across several rooms, so each check depends on the load_definition call before
// it.
TEST(TutorialLessons, SwitchesSpikesAndPositions) {
    VellomarPuzzle engine;
    SwipeResult latch;
    latch.changed = true;
    // An empty event is enough here, since the expected lessons follow from an event being present
    // and not from its contents.
    latch.switch_events.push_back({});
    // One switch group: the switch lesson alone; two groups: colours as well.
    ASSERT_TRUE(engine.load_definition(AdventureCampaign::ROOMS[24], 24));
    EXPECT_FALSE(has_several_switch_groups(engine));
    // Equality matters here: it shows that COLORS is absent when the room has a single group,
    // which a has_lesson check on SWITCH would let through.
    EXPECT_EQ(lessons_demonstrated(engine, 24, UP, latch),
              lesson_bit(Lesson::MOVES) | lesson_bit(Lesson::SWITCH));
    ASSERT_TRUE(engine.load_definition(AdventureCampaign::ROOMS[28], 28));
    EXPECT_TRUE(has_several_switch_groups(engine));
    EXPECT_TRUE(has_lesson(lessons_demonstrated(engine, 28, UP, latch), Lesson::COLORS));
    // Any move in a section with a spike shows the hazard.
    ASSERT_TRUE(engine.load_definition(AdventureCampaign::ROOMS[8], 8));
    SwipeResult slide;
    slide.changed = true;
    EXPECT_TRUE(has_lesson(lessons_demonstrated(engine, 8, UP, slide), Lesson::HAZARD));
    // A position teaches shapes only once a move was made.
    engine.form = FORM_TALL;
    // The form is set by hand and no move has been counted, so the tall shape alone must yield the
    // empty set.
    EXPECT_EQ(lessons_observed(engine, 8), 0);
    engine.moves = 1;
    // One counted move turns the same position into three lessons. HAZARD is not among them,
    // although a slide record in this room does show it: the position rule and the record rule
    // give different sets.
    EXPECT_EQ(lessons_observed(engine, 8),
              lesson_bit(Lesson::SWIPE) | lesson_bit(Lesson::TALL) | lesson_bit(Lesson::MOVES));
}

// Each lesson's own condition, met once and missed once by the smallest change of the record.
TEST(TutorialLessons, EachConditionAndItsNearMiss) {
    // Uses EXPECT_TRUE because the fatal ASSERT macros return without a value, which a lambda
    // returning an engine cannot do. A failed load is therefore reported but the test carries on.
    auto load = [](int index) {
        VellomarPuzzle engine;
        EXPECT_TRUE(engine.load_definition(AdventureCampaign::ROOMS[size_t(index)], index));
        return engine;
    };
    // These engines must outlive the table below, which keeps pointers to them.
    const VellomarPuzzle plain = load(6);  // no spike, no switch
    const VellomarPuzzle spiky = load(8);
    const VellomarPuzzle one_group = load(24);
    const VellomarPuzzle two_groups = load(28);
    // The hazard rows need spikes in the section where the engine starts; stopping here separates
    // a changed room table from a broken lesson rule.
    ASSERT_TRUE(room_has_spikes_in_start(spiky));
    SwipeResult slide;
    slide.changed = true;
    // Applies one change to a copy of slide, so changed stays true and slide itself remains usable
    // as the near miss.
    auto with = [&](auto change) {
        SwipeResult r = slide;
        change(r);
        return r;
    };
    SwitchEvent latch_event{};
    GateCrossing crossing{};
    // Names a single lesson and whether it must show, unlike the full set expected in the first
    // test.
    struct Case {
        const char* name;
        Lesson lesson;
        const VellomarPuzzle* engine;
        int room;
        IntVec direction;
        SwipeResult result;
        bool shown;
    };
    // The engine and the room number are chosen separately to isolate a condition. The COLORS near
    // miss passes room 28 with the engine loaded from room 24, so only the number of switch groups
    // differs from the row that shows the lesson.
    const Case cases[] = {
        {"swipe: leaves through the exit", Lesson::SWIPE, &plain, 0, RIGHT,
         with([](SwipeResult& r) { r.complete = true; }), true},
        {"swipe: stops one short", Lesson::SWIPE, &plain, 0, RIGHT, slide, false},
        {"tall: side bump reshapes", Lesson::TALL, &plain, 1, LEFT, impact(0, -1, true, false),
         true},
        {"tall: the same bump vertical", Lesson::TALL, &plain, 1, UP, impact(0, 1, true, false),
         false},
        {"flat: floor bump reshapes", Lesson::FLAT, &plain, 3, DOWN, impact(0, 1, true, false),
         true},
        {"flat: the same bump horizontal", Lesson::FLAT, &plain, 3, RIGHT,
         impact(0, -1, true, false), false},
        {"moves: a move in room 6", Lesson::MOVES, &plain, 5, RIGHT, slide, true},
        {"moves: the same move in room 5", Lesson::MOVES, &plain, 4, RIGHT, slide, false},
        {"moves: no move in room 6", Lesson::MOVES, &plain, 5, RIGHT, SwipeResult{}, false},
        {"refusal: bump with no room to reshape", Lesson::REFUSAL, &plain, 7, RIGHT,
         impact(0, 0, false, false), true},
        {"refusal: the bump reshaped", Lesson::REFUSAL, &plain, 7, RIGHT,
         impact(0, -1, true, false), false},
        {"refusal: amber held the shape", Lesson::REFUSAL, &plain, 7, RIGHT,
         impact(0, 0, false, true), false},
        {"refusal: a slide without impact", Lesson::REFUSAL, &plain, 7, RIGHT, slide, false},
        {"hazard: a move beside thorns", Lesson::HAZARD, &spiky, 8, RIGHT, slide, true},
        {"hazard: no move beside thorns", Lesson::HAZARD, &spiky, 8, RIGHT, SwipeResult{}, false},
        {"hazard: a move without thorns", Lesson::HAZARD, &plain, 8, RIGHT, slide, false},
        {"chambers: through an inner gate", Lesson::CHAMBERS, &plain, 9, RIGHT,
         with([&](SwipeResult& r) { r.crossings.push_back(crossing); }), true},
        {"chambers: no crossing", Lesson::CHAMBERS, &plain, 9, RIGHT, slide, false},
        {"sticky: stopped on amber", Lesson::STICKY, &plain, 12, UP, impact(0, 0, false, true),
         true},
        {"sticky: stopped on stone", Lesson::STICKY, &plain, 12, UP, impact(0, 0, false, false),
         false},
        {"switch: a crystal latched", Lesson::SWITCH, &one_group, 24, UP,
         with([&](SwipeResult& r) { r.switch_events.push_back(latch_event); }), true},
        {"switch: nothing latched", Lesson::SWITCH, &one_group, 24, UP, slide, false},
        {"colors: a latch among two groups", Lesson::COLORS, &two_groups, 28, UP,
         with([&](SwipeResult& r) { r.switch_events.push_back(latch_event); }), true},
        {"colors: a latch in a room of one group", Lesson::COLORS, &one_group, 28, UP,
         with([&](SwipeResult& r) { r.switch_events.push_back(latch_event); }), false},
        {"colors: two groups, nothing latched", Lesson::COLORS, &two_groups, 28, UP, slide, false},
    };
    for (const Case& c : cases) {
        LessonSet shown = lessons_demonstrated(*c.engine, c.room, c.direction, c.result);
        // Only the named lesson is compared, since a record may show others too: the latch in room
        // 24 also teaches MOVES, as the test above expects.
        EXPECT_EQ(has_lesson(shown, c.lesson), c.shown) << c.name;
    }
}

TEST(TutorialLessons, FollowingTheFirstRoomTeachesTheSwipe) {
    VellomarPuzzle engine;
    ASSERT_TRUE(engine.load_definition(AdventureCampaign::ROOMS[0], 0));
    // Plays the moves on the engine passed in, so the engine must be freshly loaded here and is
    // left in its final state for the checks below.
    std::vector<FollowedMove> moves = follow_solution(engine, 0);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].direction, RIGHT);
    // The set holds SWIPE alone: the move completes the room, and index 0 comes before the rooms
    // where MOVES is taught.
    EXPECT_EQ(moves[0].demonstrated, lesson_bit(Lesson::SWIPE));
    EXPECT_TRUE(engine.complete);
    // From a finished room there is nothing left to follow.
    EXPECT_TRUE(follow_solution(engine, 0).empty());
}

}  // namespace
}  // namespace vellomar
