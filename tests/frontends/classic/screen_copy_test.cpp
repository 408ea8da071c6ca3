// Screen copy and spoken summaries, and the timed presentation the actions start: count-ups,
// status lines, texts per screen and modal, the pause modal's save line, transitions, toggles
// and Less motion.
#include <gtest/gtest.h>

#include "classic_harness.h"
#include "platform/system.h"

namespace classic_test {
namespace {

TEST(ClassicCopy, AFreshSave) {
    ClassicHarness h;
    h.start();
    for (const char* text : {"Start playing", "NORMAL · ROOM 01", "OF 180 · NORMAL", "0"})
        EXPECT_TRUE(h.shows(text)) << text;
    h.open("store");
    for (const char* text : {"0 / 540", "0 / 360"}) EXPECT_TRUE(h.shows(text)) << text;
    h.open("home");
    EXPECT_EQ(h.game->accessibility_description(),
              "Start playing. NORMAL · ROOM 01. 0 of 180 rooms completed.");
    EXPECT_TRUE(h.game->accessibility_live_polite());
}

// The home's counts rise from 0 over a second; the balance rolls down after a purchase, at once
// under Less motion.
TEST(ClassicCopy, CountsRiseAndTheBalanceRolls) {
    ClassicHarness h;
    h.clear_normal(15);
    h.save_to_find().star_balance = 12;
    h.start();
    h.step_seconds(1.1);
    EXPECT_TRUE(h.shows("15"));
    EXPECT_TRUE(h.shows("45"));
    h.play_level(15);
    h.act("hint");
    h.game->perform("hint_stars");
    EXPECT_FALSE(h.shows("3")) << "still rolling down from 12";
    h.step_seconds(0.25);
    EXPECT_TRUE(h.shows("3"));
    h.restart([](ClassicHarness::SaveFile& f) {
        f.reduced_motion = true;
        f.star_balance = 9;
    });
    h.play_level(14);
    h.act("hint");
    h.game->perform("hint_stars");
    EXPECT_TRUE(h.shows("0")) << "Less motion shows the end at once";
    EXPECT_FALSE(h.shows("9"));
}

TEST(ClassicCopy, LevelStatusLines) {
    const int par2 = vellomar::VellomarPuzzle::level_par(2);
    const auto par = [](int level) {
        return std::to_string(vellomar::VellomarPuzzle::level_par(level));
    };
    struct Row {
        bool hard;
        int level;
        std::string text;
    };
    const std::vector<Row> rows = {
        {false, 4, "NOT DONE · TARGET " + par(4) + " MOVES"},
        {false, 0, "3 STARS · BEST " + par(0) + " · TARGET " + par(0)},
        {false, 2, "1 STAR · BEST " + std::to_string(2 * par2) + " · TARGET " + par(2)},
        {false, 3, "1 STAR · BEST — · TARGET " + par(3)},
        {true, 1, "HARD DONE · 2-STAR REWARD CLAIMED"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        ClassicHarness h;
        h.clear_normal(4);
        ClassicHarness::SaveFile& f = h.save_to_find();
        f.normal_best_moves[2] = par2 + par2;  // far over the target: one star
        f.normal_best_moves[3] = -1;           // cleared in an old save without a best
        f.hard_cleared[1] = true;
        f.hard_mode = r.hard;
        f.selected_level = r.level;
        h.start();
        h.open("levels");
        EXPECT_TRUE(h.shows(r.text));
    }
}

TEST(ClassicCopy, HomeShowsAStoredHardAttemptButSpeaksTheCurrentMode) {
    ClassicHarness h;
    h.clear_normal(8);
    h.save_to_find().hard_mode = true;
    h.start();
    h.play_level(6);
    h.move(vellomar::RIGHT);
    h.act("pause");
    h.act("pause_leave");
    h.act("normal");
    h.open("home");
    EXPECT_TRUE(h.shows("Resume your room"));
    EXPECT_TRUE(h.shows("HARD · ROOM 07"));
    EXPECT_EQ(h.button("play")->text(), "Continue");
    EXPECT_EQ(h.game->accessibility_description(),
              "Resume your room. HARD · ROOM 07. 8 of 180 rooms completed.");
}

TEST(ClassicCopy, PlayAndModalSummaries) {
    ClassicHarness h;
    h.clear_normal(1);
    h.save_to_find().guidance_seen_mask = vellomar::ClassicSaveFile::GUIDE_ALL;
    h.start();
    h.play_level(0);
    const std::string target = "TARGET " + std::to_string(h.rules().par());
    for (const std::string& text :
         {std::string("ROOM 01"), std::string("Moves"), target, std::string("BEST 3")})
        EXPECT_TRUE(h.shows(text)) << text;
    EXPECT_TRUE(h.game->accessibility_description().starts_with(
        "ROOM 01. First Slide. Shape SQUARE. Moves 0. " + target + ". BEST 3. "))
        << h.game->accessibility_description();
    h.act("hint");
    EXPECT_TRUE(h.shows("Two views · 9 stars or one hourly video."));
    h.act("close_play_modal");
    // Hard: moves left count down to 0 and never below, and the try ends there (in a room
    // with no way out).
    h.open("levels");
    h.act("hard");
    h.use_room(closed_room());
    h.play_level(0);
    EXPECT_TRUE(h.shows("Moves left"));
    EXPECT_TRUE(h.shows(std::to_string(h.rules().hard_limit())));
    const IntVec turns[] = {vellomar::UP, vellomar::LEFT, vellomar::DOWN, vellomar::UP};
    for (int i = 0; i < 80 && h.modal() != vc::Modal::Dead; ++i) h.move(turns[i % 4]);
    ASSERT_EQ(h.modal(), vc::Modal::Dead);
    EXPECT_TRUE(h.shows("The target is the move limit in Hard."));
    EXPECT_NE(h.game->accessibility_description().find("NO MOVES LEFT"), std::string::npos);
}

// A level of several chambers names the one drawn.
TEST(ClassicCopy, TheChamberShownIsNamed) {
    int level = -1;
    for (int i = 0; i < 180 && level < 0; ++i)
        if (vellomar::VellomarPuzzle::LEVELS[size_t(i)].sections.size() >= 3) level = i;
    ASSERT_GE(level, 0);
    ClassicHarness h;
    h.clear_normal(level);
    h.start();
    h.play_level(level);
    const std::string n = std::to_string(h.rules().section_count());
    const vellomar::SolveResult route = h.rules().solve();
    ASSERT_TRUE(route.solved);
    for (IntVec d : route.path) {
        if (h.rules().view_section == 1) break;
        h.move(d);
    }
    ASSERT_EQ(h.rules().view_section, 1);
    EXPECT_TRUE(h.shows("2 OF " + n));
}

TEST(ClassicCopy, PauseSaysSavedOnlyWhenTheSaveWasWritten) {
    ClassicHarness h;
    h.start();
    h.play_level(0);
    h.act("pause");
    EXPECT_TRUE(h.shows("Your room is saved."));
    // Saving is off for the run (a save of a version this program does not know): the pause
    // must not claim it.
    h.restart_editing_text([](std::string& text) {
        const size_t at = text.find("version=7");
        ASSERT_NE(at, std::string::npos);
        text.replace(at, 9, "version=99");
    });
    h.play_level(0);
    h.act("pause");
    EXPECT_TRUE(h.shows("This room could not be saved."));
}

TEST(ClassicCopy, ChapterAndEndingCopy) {
    ClassicHarness h;
    h.clear_normal(180);
    h.save_to_find().normal_best_moves[3] = -1;
    h.save_to_find().normal_cleared[3] = true;
    // The finished chapter is the played level's, whatever chapter the levels screen showed.
    h.save_to_find().selected_level = 9;
    h.start();
    h.play_level(9);
    h.open("chapter_complete");
    h.step(60);
    EXPECT_TRUE(h.shows("CHAPTER 01 DONE"));
    EXPECT_TRUE(h.shows("Five shapes. One way out."));
    int total_par = 0;
    for (int i = 0; i < 10; ++i) total_par += h.progress().level_par(i);
    EXPECT_TRUE(h.shows("—  ·  TARGET " + std::to_string(total_par)));
    for (int marker = 1; marker <= 10; ++marker) EXPECT_TRUE(h.shows(std::to_string(marker)));
    EXPECT_FALSE(h.shows("11"));
    // The ending in Hard with every level cleared there.
    h.restart([](ClassicHarness::SaveFile& f) {
        f.hard_cleared.assign(180, true);
        f.pending_campaign_ending = true;
        f.pending_campaign_ending_hard = true;
    });
    h.tap("play");
    ASSERT_EQ(h.screen(), vc::Screen::ChapterComplete);
    EXPECT_TRUE(h.shows("EVERY ROUTE MASTERED"));
    EXPECT_TRUE(h.shows("All 18 seals are awake."));
    EXPECT_TRUE(h.shows("18"));
}

// The store's cooldown as the player reads it, by the time since the last video.
TEST(ClassicCopy, StoreCooldownText) {
    struct Cooldown {
        int64_t seconds_ago;
        const char* text;
    };
    // The time left is rounded up to the minute. Each case lies half a minute or more inside
    // its minute, so the real clock moving on while a slow run starts cannot cross a boundary.
    for (const Cooldown c : {Cooldown{1, "Available again in 6h 00m"},
                             Cooldown{3600 * 5 - 30, "Available again in 1h 01m"},
                             Cooldown{3600 * 5 + 1, "Available again in 1h 00m"},
                             Cooldown{3600 * 5 + 60, "Available again in 59m"},
                             Cooldown{6 * 3600 - 90, "Available again in 2m"}}) {
        SCOPED_TRACE(c.text);
        ClassicHarness h;
        h.save_to_find().store_ad_earned_unix =
            vp::system_services().unix_seconds() - c.seconds_ago;
        h.start();
        h.open("store");
        EXPECT_TRUE(h.shows(c.text));
    }
}

// A second target while the old screen leaves is taken at the commit; one while the new
// screen enters turns the entry back from where it stands, so it takes less than a half.
TEST(ClassicTransition, RetargetWhileLeavingAndMirrorWhileEntering) {
    ClassicHarness h;
    h.start();
    h.game->perform("settings");
    h.step(3);
    ASSERT_TRUE(h.game->busy());
    h.game->perform("store");
    int frames = 0;
    for (; frames < 30 && h.screen() == vc::Screen::Home; ++frames) h.step();
    EXPECT_EQ(h.screen(), vc::Screen::Store) << "the commit opens the last target";
    EXPECT_LE(frames, 11) << "the leaving half went on";
    h.step(4);
    ASSERT_TRUE(h.game->busy()) << "still entering";
    h.game->perform("home");
    frames = 0;
    for (; frames < 30 && h.screen() == vc::Screen::Store; ++frames) h.step();
    EXPECT_EQ(h.screen(), vc::Screen::Home);
    EXPECT_LE(frames, 6) << "back out from where the entry stood, not from the start";
    h.settle();
    EXPECT_FALSE(h.game->busy());
}

TEST(ClassicTransition, LessMotionShowsEveryFinalStateInTheSameFrame) {
    ClassicHarness h;
    h.save_to_find().reduced_motion = true;
    h.start();
    h.game->perform("levels");
    EXPECT_EQ(h.screen(), vc::Screen::Levels);
    EXPECT_FALSE(h.game->busy());
    h.step();
    EXPECT_EQ(h.button("level_0")->opacity(), 1.0) << "no tile reveal";
    h.game->perform("start");
    h.game->perform("pause");
    EXPECT_EQ(h.modal(), vc::Modal::Pause);
    EXPECT_FALSE(h.game->busy()) << "the modal is open at once";
    h.step();
    for (const char* key : {"resume", "pause_leave"}) {
        EXPECT_EQ(h.button(key)->opacity(), 1.0) << key;
        EXPECT_EQ(h.button(key)->position(), h.button(key)->rest_position()) << key;
    }
}

TEST(ClassicTransition, ATogglePressedTwiceQuicklyMatchesItsSetting) {
    ClassicHarness h;
    h.start();
    ASSERT_TRUE(h.press("settings"));
    h.game->perform("haptics");
    h.step(3);
    h.game->perform("haptics");
    EXPECT_TRUE(h.button("haptics")->is_button_pressed());
    h.step_seconds(0.3);
    EXPECT_EQ(h.button("haptics")->accessibility_name(), "VIBRATION on");
    EXPECT_TRUE(h.read_save().haptics);
    // Switching Less motion on settles what runs.
    h.game->perform("motion");
    EXPECT_TRUE(h.read_save().reduced_motion);
    EXPECT_FALSE(h.game->busy());
}

TEST(ClassicTransition, ModalPartsStaggerAndTheChapterButtonsFadeInLast) {
    ClassicHarness h;
    h.clear_normal(10);
    h.start();
    h.play_level(0);
    h.game->perform("pause");
    h.step(15);
    EXPECT_GT(h.button("resume")->opacity(), h.button("pause_leave")->opacity());
    h.settle();
    EXPECT_EQ(h.button("pause_leave")->position(), h.button("pause_leave")->rest_position());
    h.act("resume");
    h.play_level(9);
    h.game->open(vc::Screen::ChapterComplete);
    for (int i = 0; i < 30 && h.screen() != vc::Screen::ChapterComplete; ++i) h.step();
    EXPECT_LT(h.button("chapter_home")->opacity(), 0.01);
    h.step_seconds(0.8);
    EXPECT_LT(h.button("chapter_home")->opacity(), 0.01) << "not before 0.82 s";
    h.step_seconds(0.35);
    EXPECT_EQ(h.button("chapter_home")->opacity(), 1.0);
}

}  // namespace
}  // namespace classic_test
