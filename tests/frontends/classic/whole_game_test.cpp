// The whole classic game by injected input: a new player clears all 180 levels in Normal, the
// program starting again from its save every 30 levels, then level 0 in Hard.
#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include "classic_harness.h"

namespace classic_test {
namespace {

void play_solution(ClassicHarness& h, int level) {
    ASSERT_EQ(h.screen(), vc::Screen::Play);
    ASSERT_EQ(h.rules().level_index, level);
    for (IntVec d : ClassicHarness::solution_of(level)) {
        h.swipe_touch(d);
        ASSERT_TRUE(h.settle()) << "level " << level;
    }
    ASSERT_TRUE(h.settle());
    ASSERT_EQ(h.modal(), vc::Modal::Win) << "level " << level;
}

TEST(ClassicWholeGame, EveryLevelInNormalThenLevelZeroInHard) {
    const auto started = std::chrono::steady_clock::now();
    TempUserDir folder;
    bool saw_chapter_complete = false, saw_ending = false;
    int wins = 0;
    int level = 0;
    while (level < 180) {
        ClassicHarness h(1280, 720, nullptr, folder.path());
        // Less motion keeps the run short; every press still goes through the buttons. The
        // setting is saved with the rest, so the later starts keep it.
        if (level == 0) h.save_to_find().reduced_motion = true;
        h.start();
        ASSERT_EQ(h.screen(), vc::Screen::Home);
        const std::string caption = level == 0 ? "Play" : "Continue";
        ASSERT_EQ(h.button("play")->text(), caption);
        ASSERT_TRUE(h.press("play"));
        // The level started before the restart comes back as a stored attempt, paused.
        if (h.modal() == vc::Modal::Pause) {
            ASSERT_TRUE(h.press("resume"));
        }
        const int stop = std::min(180, level + 30);
        while (level < stop) {
            play_solution(h, level);
            ++wins;
            EXPECT_TRUE(h.progress().cleared(level, false));
            if (level == 179) {
                ASSERT_EQ(h.button("next")->text(), "See ending");
                ASSERT_TRUE(h.press("next"));
                ASSERT_EQ(h.screen(), vc::Screen::ChapterComplete);
                EXPECT_TRUE(h.shows("YOU FOUND THE WAY OUT"));
                saw_ending = true;
                h.screenshot("playthrough_ending");
                ASSERT_TRUE(h.press("chapter_home"));
                EXPECT_EQ(h.screen(), vc::Screen::Home);
                EXPECT_FALSE(h.read_save().pending_campaign_ending);
                ++level;
                break;
            }
            if (h.button("enter_chapter")) {
                ASSERT_TRUE(h.press("enter_chapter"));
            } else if (h.button("next")->text() == "See results") {
                ASSERT_TRUE(h.press("next"));
                ASSERT_EQ(h.screen(), vc::Screen::ChapterComplete);
                if (!saw_chapter_complete) h.screenshot("playthrough_chapter_complete");
                saw_chapter_complete = true;
                ASSERT_TRUE(h.press("chapter_next_chapter"));
            } else {
                ASSERT_EQ(h.button("next")->text(), "Next room");
                ASSERT_TRUE(h.press("next"));
            }
            ++level;
            if (level < 180 && level < stop) {
                ASSERT_EQ(h.screen(), vc::Screen::Play);
            }
        }
        // Leaving mid-campaign: the harness goes, the game saves as it leaves the tree.
    }
    ClassicHarness h(1280, 720, nullptr, folder.path());
    h.start();
    ASSERT_TRUE(h.read_save().reduced_motion);
    const vc::ClassicProgress& progress = h.progress();
    EXPECT_EQ(std::count(progress.cleared_levels(false).begin(),
                         progress.cleared_levels(false).end(), true),
              180);
    // Every win was at par, so every level holds 3 stars and the balance is their sum.
    EXPECT_EQ(progress.normal_stars_earned(), 3 * wins);
    EXPECT_EQ(progress.stars(), 3 * wins);
    ASSERT_TRUE(h.press("levels"));
    ASSERT_TRUE(h.press("hard"));
    ASSERT_TRUE(h.press("chapter_prev"));
    ASSERT_TRUE(h.press("chapter_1"));
    ASSERT_TRUE(h.press("level_0"));
    ASSERT_TRUE(h.press("start"));
    ASSERT_TRUE(h.selection().hard_mode);
    play_solution(h, 0);
    EXPECT_TRUE(progress.cleared(0, true));
    EXPECT_EQ(progress.hard_stars_earned(), 2);
    EXPECT_EQ(progress.stars(), 3 * wins + 2);
    EXPECT_TRUE(saw_chapter_complete);
    EXPECT_TRUE(saw_ending);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("[ playthrough ] 180 Normal levels and one Hard level in %.1f s\n", seconds);
}

}  // namespace
}  // namespace classic_test
