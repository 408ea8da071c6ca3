// Screen copy and spoken summaries, and the timed presentation the actions start: count-ups,
// status lines, texts per screen and modal, the pause modal's save line, transitions, toggles
// and Less motion.
#include <gtest/gtest.h>

#include "classic_harness.h"

namespace classic_test {
namespace {

void clear_normal(vc::VellomarGame& g, int n) {
    for (int i = 0; i < n; ++i) {
        g.progress().set_cleared(size_t(i), false, true);
        g.progress().set_best_moves(size_t(i), false, g.progress().level_par(i));
    }
    g.progress()._refresh_progress_cache();
}

TEST(ClassicCopy, AFreshSave) {
    ClassicHarness h;
    h.start();
    vc::VellomarGame& g = *h.game;
    EXPECT_EQ(g.home_action_text, "Start playing");
    EXPECT_EQ(g.home_action_detail, "NORMAL · ROOM 01");
    EXPECT_EQ(g.home_rooms_text, "OF 180 · NORMAL");
    EXPECT_EQ(g.star_balance_text, "0");
    EXPECT_EQ(g.normal_stars_text, "0 / 540");
    EXPECT_EQ(g.hard_stars_text, "0 / 360");
    EXPECT_EQ(g.accessibility_description(),
              "Start playing. NORMAL · ROOM 01. 0 of 180 rooms completed.");
    EXPECT_TRUE(g.accessibility_live_polite());
}

TEST(ClassicCopy, CountUpsOf61And12Frames) {
    ClassicHarness h;
    h.start();
    vc::VellomarGame& g = *h.game;
    clear_normal(g, 15);
    g._rebuild_ui();
    ASSERT_EQ(g.home_cleared_frames.size(), 61u);
    EXPECT_EQ(g.home_cleared_frames.front(), "0");
    EXPECT_EQ(g.home_cleared_frames.back(), "15");
    // Frame 30: 15 x ease(0.5) = 13.125, to the nearest whole number.
    EXPECT_EQ(g.home_cleared_frames[30], "13");
    EXPECT_EQ(g.home_at_par_frames.back(), "45");
    // Frame 20: 45 x (1 - (2/3)^3) = 31.667 -> 32.
    EXPECT_EQ(g.home_at_par_frames[20], "32");
    h.game->progress().set_stars(3);
    g._begin_star_balance_roll(12);
    ASSERT_EQ(g.star_balance_frames.size(), 12u);
    EXPECT_EQ(g.star_balance_frames.front(), "12");
    EXPECT_EQ(g.star_balance_frames.back(), "3");
    EXPECT_EQ(g.star_balance_text, "12");
    h.step_seconds(0.25);
    EXPECT_EQ(g.star_balance_text, "3");
    g.reduced_motion = true;
    h.game->progress().set_stars(0);
    g._begin_star_balance_roll(3);
    EXPECT_EQ(g.star_balance_text, "0") << "Less motion shows the end at once";
    EXPECT_EQ(g._menu_count_frame(), 60);
}

TEST(ClassicCopy, LevelStatusLines) {
    ClassicHarness h;
    h.start();
    vc::VellomarGame& g = *h.game;
    clear_normal(g, 4);
    const int par2 = h.progress().level_par(2);
    h.game->progress().set_best_moves(2, false, par2 + par2);  // far over the target: one star
    h.game->progress().set_best_moves(3, false, -1);  // cleared in an old save without a best
    h.game->progress()._refresh_progress_cache();
    struct Row {
        bool hard;
        int level;
        std::string text;
    };
    const std::vector<Row> rows = {
        {false, 5, "LOCKED · COMPLETE ROOM 05"},
        {true, 5, "LOCKED · COMPLETE ROOM 06 IN NORMAL"},
        {false, 4, "NOT DONE · TARGET " + std::to_string(h.progress().level_par(4)) + " MOVES"},
        {false, 0,
         "3 STARS · BEST " + std::to_string(h.progress().level_par(0)) + " · TARGET " +
             std::to_string(h.progress().level_par(0))},
        {false, 2,
         "1 STAR · BEST " + std::to_string(2 * par2) + " · TARGET " + std::to_string(par2)},
        {false, 3, "1 STAR · BEST — · TARGET " + std::to_string(h.progress().level_par(3))},
    };
    for (const Row& r : rows) {
        h.game->hard_mode = r.hard;
        EXPECT_EQ(g._level_status_text(r.level), r.text);
    }
    h.game->hard_mode = true;
    h.game->progress().set_cleared(1, true, true);
    EXPECT_EQ(g._level_status_text(1), "HARD DONE · 2-STAR REWARD CLAIMED");
}

TEST(ClassicCopy, HomeShowsAStoredHardAttemptButSpeaksTheCurrentMode) {
    ClassicHarness h;
    h.start();
    vc::VellomarGame& g = *h.game;
    clear_normal(g, 8);
    h.game->hard_mode = true;
    g._start_level(6);
    g._capture_active_attempt();
    h.game->hard_mode = false;
    g._begin_screen_transition(vc::Screen::Home);
    h.settle();
    EXPECT_EQ(g.home_action_text, "Resume your room");
    EXPECT_EQ(g.home_action_detail, "HARD · ROOM 07");
    EXPECT_EQ(h.button("play")->text(), "Continue");
    EXPECT_EQ(g.accessibility_description(),
              "Resume your room. HARD · ROOM 07. 8 of 180 rooms completed.");
}

TEST(ClassicCopy, PlayAndModalSummaries) {
    ClassicHarness h;
    h.start();
    vc::VellomarGame& g = *h.game;
    g._start_level(0);
    h.settle();
    EXPECT_EQ(g.play_room_text, "ROOM 01");
    EXPECT_EQ(g.play_moves_heading, "Moves");
    EXPECT_EQ(g.play_par_text, "TARGET " + std::to_string(h.rules().par()));
    EXPECT_EQ(g.play_best_text, "BEST —");
    EXPECT_EQ(g.accessibility_description(), "ROOM 01. First Slide. Shape SQUARE. Moves 0. " +
                                                 g.play_par_text + ". BEST —. " +
                                                 g.play_teaching_text);
    g.death_cause = "hard_limit";
    g._show_modal(vc::Modal::Dead);
    EXPECT_EQ(g.play_modal_text, "The target is the move limit in Hard.");
    EXPECT_NE(g.accessibility_description().find("NO MOVES LEFT"), std::string::npos);
    g._show_modal(vc::Modal::Hint);
    EXPECT_EQ(g.play_modal_text, "Two views · 9 stars or one hourly video.");
    // Hard: moves left count down to 0 and never below.
    clear_normal(g, 1);
    h.game->hard_mode = true;
    g._start_level(0);
    EXPECT_EQ(g.play_moves_heading, "Moves left");
    EXPECT_EQ(g.play_moves_text, std::to_string(h.rules().hard_limit()));
    h.game->puzzle->moves = h.game->puzzle->hard_limit() + 3;
    g._refresh_play_copy();
    EXPECT_EQ(g.play_moves_text, "0");
    // A level of several chambers names the one drawn.
    int level = -1;
    for (int i = 0; i < 180 && level < 0; ++i)
        if (vellomar::VellomarPuzzle::LEVELS[size_t(i)].sections.size() >= 3) level = i;
    clear_normal(g, level);
    h.game->hard_mode = false;
    g._start_level(level);
    h.game->puzzle->set_view_section(1);
    g._refresh_play_copy();
    const int n = h.rules().section_count();
    EXPECT_EQ(g.play_chamber_text, "2 OF " + std::to_string(n));
    EXPECT_TRUE(g.play_room_text.ends_with("  ·  CHAMBER 2/" + std::to_string(n)))
        << g.play_room_text;
}

TEST(ClassicCopy, PauseSaysSavedOnlyWhenTheSaveWasWritten) {
    ClassicHarness h;
    h.start();
    vc::VellomarGame& g = *h.game;
    g._start_level(0);
    g._show_modal(vc::Modal::Pause);
    EXPECT_EQ(g.play_modal_text, "Your room is saved.");
    // Saving is off for the run (an unknown save version, say): the pause must not claim it.
    g.save().set_writes_allowed(false);
    g._start_level(0);
    g._show_modal(vc::Modal::Pause);
    EXPECT_EQ(g.play_modal_text, "This room could not be saved.");
}

TEST(ClassicCopy, ChapterAndEndingCopy) {
    ClassicHarness h;
    h.start();
    vc::VellomarGame& g = *h.game;
    clear_normal(g, 180);
    h.game->progress().set_best_moves(3, false, -1);
    h.game->progress()._refresh_progress_cache();
    // The finished chapter is the played level's, whatever chapter the levels screen showed.
    h.game->selected_chapter = 4;
    h.game->selected_level = 9;
    g._begin_screen_transition(vc::Screen::ChapterComplete);
    h.settle();
    EXPECT_EQ(g.chapter_title_text, "CHAPTER 01 DONE");
    EXPECT_EQ(g.chapter_reward_text, "Five shapes. One way out.");
    ASSERT_EQ(g.chapter_marker_texts.size(), 10u);
    EXPECT_EQ(g.chapter_marker_states[3], 2);
    EXPECT_EQ(g.chapter_marker_states[0], 3);
    int total_par = 0;
    for (int i = 0; i < 10; ++i) total_par += h.progress().level_par(i);
    for (const std::string& f : g.chapter_moves_frames)
        EXPECT_EQ(f, "—  ·  TARGET " + std::to_string(total_par));
    // The ending in Hard with every level cleared there.
    for (int i = 0; i < 180; ++i) h.game->progress().set_cleared(size_t(i), true, true);
    h.game->hard_mode = true;
    g.campaign_ending = true;
    g.chapter_summary_cache.reset();
    g._rebuild_ui();
    EXPECT_EQ(g.chapter_title_text, "EVERY ROUTE MASTERED");
    EXPECT_EQ(g.chapter_reward_text, "All 18 seals are awake.");
    EXPECT_EQ(g.chapter_marker_texts.size(), 18u);
    EXPECT_EQ(vc::VellomarGame::_cooldown_text(6 * 3600), "6h 00m");
    struct Cooldown {
        int64_t seconds;
        const char* text;
    };
    for (const Cooldown c :
         {Cooldown{6 * 3600 - 1, "6h 00m"}, Cooldown{3601, "1h 01m"}, Cooldown{3599, "1h 00m"},
          Cooldown{59 * 60, "59m"}, Cooldown{61, "2m"}})
        EXPECT_EQ(vc::VellomarGame::_cooldown_text(c.seconds), c.text) << c.seconds;
}

TEST(ClassicTransition, RetargetWhileLeavingAndMirrorWhileEntering) {
    ClassicHarness h;
    h.start();
    vc::VellomarGame& g = *h.game;
    g._on_action("settings");
    h.step(3);
    ASSERT_EQ(g.screen_transition_stage, 1);
    g._on_action("store");
    EXPECT_EQ(g.screen_transition_stage, 1) << "the leaving half goes on";
    for (int i = 0; i < 20 && g.screen_transition_stage == 1; ++i) h.step();
    EXPECT_EQ(h.screen(), vc::Screen::Store) << "the commit opens the last target";
    h.step(4);
    ASSERT_EQ(g.screen_transition_stage, 2);
    const double alpha = g.screen_transition_alpha;
    g._on_action("home");
    EXPECT_EQ(g.screen_transition_stage, 1);
    EXPECT_NEAR(g.screen_transition_elapsed, (1 - alpha) * 0.21, 1e-9);
    EXPECT_NEAR(g.screen_transition_alpha, alpha, 1e-9) << "no jump in opacity";
    h.settle();
    EXPECT_EQ(h.screen(), vc::Screen::Home);
    EXPECT_EQ(g.screen_transition_alpha, 1.0);
    EXPECT_EQ(g.screen_transition_offset, Vector2{});
}

TEST(ClassicTransition, LessMotionShowsEveryFinalStateInTheSameFrame) {
    ClassicHarness h;
    h.game->reduced_motion = true;
    h.start();
    vc::VellomarGame& g = *h.game;
    g._on_action("levels");
    EXPECT_EQ(h.screen(), vc::Screen::Levels);
    EXPECT_EQ(g.screen_transition_stage, 0);
    EXPECT_TRUE(g.button_animations.empty()) << "no tile reveal";
    g._on_action("start");
    g._on_action("pause");
    EXPECT_EQ(h.modal(), vc::Modal::Pause);
    EXPECT_EQ(g.modal_elapsed, vc::MODAL_SECONDS);
    EXPECT_EQ(g._modal_part_progress(5), 1.0);
}

TEST(ClassicTransition, ATogglePressedTwiceQuicklyMatchesItsSetting) {
    ClassicHarness h;
    h.start();
    vc::VellomarGame& g = *h.game;
    ASSERT_TRUE(h.press("settings"));
    g._on_action("haptics");
    h.step(3);
    g._on_action("haptics");
    EXPECT_TRUE(g.haptics_enabled);
    EXPECT_TRUE(h.button("haptics")->is_button_pressed());
    h.step_seconds(0.3);
    EXPECT_EQ(g._setting_toggle_progress("haptics"), 1.0);
    EXPECT_EQ(h.button("haptics")->accessibility_name(), "VIBRATION on");
    // Switching Less motion on settles what runs.
    g._on_action("motion");
    EXPECT_TRUE(g.reduced_motion);
    EXPECT_EQ(g.setting_toggle_elapsed, vc::TOGGLE_SECONDS);
    EXPECT_TRUE(g.button_animations.empty());
}

TEST(ClassicTransition, ModalPartsStaggerAndTheChapterButtonsFadeInLast) {
    ClassicHarness h;
    h.start();
    vc::VellomarGame& g = *h.game;
    g._start_level(0);
    h.settle();
    g._show_modal(vc::Modal::Pause);
    EXPECT_EQ(g._modal_part_progress(3), 0.0);
    h.step(15);
    EXPECT_GT(g._modal_part_progress(3), g._modal_part_progress(6));
    EXPECT_GT(g.ui.at("resume")->opacity(), g.ui.at("pause_leave")->opacity());
    h.settle();
    EXPECT_EQ(g.ui.at("pause_leave")->position(), g.ui.at("pause_leave")->rest_position);
    clear_normal(g, 10);
    h.game->selected_chapter = 1;
    g._begin_screen_transition(vc::Screen::ChapterComplete);
    for (int i = 0; i < 30 && h.screen() != vc::Screen::ChapterComplete; ++i) h.step();
    EXPECT_LT(g.ui.at("chapter_home")->opacity(), 0.01);
    h.step_seconds(0.8);
    EXPECT_LT(g.ui.at("chapter_home")->opacity(), 0.01) << "not before 0.82 s";
    h.step_seconds(0.35);
    EXPECT_EQ(g.ui.at("chapter_home")->opacity(), 1.0);
    EXPECT_EQ(g._chapter_chip_progress(9), 1.0);
}

}  // namespace
}  // namespace classic_test
