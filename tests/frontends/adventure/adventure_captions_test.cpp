// The lesson's caption on its own: its fade steps toward its goal and never past it, so a
// caption neither flickers at the end of a fade nor turns more than opaque.
#include "frontends/adventure/adventure_captions.h"

#include <gtest/gtest.h>

namespace vellomar::testing {
namespace {

TEST(CaptionsAlone, TheFadeStepsTowardItsGoalAndStopsThere) {
    struct Case {
        double from, goal, step;
        double after_one, after_two;
    };
    const Case cases[] = {
        {0.0, 1.0, 0.25, 0.25, 0.5},  // fading in
        {0.9, 1.0, 0.25, 1.0, 1.0},   // the last step lands on the goal
        {1.0, 0.0, 0.25, 0.75, 0.5},  // fading out
        {0.1, 0.0, 0.25, 0.0, 0.0},   // and out no further than clear
        {0.5, 0.5, 0.25, 0.5, 0.5},   // at the goal it holds
        {0.0, 1.0, 2.0, 1.0, 1.0},    // a long frame jumps to the goal, not beyond
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " toward " << c.goal << " by " << c.step);
        Captions captions;
        captions.set_opacity(c.from);
        captions.fade(c.goal, c.step);
        EXPECT_DOUBLE_EQ(captions.opacity(), c.after_one);
        captions.fade(c.goal, c.step);
        EXPECT_DOUBLE_EQ(captions.opacity(), c.after_two);
    }
}

}  // namespace
}  // namespace vellomar::testing
