// The chapter results and the ending on their own: the controls each offers, the markers and
// lines the summary gives, and the reveal's clock, which Less motion skips.
#include "frontends/classic/chapter_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/frontends/classic/screen_plans.h"

namespace {

using vellomar::LEVEL_METADATA;
using vellomar::LevelMetadataRow;
using vellomar::classic::ChapterScreen;
using vellomar::classic::ClassicProgress;
using vellomar::classic::ControlPlans;
using vellomar::classic::ScreenCopy;

// The reveal's length in seconds. At 1.0 the time passed equals the progress, so advance(0.5) must
// give 0.5.
constexpr double REVEAL = 1.0;

ClassicProgress catalogue() {
    return vellomar::classic::test::campaign_progress();
}

std::vector<std::string> keys(const ControlPlans& plans) {
    return vellomar::classic::test::plan_keys(plans, true);
}

TEST(ClassicChapterScreen, TheResultsLeadOnAndTheEndingLeadsBackToTheRooms) {
    const ClassicProgress progress = catalogue();
    const int last = progress.chapter_count();
    const vellomar::platform::Rect2 bounds{0, 0, 1280, 720};
    struct Case {
        const char* name;
        bool ending;
        // Chapters count from 1, so the last one equals chapter_count(), and the control for the
        // next chapter is left out there.
        int chapter;
        std::vector<std::string> keys;
        const char* first_caption;
    };
    const Case cases[] = {
        {"a chapter with more to come",
         false,
         1,
         {"chapter_levels", "chapter_next_chapter*", "chapter_home"},
         "Rooms"},
        {"the last chapter", false, last, {"chapter_levels", "chapter_home"}, "Rooms"},
        {"the ending", true, 3, {"chapter_levels*", "chapter_home"}, "Explore rooms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChapterScreen screen(REVEAL);
        // Which of the two screens is laid out has to be set before controls() is called. The
        // layout does not need begin(), so it is tested without opening the screen.
        screen.set_ending(c.ending);
        const ControlPlans plans = screen.controls(bounds, c.chapter, last);
        EXPECT_EQ(keys(plans), c.keys);
        EXPECT_EQ(plans.front().caption, c.first_caption);
        EXPECT_EQ(plans.front().action, "levels");
        EXPECT_EQ(plans.back().action, "home");
    }
}

TEST(ClassicChapterScreen, TheMarkersAndLinesCountTheChapterOrTheCampaign) {
    ClassicProgress progress = catalogue();
    // Chapter 1: room 1 at its target, room 2 over it, the rest not done.
    progress.record_clear(0, progress.level_par(0), false);
    // Rooms are numbered from 0 here, so this is room 2, cleared three moves over its target.
    progress.record_clear(1, progress.level_par(1) + 3, false);
    ChapterScreen screen(REVEAL);
    ScreenCopy copy;
    // begin() counts the summary and fill_copy() writes the texts from it, so they are called in
    // that order.
    screen.begin(progress, false, 1, false);
    screen.fill_copy(progress, false, 1, copy);
    EXPECT_EQ(copy.chapter_title_text, "CHAPTER 01 DONE");
    EXPECT_EQ(copy.chapter_mode_text, "NORMAL MODE");
    ASSERT_EQ(copy.chapter_marker_texts.size(), 10u);
    EXPECT_EQ(copy.chapter_marker_texts.front(), "1");
    ASSERT_EQ(screen.marker_states().size(), 10u);
    // For rooms, 3 means cleared at the target, 2 cleared over it and 0 not cleared.
    EXPECT_EQ(screen.marker_states()[0], 3);
    EXPECT_EQ(screen.marker_states()[1], 2);
    EXPECT_EQ(screen.marker_states()[2], 0);
    // Matches the one room in ten at its target, not the two in ten that are cleared.
    EXPECT_DOUBLE_EQ(screen.reward_strength(), 0.1);
    EXPECT_EQ(screen.reward_particles(), 7);
    // The texts are frames of a count that runs up during the reveal: the first shows zero and the
    // last the real total.
    EXPECT_EQ(copy.chapter_cleared_frames.front(), "0 / 10");
    EXPECT_EQ(copy.chapter_cleared_frames.back(), "2 / 10");
    EXPECT_EQ(copy.chapter_at_par_frames.back(), "1 PERFECT ROUTES");
    // Rooms without a best leave the move total unknown.
    ASSERT_TRUE(screen.summary());
    EXPECT_FALSE(screen.summary()->all_moves_known);
    EXPECT_TRUE(copy.chapter_moves_frames.back().starts_with("—  ·  TARGET "))
        << copy.chapter_moves_frames.back();

    // The summary is counted as the screen opens: a clear recorded later does not change it.
    progress.record_clear(2, progress.level_par(2), false);
    screen.fill_copy(progress, false, 1, copy);
    EXPECT_EQ(copy.chapter_cleared_frames.back(), "2 / 10");

    // The ending counts the whole campaign and marks each chapter by its state.
    screen.show_ending();
    screen.fill_copy(progress, false, 1, copy);
    EXPECT_EQ(copy.chapter_title_text, "YOU FOUND THE WAY OUT");
    EXPECT_EQ(copy.chapter_reward_text, "The way out is open.");
    EXPECT_EQ(int(screen.marker_states().size()), progress.chapter_count());
    // These markers stand for chapters, not rooms, and the index is the chapter less one. Three
    // cleared rooms out of ten leave chapter 1 open and chapter 2 locked.
    EXPECT_EQ(screen.marker_states()[0], 1) << "chapter 1 is open, not done";
    EXPECT_EQ(screen.marker_states()[1], 0) << "chapter 2 is locked";
    EXPECT_EQ(copy.chapter_cleared_frames.back(), "3 / " + std::to_string(progress.level_count()));
}

TEST(ClassicChapterScreen, TheRevealRunsItsClockAndLessMotionSkipsIt) {
    const ClassicProgress progress = catalogue();
    ChapterScreen screen(REVEAL);
    EXPECT_FALSE(screen.revealing()) << "nothing to reveal before it opens";
    screen.begin(progress, false, 1, false);
    EXPECT_TRUE(screen.revealing());
    EXPECT_DOUBLE_EQ(screen.progress(false), 0.0);
    EXPECT_DOUBLE_EQ(screen.controls_opacity(false), 0.0);
    // The argument is the Less motion setting. It changes what is reported without moving the
    // clock, which goes on from zero below.
    EXPECT_DOUBLE_EQ(screen.progress(true), 1.0) << "Less motion shows it whole";
    EXPECT_TRUE(screen.advance(0.5));
    EXPECT_DOUBLE_EQ(screen.progress(false), 0.5);
    EXPECT_DOUBLE_EQ(screen.controls_opacity(false), 0.0) << "the controls come in last";
    // Ten markers share the reveal, so halfway through, the first must be further along than the
    // last.
    EXPECT_GT(screen.chip_progress(0, false), screen.chip_progress(9, false))
        << "the markers come in one after another";
    // The step that reaches the end still returns true, and the one after it returns false.
    // Overshooting is clamped: 5.5 s of a 1 s reveal reads 1.0.
    EXPECT_TRUE(screen.advance(5.0));
    EXPECT_DOUBLE_EQ(screen.progress(false), 1.0);
    EXPECT_DOUBLE_EQ(screen.controls_opacity(false), 1.0);
    EXPECT_FALSE(screen.advance(0.1)) << "over once settled";
    EXPECT_FALSE(screen.revealing());

    screen.begin(progress, false, 1, true);
    EXPECT_FALSE(screen.revealing()) << "under Less motion it opens settled";
    // Opening again restarts the reveal even though the screen was settled; without that, the
    // settle() below would have nothing to end.
    screen.begin(progress, false, 1, false);
    screen.settle();
    EXPECT_FALSE(screen.revealing());
}

}  // namespace
