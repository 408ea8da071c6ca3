// The home screen on its own: what the way into play says and does for a fresh player, one who
// has played, a kept room and an ending not yet seen, and which mode its lines count in.
#include "frontends/classic/home_screen.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "frontends/classic/progression.h"
#include "tests/frontends/classic/screen_plans.h"

namespace {

using vellomar::LEVEL_METADATA;
using vellomar::LevelMetadataRow;
using vellomar::classic::ClassicProgress;
using vellomar::classic::ControlPlans;
using vellomar::classic::HomeInput;
using vellomar::classic::HomeScreen;
using vellomar::classic::ScreenCopy;

TEST(ClassicHomeScreen, TheWayIntoPlayFollowsWhatIsKept) {
    ClassicProgress progress = vellomar::classic::test::campaign_progress();
    progress.record_clear(0, progress.level_par(0), false);
    progress.record_clear(1, progress.level_par(1), false);
    struct Case {
        const char* name;
        bool pending, pending_hard;
        std::optional<int> attempt;
        bool attempt_hard, played;
        const char *caption, *action, *line, *detail;
        // The rooms done in the mode the lines count in.
        const char* cleared;
    };
    const Case cases[] = {
        {"nothing played", false, false, std::nullopt, false, false, "Play", "play",
         "Start playing", "NORMAL · ROOM 03", "2"},
        {"played before", false, false, std::nullopt, false, true, "Continue", "play",
         "Keep playing", "NORMAL · ROOM 03", "2"},
        {"a Hard room kept", false, false, 7, true, true, "Continue", "play", "Resume your room",
         "HARD · ROOM 08", "0"},
        {"an ending not yet seen", true, true, 7, false, true, "See ending", "show_pending_ending",
         "See the ending", "HARD · THE WAY OUT", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HomeInput in;
        in.bounds = {0, 0, 1280, 720};
        in.progress = &progress;
        in.pending_ending = c.pending;
        in.pending_ending_hard = c.pending_hard;
        in.attempt_level = c.attempt;
        in.attempt_hard = c.attempt_hard;
        in.played = c.played;
        const ControlPlans plans = HomeScreen::controls(in);
        ASSERT_FALSE(plans.empty());
        EXPECT_EQ(plans[0].key, "play");
        EXPECT_EQ(plans[0].caption, c.caption);
        EXPECT_EQ(plans[0].action, c.action);
        EXPECT_TRUE(plans[0].selected) << "the way into play is the focus";
        ScreenCopy copy;
        HomeScreen::fill_copy(in, copy);
        EXPECT_EQ(copy.home_action_text, c.line);
        EXPECT_EQ(copy.home_action_detail, c.detail);
        ASSERT_FALSE(copy.home_cleared_frames.empty());
        EXPECT_EQ(copy.home_cleared_frames.front(), "0") << "the count-up starts at nothing";
        EXPECT_EQ(copy.home_cleared_frames.back(), c.cleared);
        // The spoken summary counts the rooms of the mode chosen (Normal here).
        EXPECT_TRUE(HomeScreen::summary(in, copy).ends_with(". 2 of 180 rooms completed."))
            << HomeScreen::summary(in, copy);
    }
}

}  // namespace
