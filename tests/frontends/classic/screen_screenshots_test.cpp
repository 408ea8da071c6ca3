// Pictures of every classic screen and play modal, in a desktop and a phone-shaped window, for
// people to look at; the asserts only check that each state was reached.
#include <gtest/gtest.h>

#include "classic_harness.h"
#include "platform/system.h"
#include "tests/support/layout_check.h"

namespace classic_test {
namespace {

void clear_normal(vc::VellomarGame& g, int n, int best_over_par = 0) {
    for (int i = 0; i < n; ++i) {
        g.progress_record().set_cleared(size_t(i), false, true);
        g.progress_record().set_best_moves(
            size_t(i), false, g.progress_record().level_par(i) + (i % 3 == 1 ? best_over_par : 0));
    }
    g.progress_record()._refresh_progress_cache();
}

void go(ClassicHarness& h, const std::string& screen) {
    h.game->_begin_screen_transition(screen_named(screen));
    ASSERT_TRUE(h.settle());
    h.step(20);
}

void modal(ClassicHarness& h, const std::string& kind) {
    h.game->_show_modal(modal_named(kind));
    ASSERT_TRUE(h.settle());
    h.step(2);
}

// The pictures come in three parts (menus, play and its modals, chapter results), each its own
// test so they are written side by side; every part walks the same states.
enum Part { MENUS, PLAY, RESULTS };

void screens(ClassicHarness& h, const std::string& prefix, Part part) {
    vc::VellomarGame& g = *h.game;
    Part current = MENUS;
    const auto shot = [&](const std::string& name) {
        if (current != part) return;
        h.screenshot(prefix + name);
        EXPECT_TRUE(vellomar::layout_check::holds(*h.app)) << prefix + name;
    };
    h.step(20);
    shot("home_fresh");
    clear_normal(g, 14, 2);
    g.progress_record().set_cleared(0, true);
    g.progress_record().set_cleared(1, true);
    g.progress_record().set_best_moves(0, true, g.progress_record().level_par(0));
    g.progress_record().set_best_moves(1, true, g.progress_record().level_par(1));
    g.progress_record()._refresh_progress_cache();
    g.first_successful_move = true;
    g.progress_record().set_stars(12);
    g._rebuild_ui();
    h.step(20);
    shot("home_history");

    g.selected_level = 11;
    g._select_chapter(2);
    go(h, "levels");
    ASSERT_EQ(g.screen, vc::Screen::Levels);
    shot("levels_normal_page1");
    g._on_action("hard");
    h.settle();
    h.step(20);
    shot("levels_hard_page1");
    clear_normal(g, 95);
    g._on_action("normal");
    h.settle();
    g._on_action("chapter_next");
    h.settle();
    h.step(30);
    shot("levels_normal_page2");
    g._on_action("hard");
    h.settle();
    g.progress_record().set_cleared(92, false, true);
    g.progress_record()._refresh_progress_cache();
    g._on_action("chapter_jump_10");
    h.settle();
    h.step(30);
    shot("levels_hard_page2");
    g._on_action("normal");
    h.settle();

    go(h, "settings");
    shot("settings");
    for (int page = 0; page < 4; ++page) {
        g.guide_review_page = page;
        g._rebuild_ui();
        h.step(2);
        shot("how_to_play_" + std::to_string(page + 1));
    }
    g.guide_review_page = -1;
    go(h, "store");
    shot("store_ready");
    g.store_ad_earned_unix = vp::system_services().unix_seconds() - 90;
    g._rebuild_ui();
    h.step(2);
    ASSERT_EQ(h.button("store_watch")->text(), "Cooling down");
    shot("store_cooling_down");

    current = PLAY;
    g._start_level(12);
    ASSERT_TRUE(h.settle());
    h.step(10);
    shot("play");
    g.progress_record().set_stars(12);
    g._on_action("shape_shift");
    h.settle();
    h.step(2);
    ASSERT_EQ(g.modal, vc::Modal::Shape);
    shot("modal_shape");
    g._on_action("shape_cancel");
    g._on_action("hint");
    h.settle();
    ASSERT_EQ(g.modal, vc::Modal::Hint);
    h.step(2);
    shot("modal_hint");
    g.hint_helper_text = "Restart the room to use another hint here.";
    modal(h, "hint_blocked");
    shot("modal_hint_blocked");
    modal(h, "pause");
    shot("modal_pause");
    g.death_cause.clear();
    modal(h, "dead");
    shot("modal_dead_normal");
    g.hard_mode = true;
    g._start_level(12);
    g.death_cause = "hard_limit";
    modal(h, "dead");
    shot("modal_dead_hard");
    g.hard_mode = true;
    g._start_level(8);
    modal(h, "win");
    shot("modal_win_hard_rooms_home");
    g.hard_mode = false;
    g._start_level(12);
    g.modal_at_par = true;
    modal(h, "win");
    shot("modal_win_next_room");
    g._start_level(9);
    modal(h, "win");
    shot("modal_win_see_results");
    clear_normal(g, 100);
    g._start_level(99);
    g.newly_unlocked_chapter = 11;
    g.progress_record().set_cleared(99, false, false);
    g.progress_record()._refresh_progress_cache();
    modal(h, "win");
    shot("modal_win_enter_chapter");
    g.newly_unlocked_chapter = 0;
    clear_normal(g, 180);
    g._start_level(179);
    g.campaign_ending = true;
    modal(h, "win");
    shot("modal_win_see_ending");

    current = RESULTS;
    if (part != RESULTS) return;
    g.campaign_ending = false;
    g._select_chapter(1);
    g.selected_level = 9;
    go(h, "chapter_complete");
    h.step(80);
    shot("chapter_complete");
    g.campaign_ending = true;
    g.selected_level = 179;
    g.selected_chapter = 18;
    g.chapter_summary_cache.reset();
    go(h, "chapter_complete");
    h.step(80);
    shot("ending");
}

// The window sizes of the pictures: a desktop, a phone of 19.5:9 (at a modest size so the
// pictures stay quick to write), a 4:3 window and the smallest window the program opens.
struct WindowSize {
    const char* prefix;
    int width, height;
};
constexpr WindowSize SIZES[] = {
    {"", 1280, 720}, {"phone_", 1170, 540}, {"4x3_", 1024, 768}, {"800x600_", 800, 600}};

class ClassicScreenshots : public ::testing::TestWithParam<std::tuple<int, Part>> {};

TEST_P(ClassicScreenshots, EveryScreenAndModal) {
    const auto [size, part] = GetParam();
    const WindowSize& s = SIZES[size];
    ClassicHarness h(s.width, s.height);
    h.start();
    screens(h, s.prefix, part);
}

class ClassicScreenshotsFirstWin : public ::testing::TestWithParam<int> {};

INSTANTIATE_TEST_SUITE_P(EverySize, ClassicScreenshots,
                         ::testing::Combine(::testing::Range(0, 4),
                                            ::testing::Values(MENUS, PLAY, RESULTS)));

// The first room played by its shortest route, as every new player meets it: the win explains
// the stars under the reward, above the Next room button.
TEST_P(ClassicScreenshotsFirstWin, ByPlay) {
    const WindowSize& s = SIZES[GetParam()];
    ClassicHarness h(s.width, s.height);
    h.start();
    ASSERT_TRUE(h.press("play"));
    const vellomar::SolveResult route = h.game->puzzle->solve();
    ASSERT_TRUE(route.solved);
    for (IntVec d : route.path) {
        h.swipe_touch(d);
        ASSERT_TRUE(h.settle());
    }
    ASSERT_EQ(h.game->modal, vc::Modal::Win);
    ASSERT_EQ(h.game->guidance_cue, vellomar::ClassicSaveFile::GUIDE_STARS);
    h.step(60);
    h.screenshot(std::string(s.prefix) + "modal_win_first_room_stars_explained");
    EXPECT_TRUE(vellomar::layout_check::holds(*h.app));
}

INSTANTIATE_TEST_SUITE_P(EverySize, ClassicScreenshotsFirstWin, ::testing::Range(0, 4));

TEST(ClassicScreenshotsText, LargerTextAndHighContrast) {
    ClassicHarness h;
    h.start();
    vc::VellomarGame& g = *h.game;
    ASSERT_TRUE(h.press("settings"));
    ASSERT_TRUE(h.press("text"));
    EXPECT_TRUE(g.larger_text_enabled);
    h.step(20);
    h.screenshot("settings_larger_text");
    EXPECT_TRUE(vellomar::layout_check::holds(*h.app));
    ASSERT_TRUE(h.press("back"));
    ASSERT_TRUE(h.press("levels"));
    h.step(30);
    h.screenshot("levels_larger_text");
    EXPECT_TRUE(vellomar::layout_check::holds(*h.app));
    g.high_contrast_enabled = true;
    g._rebuild_ui();
    h.step(2);
    h.screenshot("levels_high_contrast");
    EXPECT_TRUE(vellomar::layout_check::holds(*h.app));
}

}  // namespace
}  // namespace classic_test
