// The play screen's icon controls on their own: each sits where the HUD put it, and Shape Shift
// and Route Hint dim and say why once this chamber has spent them (or Hard rules them out).
#include "frontends/classic/play_hud_controls.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vellomar::classic::ControlPlans;
using vellomar::classic::PlayHud;
using vellomar::classic::PlayHudControls;
using vellomar::classic::PlayHudInput;

// One hud serves all the cases, so only the three flags can change what the controls look like or
// say. The four rects differ from each other, so a control given another's place fails the rect
// check.
TEST(ClassicPlayHudControls, ShapeShiftAndRouteHintDimAndSayWhyOnceSpent) {
    PlayHud hud;
    hud.restart = {10, 10, 60, 60};
    hud.pause = {80, 10, 60, 60};
    hud.shape = {150, 10, 60, 60};
    hud.hint = {220, 10, 60, 60};
    // The first three flags go in, and the dimming and a phrase of each spoken description are
    // what should come out.
    struct Case {
        const char* name;
        bool hard, shape_used, hint_spent;
        bool shape_dimmed, hint_dimmed;
        const char *shape_says, *hint_says;
    };
    // Each aid is spent alone in one row, which shows that it leaves the other lit. In the Hard
    // row neither is spent, yet Shape Shift dims while Route Hint keeps its usual words.
    const Case cases[] = {
        {"fresh Normal chamber", false, false, false, false, false, "for 3 stars",
         "Preview the route"},
        {"Shape Shift used", false, true, false, true, false, "already used", "Preview the route"},
        {"Route Hint spent", false, false, true, false, true, "for 3 stars",
         "already played twice"},
        {"Hard", true, false, false, true, false, "available in Normal mode", "Preview the route"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ControlPlans plans =
            PlayHudControls::controls({hud, c.hard, c.shape_used, c.hint_spent});
        // An assertion, because the loop and the checks after it index plans 0 to 3.
        ASSERT_EQ(plans.size(), 4u);
        // The order is part of the check: below, index 2 is read as Shape Shift and index 3 as
        // Route Hint.
        const char* keys[] = {"restart", "pause", "shape_shift", "hint"};
        const vellomar::platform::Rect2 rects[] = {hud.restart, hud.pause, hud.shape, hud.hint};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(plans[size_t(i)].key, keys[i]);
            EXPECT_EQ(plans[size_t(i)].action, keys[i]);
            EXPECT_EQ(plans[size_t(i)].rect, rects[i]) << keys[i];
            EXPECT_TRUE(plans[size_t(i)].icon);
            EXPECT_TRUE(plans[size_t(i)].caption.empty()) << "icons carry no caption";
            EXPECT_FALSE(plans[size_t(i)].disabled) << "a spent aid still answers a press";
            EXPECT_FALSE(plans[size_t(i)].spoken_description.empty());
        }
        EXPECT_FALSE(plans[0].dimmed || plans[1].dimmed);
        EXPECT_EQ(plans[2].spoken_name, "Shape Shift");
        EXPECT_EQ(plans[2].dimmed, c.shape_dimmed);
        // Only a phrase is looked for, so the rest of the sentence may be reworded without
        // breaking this.
        EXPECT_NE(plans[2].spoken_description.find(c.shape_says), std::string::npos)
            << plans[2].spoken_description;
        EXPECT_EQ(plans[3].spoken_name, "Route Hint");
        EXPECT_EQ(plans[3].dimmed, c.hint_dimmed);
        EXPECT_NE(plans[3].spoken_description.find(c.hint_says), std::string::npos)
            << plans[3].spoken_description;
    }
}

}  // namespace
