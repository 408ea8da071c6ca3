// The tutorial's lesson rules on single move records and positions, beside the whole-table
// replay in the room tests.
#include "adventure/tutorial_lessons.h"

#include <gtest/gtest.h>

#include "adventure/adventure_campaign.h"

namespace vellomar {
namespace {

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

TEST(TutorialLessons, MoveRecordsDemonstrateTheirLessons) {
    VellomarPuzzle engine;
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
    SwipeResult finish = slide;
    finish.complete = true;
    const LessonSet moves = lesson_bit(Lesson::MOVES);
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

TEST(TutorialLessons, SwitchesSpikesAndPositions) {
    VellomarPuzzle engine;
    SwipeResult latch;
    latch.changed = true;
    latch.switch_events.push_back({});
    // One switch group: the switch lesson alone; two groups: colours as well.
    ASSERT_TRUE(engine.load_definition(AdventureCampaign::ROOMS[24], 24));
    EXPECT_FALSE(has_several_switch_groups(engine));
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
    EXPECT_EQ(lessons_observed(engine, 8), 0);
    engine.moves = 1;
    EXPECT_EQ(lessons_observed(engine, 8),
              lesson_bit(Lesson::SWIPE) | lesson_bit(Lesson::TALL) | lesson_bit(Lesson::MOVES));
}

TEST(TutorialLessons, FollowingTheFirstRoomTeachesTheSwipe) {
    VellomarPuzzle engine;
    ASSERT_TRUE(engine.load_definition(AdventureCampaign::ROOMS[0], 0));
    std::vector<FollowedMove> moves = follow_solution(engine, 0);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].direction, RIGHT);
    EXPECT_EQ(moves[0].demonstrated, lesson_bit(Lesson::SWIPE));
    EXPECT_TRUE(engine.complete);
    // From a finished room there is nothing left to follow.
    EXPECT_TRUE(follow_solution(engine, 0).empty());
}

}  // namespace
}  // namespace vellomar
