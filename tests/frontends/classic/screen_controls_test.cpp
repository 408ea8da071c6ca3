// Screen controls: level grids of every size in two window shapes, chapter pages and Hard
// unlocking, each play modal's buttons by state, and the settings' privacy buttons.
#include <gtest/gtest.h>

#include "classic_harness.h"
#include "platform/system.h"

namespace classic_test {
namespace {

void clear_normal(vc::VellomarGame& g, int n) {
    for (int i = 0; i < n; ++i) {
        g.progress().set_cleared(size_t(i), false, true);
        g.progress().set_best_moves(size_t(i), false, g.progress().level_par(i));
    }
    g.progress()._refresh_progress_cache();
}

void go(ClassicHarness& h, const std::string& screen) {
    h.game->_begin_screen_transition(screen_named(screen));
    ASSERT_TRUE(h.settle());
}

std::vector<std::string> keys(ClassicHarness& h) {
    std::vector<std::string> out;
    for (vc::MountedButton* b : h.game->ui_buttons) out.push_back(b->ui_key);
    return out;
}

TEST(ClassicControls, LevelGridsOfOneToTenFitPhoneAndDesktopShapes) {
    for (const vp::Vector2 window : {vp::Vector2{1280, 720}, vp::Vector2{1950, 900}}) {
        ClassicHarness h(int(window.x), int(window.y));
        h.start();
        const vp::Rect2 b = h.game->play_design_bounds;
        const double left = b.position.x + vc::MENU_MARGIN + vc::MENU_SIDE_COLUMN + 32;
        const double right = b.end().x - vc::MENU_MARGIN;
        for (int n = 1; n <= 10; ++n) {
            SCOPED_TRACE(::testing::Message() << window.x << "x" << window.y << " n=" << n);
            const int columns = n <= 5 ? n : (n + 1) / 2;
            const double nominal = columns <= 4 ? 200.0 : 160.0;
            std::vector<vp::Rect2> tiles;
            for (int i = 0; i < n; ++i) tiles.push_back(vc::level_tile_rect(i, n, left, right));
            for (int i = 0; i < n; ++i) {
                const vp::Rect2& t = tiles[size_t(i)];
                EXPECT_GE(t.position.x, left - 1e-9);
                EXPECT_LE(t.end().x, right + 1e-9);
                EXPECT_LE(t.size.x, nominal);
                EXPECT_EQ(t.size.y, 112.0);
                EXPECT_EQ(t.position.y, 170.0 + 132.0 * (i / columns));
                for (int j = 0; j < i; ++j) {
                    const vp::Rect2& o = tiles[size_t(j)];
                    const bool apart = t.position.x >= o.end().x || o.position.x >= t.end().x ||
                                       t.position.y >= o.end().y || o.position.y >= t.end().y;
                    EXPECT_TRUE(apart) << i << " overlaps " << j;
                }
            }
            // Each row is centred in the area on its own tile count.
            const int last_row_first = ((n - 1) / columns) * columns;
            const double row_left = tiles[size_t(last_row_first)].position.x;
            const double row_right = tiles.back().end().x;
            EXPECT_NEAR(row_left - left, right - row_right, 1e-6);
        }
        // Five tiles of 160 with their gaps are 848 wide; the 16:9 grid area is 836.
        if (window.x == 1280) {
            EXPECT_NEAR(right - left, 836.0, 1e-9);
            EXPECT_LT(vc::level_tile_rect(0, 10, left, right).size.x, 160.0);
        } else {
            EXPECT_EQ(vc::level_tile_rect(0, 10, left, right).size.x, 160.0);
        }
    }
}

TEST(ClassicControls, ChapterPagesAndHardUnlocking) {
    ClassicHarness h;
    h.start();
    vc::VellomarGame& g = *h.game;
    go(h, "levels");
    EXPECT_TRUE(h.button("chapter_prev")->is_disabled());
    EXPECT_TRUE(h.button("chapter_next")->is_disabled()) << "chapter 10 is locked";
    EXPECT_TRUE(h.button("chapter_1"));
    EXPECT_TRUE(h.button("chapter_9"));
    EXPECT_TRUE(h.button("chapter_2")->is_disabled());
    EXPECT_EQ(h.button("chapter_2")->accessibility_name(), "Chapter 2, locked. Complete Room 10.");
    EXPECT_EQ(h.button("level_0")->accessibility_name(), "Room 1. Not done. Target: 3 moves.");
    EXPECT_EQ(h.button("level_1")->accessibility_name(), "Room 2, locked");
    clear_normal(g, 90);
    g._rebuild_ui();
    EXPECT_FALSE(h.button("chapter_next")->is_disabled());
    g._on_action("chapter_next");
    h.settle();
    EXPECT_EQ(h.selection().chapter, 10);
    EXPECT_TRUE(h.button("chapter_10"));
    EXPECT_TRUE(h.button("chapter_18"));
    EXPECT_FALSE(h.button("chapter_prev")->is_disabled());
    EXPECT_TRUE(h.button("chapter_next")->is_disabled());
    // Hard: a chapter opens as soon as any of its levels is cleared in Normal; a tile when its
    // own level is.
    g._on_action("hard");
    h.settle();
    EXPECT_TRUE(h.selection().hard_mode);
    EXPECT_EQ(h.selection().chapter, 9) << "chapter 10 has no Normal clear yet";
    EXPECT_FALSE(h.button("level_89")->is_disabled());
    EXPECT_TRUE(h.button("chapter_next")->is_disabled());
    h.game->progress().set_cleared(92, false, true);
    h.game->progress()._refresh_progress_cache();
    g._on_action("chapter_next");
    h.settle();
    EXPECT_EQ(h.selection().chapter, 10);
    EXPECT_EQ(h.selection().level, 92);
    EXPECT_TRUE(h.button("level_90")->is_disabled());
    EXPECT_FALSE(h.button("level_92")->is_disabled());
    EXPECT_EQ(h.button("chapter_11")->accessibility_name(),
              "Chapter 11, locked. Complete Room 101 in Normal.");
}

TEST(ClassicControls, PlayModalsByState) {
    ClassicHarness h;
    h.start();
    vc::VellomarGame& g = *h.game;
    clear_normal(g, 9);
    g._start_level(3);
    h.settle();
    EXPECT_EQ(keys(h), (std::vector<std::string>{"restart", "pause", "shape_shift", "hint"}));
    EXPECT_EQ(h.button("pause")->accessibility_description(),
              "Pause without changing Glomby's position, shape, or move count.");
    g._show_modal(vc::Modal::Pause);
    EXPECT_EQ(keys(h), (std::vector<std::string>{"resume", "pause_restart", "pause_settings",
                                                 "pause_leave"}));
    EXPECT_EQ(g.ui.at("pause_settings")->modal_order, 2);
    g._show_modal(vc::Modal::Dead);
    EXPECT_EQ(keys(h), (std::vector<std::string>{"retry", "dead_levels"}));
    h.game->hard_mode = true;
    g._start_level(8);
    g._show_modal(vc::Modal::Dead);
    EXPECT_EQ(keys(h), (std::vector<std::string>{"retry", "try_normal", "dead_levels"}));
    // Hard, next level not cleared in Normal, chapter not done in Hard: Rooms, Play again, Home.
    g._show_modal(vc::Modal::Win);
    EXPECT_EQ(h.button("next")->text(), "Rooms");
    EXPECT_EQ(h.button("replay")->text(), "Play again");
    EXPECT_EQ(h.button("win_levels")->text(), "Home");
    EXPECT_EQ(g.ui.at("next")->rest_position.y, 384.0);
    EXPECT_EQ(g.ui.at("replay")->rest_position.y, 480.0);
    h.game->hard_mode = false;
    g._start_level(3);
    g._show_modal(vc::Modal::Win);
    EXPECT_EQ(h.button("next")->text(), "Next room");
    EXPECT_EQ(h.button("win_levels")->text(), "Rooms");
    g.newly_unlocked_chapter = 2;
    g._show_modal(vc::Modal::Win);
    EXPECT_EQ(h.button("enter_chapter")->text(), "Enter chapter 02");
    EXPECT_EQ(h.button("replay")->text(), "Finish chapter");
    EXPECT_EQ(g.ui.at("replay")->action, "next");
    g.newly_unlocked_chapter = 0;
    // Route Hint with 8 stars: the stars button is disabled.
    h.game->progress().set_stars(8);
    g._show_modal(vc::Modal::Hint);
    EXPECT_TRUE(h.button("hint_stars")->is_disabled());
    EXPECT_EQ(h.button("hint_ad")->text(), "Watch video");
    g.hint_ad_earned_unix = vp::system_services().unix_seconds() - 60;
    g._show_modal(vc::Modal::Hint);
    EXPECT_TRUE(h.button("hint_ad")->is_disabled());
    EXPECT_EQ(h.button("hint_ad")->text(), "Video in 59m");
    h.game->progress().set_stars(9);
    g._show_modal(vc::Modal::Hint);
    EXPECT_FALSE(h.button("hint_stars")->is_disabled());
    // Shape Shift opened on the current form: confirm disabled, the current option named so.
    h.game->modal = vc::Modal::None;
    h.game->progress().set_stars(5);
    // With its cue still unseen the cue's copy would take the panel's text.
    g.guidance_seen_mask |= vellomar::ClassicSaveFile::GUIDE_SHAPE_SHIFT;
    g._on_action("shape_shift");
    ASSERT_EQ(h.modal(), vc::Modal::Shape);
    vc::MountedButton* confirm = g.ui.at("shape_confirm");
    EXPECT_TRUE(confirm->is_disabled());
    EXPECT_EQ(confirm->accessibility_description(),
              "Choose a different available shape before confirming.");
    vc::MountedButton* square = g.ui.at("shape_form_2");
    EXPECT_TRUE(square->visually_disabled);
    EXPECT_TRUE(square->selected);
    EXPECT_EQ(square->accessibility_name(), "Square, Glomby's current shape.");
    h.game->progress().set_stars(2);
    g._rebuild_ui();
    EXPECT_EQ(g.ui.at("shape_confirm")->accessibility_description(),
              "Three stars are required to apply the previewed shape.");
    EXPECT_EQ(g.shape_helper_text, "Look free.\nNeed 3 stars\nto check.\n+1 move.");
}

TEST(ClassicControls, SettingsFromPauseAndPrivacyChoicesFollowTheAdManager) {
    ClassicHarness h;
    h.start();
    vc::VellomarGame& g = *h.game;
    g._start_level(0);
    h.settle();
    g._show_modal(vc::Modal::Pause);
    ASSERT_TRUE(h.press("pause_settings"));
    EXPECT_EQ(h.button("back")->text(), "Back to room");
    EXPECT_FALSE(h.button("privacy_choices"));
    g._on_privacy_options_availability_changed(true);
    EXPECT_TRUE(h.button("privacy_choices"));
    EXPECT_NE(g.accessibility_description().find("and privacy choices"), std::string::npos);
    g._on_privacy_options_availability_changed(false);
    EXPECT_FALSE(h.button("privacy_choices"));
    EXPECT_EQ(h.button("sound")->accessibility_name(), "Sound on");
}

}  // namespace
}  // namespace classic_test
