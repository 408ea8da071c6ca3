// Screen controls: level grids of every size in two window shapes, chapter pages and Hard
// unlocking, each play modal's buttons by state, and the settings' privacy buttons.
#include <gtest/gtest.h>

#include "classic_harness.h"
#include "platform/system.h"

namespace classic_test {
namespace {

// For each window the grid area is worked out from the layout's bounds, then every tile count from
// 1 to 10 is checked for width, row position, overlap and centring.
TEST(ClassicControls, LevelGridsOfOneToTenFitPhoneAndDesktopShapes) {
    for (const vp::Vector2 window : {vp::Vector2{1280, 720}, vp::Vector2{1950, 900}}) {
        ClassicHarness h(int(window.x), int(window.y));
        h.start();
        const vp::Rect2 b = h.game->layout_view().bounds;
        const double left = b.position.x + vc::MENU_MARGIN + vc::MENU_SIDE_COLUMN + 32;
        const double right = b.end().x - vc::MENU_MARGIN;
        for (int n = 1; n <= 10; ++n) {
            SCOPED_TRACE(::testing::Message() << window.x << "x" << window.y << " n=" << n);
            // Up to five tiles share one row; more are split over two, the first taking the odd
            // one. Seven gives (7 + 1) / 2 = 4 columns, so rows of 4 and 3.
            const int columns = n <= 5 ? n : (n + 1) / 2;
            // The widest a tile may be follows the columns, not the tile count: n = 5 has five
            // columns and 160, while n = 6 has three and goes back to 200.
            const double nominal = columns <= 4 ? 200.0 : 160.0;
            std::vector<vp::Rect2> tiles;
            for (int i = 0; i < n; ++i) tiles.push_back(vc::level_tile_rect(i, n, left, right));
            for (int i = 0; i < n; ++i) {
                const vp::Rect2& t = tiles[size_t(i)];
                EXPECT_GE(t.position.x, left - 1e-9);
                EXPECT_LE(t.end().x, right + 1e-9);
                EXPECT_LE(t.size.x, nominal);
                EXPECT_EQ(t.size.y, 112.0);
                // The division is between integers, so it yields the row: y is 170 for the first
                // and 302 for the second, which leaves 20 between rows of height 112.
                EXPECT_EQ(t.position.y, 170.0 + 132.0 * (i / columns));
                for (int j = 0; j < i; ++j) {
                    const vp::Rect2& o = tiles[size_t(j)];
                    // One separated axis is enough, and tiles whose edges just touch count as
                    // apart.
                    const bool apart = t.position.x >= o.end().x || o.position.x >= t.end().x ||
                                       t.position.y >= o.end().y || o.position.y >= t.end().y;
                    EXPECT_TRUE(apart) << i << " overlaps " << j;
                }
            }
            // Each row is centred in the area on its own tile count.
            const int last_row_first = ((n - 1) / columns) * columns;
            // With n = 7 and 4 columns the last row starts at (6 / 4) * 4 = 4, so tiles 4 to 6 are
            // measured: the space to their left must equal the space to their right.
            const double row_left = tiles[size_t(last_row_first)].position.x;
            const double row_right = tiles.back().end().x;
            EXPECT_NEAR(row_left - left, right - row_right, 1e-6);
        }
        // Five tiles of 160 with their gaps are 848 wide; the 16:9 grid area is 836.
        if (window.x == 1280) {
            // Ten tiles need five columns, and 836 is 12 short of the full width, so the tiles
            // must shrink below their nominal size instead of spilling over the edge.
            EXPECT_NEAR(right - left, 836.0, 1e-9);
            EXPECT_LT(vc::level_tile_rect(0, 10, left, right).size.x, 160.0);
        } else {
            EXPECT_EQ(vc::level_tile_rect(0, 10, left, right).size.x, 160.0);
        }
    }
}

// One harness goes through three saves: a new game, nine chapters cleared, and a gap in chapter
// 10. Each restart edits the save left by the run before, so the order of the parts matters.
TEST(ClassicControls, ChapterPagesAndHardUnlocking) {
    ClassicHarness h;
    h.start();
    h.open("levels");
    EXPECT_TRUE(h.button("chapter_prev")->is_disabled());
    EXPECT_TRUE(h.button("chapter_next")->is_disabled()) << "chapter 10 is locked";
    EXPECT_TRUE(h.button("chapter_1"));
    EXPECT_TRUE(h.button("chapter_9"));
    EXPECT_TRUE(h.button("chapter_2")->is_disabled());
    EXPECT_EQ(h.button("chapter_2")->accessibility_name(), "Chapter 2, locked. Complete Room 10.");
    EXPECT_EQ(h.button("level_0")->accessibility_name(), "Room 1. Not done. Target: 3 moves.");
    EXPECT_EQ(h.button("level_1")->accessibility_name(), "Room 2, locked");
    h.restart([](ClassicHarness::SaveFile& f) {
        // Ninety levels at ten to a chapter are chapters 1 to 9, which opens chapter 10 and with
        // it the second page.
        for (int i = 0; i < 90; ++i) {
            f.normal_cleared[size_t(i)] = true;
            f.normal_best_moves[size_t(i)] = vellomar::VellomarPuzzle::level_par(i);
        }
        f.selected_level = 0;
    });
    h.open("levels");
    EXPECT_FALSE(h.button("chapter_next")->is_disabled());
    // The arrow turns a whole page: from chapter 1 it lands on 10, the first of the next nine, not
    // on chapter 2.
    h.act("chapter_next");
    EXPECT_EQ(h.selection().chapter, 10);
    EXPECT_TRUE(h.button("chapter_10"));
    EXPECT_TRUE(h.button("chapter_18"));
    EXPECT_FALSE(h.button("chapter_prev")->is_disabled());
    EXPECT_TRUE(h.button("chapter_next")->is_disabled());
    // Hard: a chapter opens as soon as any of its levels is cleared in Normal; a tile when its
    // own level is.
    h.act("hard");
    EXPECT_TRUE(h.selection().hard_mode);
    EXPECT_EQ(h.selection().chapter, 9) << "chapter 10 has no Normal clear yet";
    EXPECT_FALSE(h.button("level_89")->is_disabled());
    EXPECT_TRUE(h.button("chapter_next")->is_disabled());
    // Room 93 cleared in Normal (an older save can hold such a gap).
    h.restart([](ClassicHarness::SaveFile& f) {
        // Index 92 is room 93. Rooms 91 and 92 stay uncleared, so in Hard this is the one open
        // level of chapter 10 and the selection has to skip to it.
        f.normal_cleared[92] = true;
        f.normal_best_moves[92] = 20;
    });
    h.open("levels");
    ASSERT_EQ(h.selection().chapter, 9);
    h.act("chapter_next");
    EXPECT_EQ(h.selection().chapter, 10);
    EXPECT_EQ(h.selection().level, 92);
    EXPECT_TRUE(h.button("level_90")->is_disabled());
    EXPECT_FALSE(h.button("level_92")->is_disabled());
    EXPECT_EQ(h.button("chapter_11")->accessibility_name(),
              "Chapter 11, locked. Complete Room 101 in Normal.");
}

TEST(ClassicControls, PlayModalsByState) {
    ClassicHarness h;
    // Levels 0 to 8 are cleared, so level 8 is the last that Hard can open and level 9 is not yet
    // cleared in Normal. The win in Hard further down depends on this boundary.
    h.clear_normal(9);
    h.start();
    h.play_level(3);
    // The whole list is compared, so an extra, absent or reordered control fails the test.
    EXPECT_EQ(h.control_ids(),
              (std::vector<std::string>{"restart", "pause", "shape_shift", "hint"}));
    EXPECT_EQ(h.button("pause")->accessibility_description(),
              "Pause without changing Glomby's position, shape, or move count.");
    h.act("pause");
    EXPECT_EQ(h.control_ids(), (std::vector<std::string>{"resume", "pause_restart",
                                                         "pause_settings", "pause_leave"}));
    // The order counts from zero: resume is 0, pause_restart 1 and pause_settings 2, matching the
    // list above.
    EXPECT_EQ(h.marks("pause_settings").modal_order, 2);
    h.open("play", "dead");
    EXPECT_EQ(h.control_ids(), (std::vector<std::string>{"retry", "dead_levels"}));
    h.open("levels");
    h.act("hard");
    h.play_level(8);
    ASSERT_TRUE(h.rules().hard_mode);
    h.open("play", "dead");
    EXPECT_EQ(h.control_ids(), (std::vector<std::string>{"retry", "try_normal", "dead_levels"}));
    // Hard, next level not cleared in Normal, chapter not done in Hard: Rooms, Play again, Home.
    h.open("play", "win");
    EXPECT_EQ(h.button("next")->text(), "Rooms");
    EXPECT_EQ(h.button("replay")->text(), "Play again");
    EXPECT_EQ(h.button("win_levels")->text(), "Home");
    EXPECT_EQ(h.button("next")->rest_position().y, 384.0);
    EXPECT_EQ(h.button("replay")->rest_position().y, 480.0);
    h.open("levels");
    h.act("normal");
    // Level 4 is already cleared, so from level 3 the win has a next room to offer, unlike the
    // Hard case above.
    h.play_level(3);
    h.open("play", "win");
    EXPECT_EQ(h.button("next")->text(), "Next room");
    EXPECT_EQ(h.button("win_levels")->text(), "Rooms");
}

// The last room of a chapter won with a room of it still to clear: the win offers the chapter
// just opened, and its second button finishes this one.
TEST(ClassicControls, AWinThatOpensAChapterOffersIt) {
    ClassicHarness h;
    h.clear_normal(9);
    // Clearing both the flag and the count makes room 6 wholly undone, since -1 stands for no
    // recorded count. Level 9 can still be played because level 8 before it is cleared.
    h.save_to_find().normal_cleared[5] = false;
    h.save_to_find().normal_best_moves[5] = -1;
    h.start();
    h.play_level(9);
    h.play_solution();
    ASSERT_EQ(h.modal(), vc::Modal::Win);
    ASSERT_TRUE(h.button("enter_chapter"));
    EXPECT_EQ(h.button("enter_chapter")->text(), "Enter chapter 02");
    EXPECT_EQ(h.button("replay")->text(), "Finish chapter");
    // The button keeps the key "replay" but carries the action "next", so a button's key does not
    // tell what pressing it does.
    EXPECT_EQ(h.button("replay")->action(), "next");
}

TEST(ClassicControls, RouteHintOfferByStarsAndCooldown) {
    struct Case {
        int stars;
        int64_t video_seconds_ago;  // 0: never
        bool stars_disabled;
        bool video_disabled;
        const char* video_text;
    };
    // The balances 8 and 9 sit on either side of the price in stars. A video earned 60 seconds ago
    // leaves 59 minutes, as a wait of one hour would: 3600 - 60 = 3540 seconds. The two offers are
    // independent, so either can be disabled alone.
    const Case cases[] = {{8, 0, true, false, "Watch video"},
                          {8, 60, true, true, "Video in 59m"},
                          {9, 60, false, true, "Video in 59m"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.stars << " stars, video " << c.video_seconds_ago);
        ClassicHarness h;
        h.save_to_find().star_balance = c.stars;
        // For 0 the save's own value is left alone, which stands for a video never earned.
        // Otherwise the time is set back from the system clock, so the remaining wait does not
        // depend on the day the test runs.
        if (c.video_seconds_ago > 0)
            h.save_to_find().hint_ad_earned_unix =
                vp::system_services().unix_seconds() - c.video_seconds_ago;
        h.start();
        h.play_level(0);
        h.act("hint");
        ASSERT_EQ(h.modal(), vc::Modal::Hint);
        EXPECT_EQ(h.button("hint_stars")->is_disabled(), c.stars_disabled);
        EXPECT_EQ(h.button("hint_ad")->is_disabled(), c.video_disabled);
        EXPECT_EQ(h.button("hint_ad")->text(), c.video_text);
    }
}

// Shape Shift opened on the current form: confirm disabled, the current option named so; with
// too few stars the confirm says why.
TEST(ClassicControls, ShapeShiftOnTheCurrentForm) {
    ClassicHarness h;
    // Five stars cover the price of three, so the confirm button can only be disabled because of
    // the shape.
    h.save_to_find().star_balance = 5;
    // With its cue still unseen the cue's copy would take the panel's text.
    h.save_to_find().guidance_seen_mask = vellomar::ClassicSaveFile::GUIDE_SHAPE_SHIFT;
    h.start();
    h.play_level(0);
    h.act("shape_shift");
    ASSERT_EQ(h.modal(), vc::Modal::Shape);
    const vc::MountedButton* confirm = h.button("shape_confirm");
    EXPECT_TRUE(confirm->is_disabled());
    EXPECT_EQ(confirm->accessibility_description(),
              "Choose a different available shape before confirming.");
    const vc::MountedButton* square = h.button("shape_form_2");
    EXPECT_TRUE(h.marks("shape_form_2").dimmed);
    EXPECT_TRUE(square->selected());
    EXPECT_EQ(square->accessibility_name(), "Square, Glomby's current shape.");
    // With two stars both reasons apply, as the panel opens on the current form again. The
    // description must then name the shortage of stars and not the unchanged shape.
    h.restart([](ClassicHarness::SaveFile& f) { f.star_balance = 2; });
    h.play_level(0);
    h.act("shape_shift");
    EXPECT_EQ(h.button("shape_confirm")->accessibility_description(),
              "Three stars are required to apply the previewed shape.");
    EXPECT_TRUE(h.shows("Look free.\nNeed 3 stars\nto check.\n+1 move."));
}

TEST(ClassicControls, SettingsFromPauseAndPrivacyChoicesFollowTheAdManager) {
    {
        // This harness lives in its own block so that it is gone before the iOS run is set up.
        // Here no adverts are started, and the privacy button must be absent.
        ClassicHarness h;
        h.start();
        h.play_level(0);
        h.act("pause");
        ASSERT_TRUE(h.press("pause_settings"));
        EXPECT_EQ(h.button("back")->text(), "Back to room");
        EXPECT_FALSE(h.button("privacy_choices"));
        EXPECT_EQ(h.button("sound")->accessibility_name(), "Sound on");
    }
    IosRun ios;
    // The requirement is set before the adverts start, so that it is already in place when the
    // settings are opened. IosRun is declared before the harness and therefore outlives it.
    ios.backend->privacy_options = vellomar::PrivacyOptionsRequirementStatus::REQUIRED;
    ClassicHarness h;
    ios.start_with_adverts(h);
    h.open("settings");
    EXPECT_TRUE(h.button("privacy_choices"));
    // The spoken description of the screen has to mention the choices too, not just show the
    // button.
    EXPECT_NE(h.game->accessibility_description().find("and privacy choices"), std::string::npos);
}

}  // namespace
}  // namespace classic_test
