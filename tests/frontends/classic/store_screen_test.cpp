// The Star Store on its own: what its lines and its video button say for the cooldown, a loaded
// video and the store cue, and its once-a-second refresh clock.
#include "frontends/classic/store_screen.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using vellomar::classic::ControlPlans;
using vellomar::classic::ScreenCopy;
using vellomar::classic::StoreScreen;

TEST(ClassicStoreScreen, TheLinesAndTheVideoButtonFollowTheCooldown) {
    struct Case {
        const char* name;
        int64_t seconds;
        bool loaded;
        // An empty cue leaves the reward line at its standing offer; a cue with text replaces that
        // line and leaves the status and the button alone.
        std::optional<std::string> cue;
        const char* status;
        const char* watch_caption;
        // Follows the cooldown alone: the button stays enabled at 0 seconds even with no video
        // loaded, and only the status line tells the two apart.
        bool watch_enabled;
    };
    // Minutes round up, so a wait never reads as 0m: 7261 s is 2 h and 61 s, shown as 2h 02m, and
    // 1 s is shown as 1m.
    const Case cases[] = {
        {"cooling down", 2 * 3600 + 61, true, std::nullopt, "Available again in 2h 02m",
         "Cooling down", false},
        {"the last minute", 1, false, std::nullopt, "Available again in 1m", "Cooling down", false},
        {"ready and loaded", 0, true, std::nullopt, "Video ready", "Watch ad", true},
        {"ready, nothing loaded", 0, false, std::nullopt, "Video is loading. Try again soon.",
         "Watch ad", true},
        {"the cue teaching the offer", 0, true, "Watch one video here.", "Video ready", "Watch ad",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreScreen store;
        ScreenCopy copy;
        store.refresh(c.seconds, c.loaded, c.cue, copy);
        EXPECT_EQ(copy.store_status_text, c.status);
        if (c.cue)
            EXPECT_EQ(copy.store_reward_text, *c.cue) << "the cue's text takes the reward's place";
        else
            EXPECT_EQ(copy.store_reward_text,
                      "Watch one ad to earn 4 stars.\nAvailable every 6 hours.");
        EXPECT_EQ(store.ready(), c.seconds == 0);
        const ControlPlans plans = store.controls({0, 0, 1280, 720});
        // Stops the test here on a wrong count, since the lines below index both plans.
        ASSERT_EQ(plans.size(), 2u);
        EXPECT_EQ(plans[0].key, "back");
        EXPECT_EQ(plans[1].key, "store_watch");
        EXPECT_EQ(plans[1].caption, c.watch_caption);
        EXPECT_EQ(plans[1].disabled, !c.watch_enabled);
        EXPECT_EQ(plans[1].selected, c.watch_enabled) << "a video to watch is the store's focus";
        const std::string summary = store.summary(copy);
        EXPECT_NE(summary.find(c.status), std::string::npos) << summary;
    }
}

TEST(ClassicStoreScreen, RefreshesOnceASecondKeepingTheRest) {
    StoreScreen store;
    int refreshes = 0;
    // Each true adds 1, so the sum counts the refreshes over 150 / 60 = 2.5 s.
    for (int frame = 0; frame < 150; ++frame) refreshes += store.tick(1.0 / 60.0);
    EXPECT_EQ(refreshes, 2) << "two and a half seconds of frames";
    // The extra 1e-6 covers the rounding error of 150 summed frame times, which could leave the
    // total just short of a second.
    EXPECT_TRUE(store.tick(0.5 + 1e-6)) << "the half second left over counts toward the next";
    // The whole seconds are dropped together and only the 0.7 is carried on.
    EXPECT_TRUE(store.tick(3.7)) << "a long frame refreshes once";
    EXPECT_FALSE(store.tick(0.25));
    EXPECT_TRUE(store.tick(0.06)) << "0.7 + 0.25 + 0.06 is past a second";
    // About 0.01 s is left over here; without the reset, adding 0.99 would reach a full second and
    // refresh.
    store.reset_clock();
    EXPECT_FALSE(store.tick(0.99));
}

}  // namespace
