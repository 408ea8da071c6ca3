// The play aids' state on its own: one free hint a try, the arrow's life, the hint video's wait
// from a saved time that may be anything, the route preview's stops, and the Shape Shift
// modal's answers with every solver search counted.
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "frontends/adventure/adventure_hints.h"
#include "tests/frontends/adventure/adventure_harness.h"

namespace vellomar::testing {
namespace {

VellomarPuzzle room(int index) {
    VellomarPuzzle engine;
    EXPECT_TRUE(engine.load_definition(AdventureCampaign::ROOMS[size_t(index)], index));
    return engine;
}

TEST(HintControllerAlone, OneFreeHintATryAndTheArrowsOwnTime) {
    HintController hints;
    EXPECT_TRUE(hints.take_free());
    EXPECT_FALSE(hints.take_free()) << "one a try";
    hints.point(RIGHT);
    hints.age(HintController::ARROW_SECONDS - 1.0);
    hints.point(UP);  // a second hint starts the arrow's time again
    hints.age(HintController::ARROW_SECONDS - 1.0);
    EXPECT_EQ(hints.direction(), UP);
    hints.age(1.5);
    EXPECT_EQ(hints.direction(), IntVec{}) << "gone once its time is up";
    hints.point(LEFT);
    hints.new_try();
    EXPECT_EQ(hints.direction(), IntVec{}) << "a new try takes the arrow down";
    EXPECT_TRUE(hints.take_free()) << "and gives the free hint back";
}

// The earn time comes from the save file: whatever it holds, the wait stays within one hour,
// and a time ahead of the clock (the clock moved back) waits the whole hour.
TEST(HintControllerAlone, TheVideoWaitFromAnySavedTime) {
    constexpr int64_t NOW = 1'800'000'000;
    constexpr int64_t HOUR = 3600;
    struct Case {
        const char* name;
        int64_t saved;
        int64_t wait;
    };
    const Case cases[] = {
        {"never earned", 0, 0},
        {"a negative time", -5, 0},
        {"the most negative time", std::numeric_limits<int64_t>::min(), 0},
        {"ten minutes ago", NOW - 600, HOUR - 600},
        {"an hour ago", NOW - HOUR, 0},
        {"ahead of the clock", NOW + 7200, HOUR},
        {"the largest time", std::numeric_limits<int64_t>::max(), HOUR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HintController hints;
        hints.restore_video_at(c.saved);
        EXPECT_GE(hints.video_at(), 0);
        EXPECT_EQ(hints.video_wait(NOW), c.wait);
        EXPECT_FALSE(hints.video_ready(nullptr, NOW)) << "never without adverts";
    }
}

// The preview hands out its route one step at a time and stops when the route is played out or
// the room is cleared, even with steps left.
TEST(HintControllerAlone, ThePreviewStopsAtTheRoutesEndOrTheWin) {
    // A one-section room whose route takes a few moves.
    const std::optional<int> index = find_room([](const VellomarPuzzle& p, const RoomDefinition&) {
        return p.section_count() == 1 && p.solve_current().path.size() >= 3;
    });
    ASSERT_TRUE(index);
    const VellomarPuzzle start = room(*index);
    const std::vector<IntVec> route = start.solve_current().path;
    struct Case {
        const char* name;
        std::vector<IntVec> path;
        size_t steps;  // handed out before the preview stops
    };
    std::vector<IntVec> longer = route;
    longer.push_back(route.back());
    const Case cases[] = {
        {"the first move only", {route.front()}, 1},
        {"the whole route", route, route.size()},
        {"a step past the win", longer, route.size()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HintController hints;
        std::optional<IntVec> step =
            hints.begin_preview(std::make_unique<VellomarPuzzle>(start), c.path, start.section);
        ASSERT_TRUE(hints.previewing());
        size_t handed = 0;
        while (step) {
            ++handed;
            hints.preview_engine()->swipe(*step);
            step = hints.next_preview_step();
        }
        EXPECT_EQ(handed, c.steps);
        EXPECT_TRUE(hints.end_preview());
        EXPECT_FALSE(hints.previewing());
        EXPECT_FALSE(hints.end_preview()) << "nothing left to end";
    }
}

// The modal's five answers are asked once per opening, each a counted search; a form outside -2
// to 2 is never offered, and a form is offered exactly when its answer was available.
TEST(HintControllerAlone, ShapeAnswersAndEverySearchCounted) {
    VellomarPuzzle engine = room(6);
    HintController hints;
    ASSERT_TRUE(hints.solve(engine));
    EXPECT_EQ(hints.searches(), 1);
    hints.ask_shapes(engine);
    EXPECT_EQ(hints.searches(), 6);
    ASSERT_EQ(hints.shape_queries().size(), 5u);
    for (int form = -2; form <= 2; ++form) {
        EXPECT_EQ(hints.shape_offered(form), hints.shape_queries()[size_t(form + 2)].available)
            << form;
    }
    EXPECT_FALSE(hints.shape_offered(-3));
    EXPECT_FALSE(hints.shape_offered(3));
    hints.apply_shift(engine, engine.form == 0 ? 1 : 0);
    EXPECT_EQ(hints.searches(), 7);
}

}  // namespace
}  // namespace vellomar::testing
