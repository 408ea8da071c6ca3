// The pause, death and win modals on their own: where each control leads in every case a room
// can end in, and what each says.
#include "frontends/classic/play_modals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vellomar::classic::ControlPlans;
using vellomar::classic::DeadModal;
using vellomar::classic::HintBlockedModal;
using vellomar::classic::HintModal;
using vellomar::classic::PauseModal;
using vellomar::classic::WinModal;

// "key:caption>action" for each control, in build order.
std::vector<std::string> described(const ControlPlans& plans) {
    std::vector<std::string> out;
    for (const auto& p : plans) out.push_back(p.key + ":" + p.caption + ">" + p.action);
    return out;
}

void expect_apart(const ControlPlans& plans) {
    for (size_t i = 0; i < plans.size(); ++i)
        for (size_t j = i + 1; j < plans.size(); ++j)
            EXPECT_FALSE(plans[i].rect.intersects(plans[j].rect))
                << plans[i].key << " and " << plans[j].key;
}

TEST(ClassicPlayModals, TheWinLeadsOnByHowTheRoomEnded) {
    struct Case {
        const char* name;
        WinModal modal;
        std::vector<std::string> controls;
        const char* text;
    };
    const Case cases[] = {
        {"a room with another after it",
         {false, false, true, 0, false},
         {"next:Next room>next", "replay:Play again>replay", "win_levels:Rooms>levels"},
         ""},
        {"the last open room, the chapter not done",
         {false, false, false, 0, false},
         {"next:Rooms>levels", "replay:Play again>replay", "win_levels:Home>home"},
         ""},
        {"a win that opens a chapter",
         {false, false, true, 4, false},
         {"enter_chapter:Enter chapter 04>enter_unlocked_chapter", "replay:Finish chapter>next",
          "win_levels:Rooms>levels"},
         "CHAPTER 04 OPEN"},
        {"the chapter's last room",
         {false, true, true, 4, false},
         {"next:See results>chapter_complete", "replay:Play again>replay",
          "win_levels:Rooms>levels"},
         "CHAPTER 04 OPEN"},
        {"the campaign's end",
         {true, true, false, 0, false},
         {"next:See ending>chapter_complete", "replay:Play again>replay",
          "win_levels:Rooms>levels"},
         ""},
        {"the stars cue teaching",
         {false, false, true, 4, true},
         {"enter_chapter:Enter chapter 04>enter_unlocked_chapter", "replay:Finish chapter>next",
          "win_levels:Rooms>levels"},
         "3 TARGET · 2 +25% · 1 FINISH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ControlPlans plans = c.modal.controls();
        EXPECT_EQ(described(plans), c.controls);
        EXPECT_EQ(c.modal.text(), c.text);
        expect_apart(plans);
    }
    // The win's rows sit under its stars, below where the other modals start theirs.
    EXPECT_GT(WinModal{}.controls()[0].rect.position.y, PauseModal{}.controls()[0].rect.end().y);
}

TEST(ClassicPlayModals, DeathOffersNormalOnlyWhereItIsOpen) {
    const DeadModal spike{false, false}, hard{true, true};
    EXPECT_EQ(described(spike.controls()),
              (std::vector<std::string>{"retry:Try again>restart", "dead_levels:Rooms>levels"}));
    EXPECT_EQ(
        described(hard.controls()),
        (std::vector<std::string>{"retry:Try again>restart", "try_normal:Try in Normal>try_normal",
                                  "dead_levels:Rooms>levels"}));
    expect_apart(hard.controls());
    EXPECT_EQ(spike.heading(), "SPIKES GOT GLOMBY");
    EXPECT_EQ(hard.heading(), "NO MOVES LEFT");
    EXPECT_NE(spike.text(), hard.text());
}

TEST(ClassicPlayModals, TheHintOfferFollowsTheStarsAndTheVideosCooldown) {
    struct Case {
        const char* name;
        HintModal modal;
        bool stars_enabled;
        const char* video_caption;
        bool video_enabled;
        const char* text;
    };
    const Case cases[] = {
        {"stars and a video",
         {true, 0, std::nullopt, ""},
         true,
         "Watch video",
         true,
         "Two views · 9 stars or one hourly video."},
        {"too few stars, the video cooling down",
         {false, 59 * 60 + 1, std::nullopt, ""},
         false,
         "Video in 1h 00m",
         false,
         "Two views · 9 stars or one hourly video."},
        {"the cue teaching, a video message",
         {true, 0, "Buy a route.", "Video is loading."},
         true,
         "Watch video",
         true,
         "Buy a route.\nVideo is loading."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ControlPlans plans = c.modal.controls();
        ASSERT_EQ(plans.size(), 3u);
        EXPECT_EQ(plans[0].key, "hint_stars");
        EXPECT_EQ(plans[0].disabled, !c.stars_enabled);
        EXPECT_EQ(plans[0].selected, c.stars_enabled);
        EXPECT_EQ(plans[1].key, "hint_ad");
        EXPECT_EQ(plans[1].caption, c.video_caption);
        EXPECT_EQ(plans[1].disabled, !c.video_enabled);
        EXPECT_EQ(plans[2].action, "close_play_modal");
        EXPECT_EQ(c.modal.text(), c.text);
        expect_apart(plans);
    }
    EXPECT_EQ(described(HintBlockedModal{}.controls()),
              (std::vector<std::string>{"hint_restart:Restart room>restart",
                                        "hint_back:Back>close_play_modal"}));
}

TEST(ClassicPlayModals, PauseSaysSavedOnlyWhenTheFileWasWritten) {
    EXPECT_EQ(PauseModal{true}.text(), "Your room is saved.");
    EXPECT_EQ(PauseModal{false}.text(), "This room could not be saved.");
    const ControlPlans plans = PauseModal{}.controls();
    EXPECT_EQ(described(plans),
              (std::vector<std::string>{"resume:Resume>resume", "pause_restart:Restart>restart",
                                        "pause_settings:Settings>pause_settings",
                                        "pause_leave:Leave room>leave_room"}));
    expect_apart(plans);
}

}  // namespace
