// The rooms screen on its own: which chapter and room a choice lands on, what each tile shows
// and says, how the chapter chips page, and what the panel's lines count.
#include "frontends/classic/levels_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "frontends/classic/progression.h"
#include "tests/frontends/classic/screen_plans.h"

namespace {

using vellomar::LEVEL_METADATA;
using vellomar::LevelMetadataRow;
using vellomar::classic::ClassicProgress;
using vellomar::classic::ControlId;
using vellomar::classic::ControlKind;
using vellomar::classic::ControlPlan;
using vellomar::classic::ControlPlans;
using vellomar::classic::LevelsInput;
using vellomar::classic::LevelsScreen;
using vellomar::classic::LevelsSelection;
using vellomar::classic::LevelTile;
using vellomar::classic::ScreenCopy;

// The classic catalogue with the first `cleared` rooms done in Normal at their targets, but
// for room 2 (index 1), one move over when asked.
ClassicProgress catalogue(int cleared, bool one_over_target = false) {
    ClassicProgress progress = vellomar::classic::test::campaign_progress();
    // Clears run in order from room 0 and count as Normal, so each one also opens the next room.
    // The extra move applies only when i reaches 1, so one_over_target changes nothing with fewer
    // than two rooms cleared.
    for (int i = 0; i < cleared; ++i)
        progress.record_clear(i, progress.level_par(i) + (one_over_target && i == 1 ? 1 : 0),
                              false);
    return progress;
}

// The input carries the address of progress, so pass a named object that outlives the returned
// value. Chapters count from 1 and levels from 0, so chapter 2 begins at level 10.
LevelsInput input(const ClassicProgress& progress, bool hard, int chapter, int level) {
    return {{0, 0, 1280, 720}, &progress, hard, chapter, level};
}

using vellomar::classic::test::find_plan;

TEST(ClassicLevelsScreen, ChoosingAChapterLandsOnAnOpenRoomOfAnOpenChapter) {
    // Rooms 0..10 done: chapter 2 is open in Normal, rooms 0..11 open and 12 on locked.
    const ClassicProgress progress = catalogue(11);
    // Read from the catalogue so that last + 7 below lies past the end however many chapters there
    // are.
    const int last = progress.chapter_count();
    struct Case {
        const char* name;
        bool hard;
        int chapter, level;
        LevelsSelection expected;
    };
    // The chapter is settled first, then the room within it. Asking for chapter 5 and room 15
    // steps back to chapter 2, where 15 is still locked, so room 10 is the answer. Asking for
    // chapter 0 and room 3 moves up to chapter 1, which keeps room 3.
    const Case cases[] = {
        {"an open room of the chapter is kept", false, 1, 4, {1, 4}},
        {"a room of another chapter gives way to the first open", false, 2, 4, {2, 10}},
        {"a locked chapter steps back to the last open one", false, 5, 15, {2, 10}},
        {"below the first chapter", false, 0, 3, {1, 3}},
        {"past the last chapter", false, last + 7, 3, {2, 10}},
        {"a locked room of the chapter gives way to its first open", false, 2, 12, {2, 10}},
        // In Hard a room opens once it is done in Normal: chapter 2's room 10 is, room 11 not.
        {"Hard keeps a room done in Normal", true, 2, 10, {2, 10}},
        {"Hard leaves a room not yet done in Normal", true, 2, 11, {2, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LevelsSelection got =
            LevelsScreen::select_chapter(progress, c.hard, c.chapter, c.level);
        EXPECT_EQ(got.chapter, c.expected.chapter);
        EXPECT_EQ(got.level, c.expected.level);
    }
    // Nothing open in Hard: the chapter's first room is selected, locked as it is.
    const ClassicProgress fresh = catalogue(0);
    // Room 5 is asked for, but no room is done in Normal, so Hard has nothing open to fall back
    // on. The result is still a real room of the chapter, so a caller has to check the lock
    // separately.
    const LevelsSelection none = LevelsScreen::select_chapter(fresh, true, 1, 5);
    EXPECT_EQ(none.chapter, 1);
    EXPECT_EQ(none.level, 0);
}

TEST(ClassicLevelsScreen, EachTileShowsAndSaysWhereTheRoomStands) {
    // Rooms 0 and 2 at their targets, room 1 one move over; room 3 open, room 4 locked.
    const ClassicProgress progress = catalogue(3, true);
    // The level is a zero-based index while the spoken text counts rooms from 1: level 3 is
    // announced as "Room 4". The value is the star rating on a "stars" badge and 0 on the open and
    // locked ones.
    struct Case {
        const char* name;
        bool hard;
        int level;
        const char* badge;
        int value;
        bool at_target;
        std::string spoken_start;
    };
    const std::string par3 = std::to_string(progress.level_par(3));
    const Case cases[] = {
        {"at its target", false, 0, "stars", 3, true, "Room 1. 3 of 3 stars."},
        {"over its target", false, 1, "stars", progress.normal_star_rating(1), false,
         "Room 2. " + std::to_string(progress.normal_star_rating(1)) + " of 3 stars."},
        {"open, not done", false, 3, "open", 0, false,
         "Room 4. Not done. Target: " + par3 + " moves."},
        {"locked", false, 4, "locked", 0, false, "Room 5, locked"},
        {"open in Hard, not done there", true, 0, "open", 0, false, "Room 1. Not done."},
        {"locked in Hard until done in Normal", true, 3, "locked", 0, false, "Room 4, locked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The selected room stays 0 in the input for each case; the tile described is the one
        // named by the second argument.
        const LevelTile t = LevelsScreen::tile(input(progress, c.hard, 1, 0), c.level);
        EXPECT_EQ(t.badge, c.badge);
        EXPECT_EQ(t.value, c.value);
        EXPECT_EQ(t.at_target, c.at_target);
        // Only the beginning is compared, so the rows need not spell out whatever a tile says
        // after it.
        EXPECT_TRUE(t.spoken.starts_with(c.spoken_start)) << t.spoken;
    }
    // The "over its target" row takes its expected stars from this same function, so it would pass
    // with any rating. This check makes sure that a star is really lost.
    EXPECT_LT(progress.normal_star_rating(1), 3) << "the fixture's room 2 must miss a star";
    EXPECT_EQ(LevelsScreen::tile(input(progress, false, 1, 0), 3).text, par3)
        << "an open tile shows its target";

    // A Hard clear shows the seal with its reward and counts as at target.
    ClassicProgress hard = catalogue(3);
    // The Normal clears come first because Hard opens a room only after them. Four moves over the
    // target still count as at target: a Hard clear is judged by being done, not by its moves.
    hard.record_clear(0, hard.level_par(0) + 4, true);
    const LevelTile seal = LevelsScreen::tile(input(hard, true, 1, 0), 0);
    EXPECT_EQ(seal.badge, "hard");
    EXPECT_EQ(seal.value, vellomar::classic::HARD_CLEAR_STAR_REWARD);
    EXPECT_TRUE(seal.at_target);
}

TEST(ClassicLevelsScreen, ChipsPageThroughTheChaptersAndTilesFollowTheChapter) {
    const ClassicProgress progress = catalogue(11);
    // The checks for chapter 10 on a second page mean nothing unless the chapters overflow the
    // first one.
    ASSERT_GT(progress.chapter_count(), vellomar::classic::CHAPTERS_PER_PAGE)
        << "the catalogue must page its chapters";
    LevelsScreen screen;
    screen.show_chapter(progress, 2);
    ASSERT_EQ(screen.visible_levels(), progress.chapter_levels(2));
    // Places count within the shown chapter: its rooms start at 10, so room 12 is at 12 - 10 = 2.
    EXPECT_EQ(screen.tile_index(12), 2);
    // Place 0 is therefore no proof that the room is shown; room 10 gives the same answer.
    EXPECT_EQ(screen.tile_index(3), 0) << "a room not shown takes the first place";

    const ControlPlans plans = screen.controls(input(progress, false, 2, 10));
    ASSERT_NE(find_plan(plans, "chapter_prev"), nullptr);
    EXPECT_TRUE(find_plan(plans, "chapter_prev")->disabled) << "on the first page";
    ASSERT_NE(find_plan(plans, "chapter_next"), nullptr);
    EXPECT_TRUE(find_plan(plans, "chapter_next")->disabled)
        << "the next page's chapters are locked";
    // A page holds nine chapters, so chapter 9 is the last chip of the first page.
    EXPECT_NE(find_plan(plans, "chapter_9"), nullptr);
    EXPECT_EQ(find_plan(plans, "chapter_10"), nullptr) << "chapter 10 is on the next page";
    EXPECT_FALSE(find_plan(plans, "chapter_2")->disabled);
    EXPECT_TRUE(find_plan(plans, "chapter_2")->selected);
    EXPECT_TRUE(find_plan(plans, "chapter_3")->disabled);
    // The room to complete is the last of chapter 2, index 19, spoken as Room 20.
    EXPECT_EQ(find_plan(plans, "chapter_3")->spoken_name, "Chapter 3, locked. Complete Room 20.");
    EXPECT_EQ(find_plan(plans, "chapter_1")->spoken_name,
              "Chapter 1, perfect. All 10 rooms completed at their targets.");
    // The chapter's rooms, the selected one marked, the locked ones disabled, then Start.
    for (int level : progress.chapter_levels(2)) {
        // Control keys use the zero-based index, so "level_10" is the tile spoken as Room 11.
        const ControlPlan* tile = find_plan(plans, "level_" + std::to_string(level));
        ASSERT_NE(tile, nullptr) << level;
        EXPECT_EQ(tile->disabled, level > 11) << level;
        EXPECT_EQ(tile->selected, level == 10) << level;
        EXPECT_EQ(tile->spoken_name,
                  LevelsScreen::tile(input(progress, false, 2, 10), level).spoken);
    }
    // Index 9 is the last room of chapter 1, just before the shown range.
    EXPECT_EQ(find_plan(plans, "level_9"), nullptr);
    ASSERT_NE(find_plan(plans, "start"), nullptr);
    EXPECT_FALSE(find_plan(plans, "start")->disabled);
    // Taking back() relies on Start being the last plan in the list; a control added after it
    // would be tested instead.
    EXPECT_TRUE(screen.controls(input(progress, false, 2, 12)).back().disabled)
        << "Start is off on a locked room";
    EXPECT_TRUE(find_plan(plans, "normal")->selected);
    EXPECT_FALSE(find_plan(plans, "hard")->selected);

    // On the second page PREV leads back; its NEXT stays off past the last chapter.
    const ControlPlans later = screen.controls(input(progress, false, 10, 10));
    // The page follows the chapter in the input, even a locked one: chapter 10 turns to the second
    // page although show_chapter was last called with 2.
    EXPECT_FALSE(find_plan(later, "chapter_prev")->disabled);
    EXPECT_NE(find_plan(later, "chapter_10"), nullptr);
    EXPECT_EQ(find_plan(later, "chapter_9"), nullptr);
}

TEST(ClassicLevelsScreen, ThePanelCountsTheChapterAndGivesWayToACue) {
    const ClassicProgress progress = catalogue(3, true);
    LevelsScreen screen;
    ScreenCopy copy;
    // This call fills the copy and also sets the totals and selection that the screen reports
    // below, so it has to come before those checks. The two empty optionals mean no cue, which
    // leaves the room's own name in the panel.
    screen.fill_copy(input(progress, false, 1, 1), std::nullopt, std::nullopt, copy);
    EXPECT_EQ(copy.levels_chapter_text, "CHAPTER 01");
    EXPECT_EQ(screen.room_total(), 10);
    EXPECT_EQ(screen.cleared_count(), 3);
    EXPECT_FALSE(screen.selected_at_target()) << "room 2 is a move over its target";
    EXPECT_EQ(screen.selected_control(), (ControlId{ControlKind::Level, 1}));
    ASSERT_FALSE(copy.levels_progress_frames.empty());
    // Rooms 0 and 2 earn three stars each at their targets; room 1 adds its lower rating.
    const int stars = 3 + progress.normal_star_rating(1) + 3;
    // The progress line is a run of frames that counts up from zero, so the true totals stand in
    // the last one.
    EXPECT_EQ(copy.levels_progress_frames.back(),
              "3 OF 10 DONE  ·  " + std::to_string(stars) + " STARS");
    EXPECT_EQ(copy.levels_progress_frames.front(), "0 OF 10 DONE  ·  0 STARS");
    EXPECT_EQ(copy.levels_name_text, progress.room_display_name(1));
    EXPECT_TRUE(copy.levels_status_text.find("BEST " + std::to_string(progress.level_par(1) + 1)) !=
                std::string::npos)
        << copy.levels_status_text;

    // The same copy is filled again, so the cue has to replace the room name written before. The
    // status line is not part of the cue and still describes the selected room.
    screen.fill_copy(input(progress, true, 1, 0), std::string("Hard mode"),
                     std::string("Clear rooms at their target."), copy);
    EXPECT_EQ(copy.levels_name_text, "Hard mode");
    EXPECT_EQ(copy.levels_teaching_text, "Clear rooms at their target.");
    EXPECT_EQ(copy.levels_status_text,
              "NOT DONE · TARGET " + std::to_string(progress.level_par(0)) + " MOVES");
    EXPECT_EQ(screen.cleared_count(), 0) << "Hard counts its own clears";

    struct Status {
        bool hard;
        int level;
        const char* text;
    };
    // Both rows name Room 04 for different reasons. In Normal, level 4 waits for the room before
    // it, index 3. In Hard, level 3 waits for its own Normal clear.
    const Status locked[] = {{false, 4, "LOCKED · COMPLETE ROOM 04"},
                             {true, 3, "LOCKED · COMPLETE ROOM 04 IN NORMAL"}};
    for (const Status& s : locked)
        EXPECT_EQ(LevelsScreen::status_text(input(progress, s.hard, 1, 0), s.level), s.text);
}

}  // namespace
