// Mounted buttons: press, rebound and action timing, one pending action, disabled versus
// visually disabled, the tiles' reveal stagger, scene orders and offsets, and buttons freed by
// their own press under Less motion.
#include "frontends/classic/mounted_button.h"

#include <gtest/gtest.h>

#include "classic_harness.h"

namespace classic_test {
namespace {

void mouse_down(ClassicHarness& h, const vp::Button* b) {
    const Vector2 c = b->global_rect().center();
    h.app->inject_mouse_motion(c);
    h.app->inject_mouse_button(c, true);
}

void mouse_up(ClassicHarness& h, const vp::Button* b) {
    h.app->inject_mouse_button(b->global_rect().center(), false);
}

TEST(ClassicMountedButton, IsAnInvisiblePlatformButtonWithASurfaceAndCaption) {
    ClassicHarness h;
    h.start();
    const vc::MountedButton* b = h.game->control("levels");
    EXPECT_EQ(b->name(), "Levels");
    EXPECT_FALSE(b->draw_text);
    EXPECT_TRUE(b->style_normal.is_empty());
    EXPECT_TRUE(b->style_disabled.is_empty());
    EXPECT_EQ(b->focus_style().border_width, 3.0);
    ASSERT_NE(b->surface(), nullptr);
    EXPECT_EQ(b->surface()->z_index(), -1);
    ASSERT_NE(b->caption(), nullptr);
    EXPECT_EQ(b->caption()->name(), "MountedCaption");
    EXPECT_EQ(b->caption()->mouse_filter(), vp::MouseFilter::IGNORE);
    EXPECT_EQ(b->caption()->text(), "Pick a room");
    EXPECT_EQ(b->accessibility_name(), "Pick a room");
    EXPECT_EQ(b->button_role(), "neutral");
    EXPECT_EQ(h.game->control("play")->button_role(), "primary");
    // The plate is painted by the surface: a recess, then the stone plate's polygons.
    b->surface()->record_if_needed();
    EXPECT_GT(b->surface()->commands().commands.size(), 6u);
}

TEST(ClassicMountedButton, PressSinksReboundsAndActsAfterTheRebound) {
    ClassicHarness h;
    h.start();
    vc::VellomarGame& g = *h.game;
    const vc::MountedButton* b = h.button("levels");
    mouse_down(h, b);
    h.step();
    EXPECT_TRUE(b->physically_pressed());
    h.step_seconds(0.07);
    EXPECT_DOUBLE_EQ(b->depression(), 1.0);
    EXPECT_NEAR(b->scale().x, vc::BUTTON_PRESS_SCALE, 1e-9);
    EXPECT_NEAR(b->caption()->position().y, b->caption_origin().y + vc::MOUNT_PRESS_DEPTH, 1e-9);
    mouse_up(h, b);
    h.step();
    EXPECT_TRUE(g.activity().button_action);
    EXPECT_EQ(h.count_feedback("sound:button"), 1);
    double peak = 0.0;
    int frames = 1;
    while (g.activity().button_action && frames < 30) {
        h.step();
        ++frames;
        if (!g.control("levels") || g.control("levels") != b) break;
        peak = std::max(peak, b->scale().x);
    }
    // The action runs on the first frame at least 0.14 s after the release.
    EXPECT_EQ(frames, 9);
    EXPECT_GT(peak, 1.0) << "the rebound overshoots";
    EXPECT_LT(peak, 1.01);
    EXPECT_EQ(g.screen_state().transition_target, vc::Screen::Levels);
}

TEST(ClassicMountedButton, TwoTapsWithinTheReboundRunOnlyTheFirstAction) {
    ClassicHarness h;
    h.start();
    const vp::Button* store = h.button("store");
    const vp::Button* settings = h.button("settings");
    mouse_down(h, store);
    mouse_up(h, store);
    h.step();
    h.step_seconds(0.05);
    mouse_down(h, settings);
    mouse_up(h, settings);
    h.step();
    EXPECT_EQ(h.count_feedback("sound:button"), 2) << "both click";
    h.settle();
    EXPECT_EQ(h.screen(), vc::Screen::Store);
}

TEST(ClassicMountedButton, DisabledIsSilentWhileVisuallyDisabledStillActs) {
    ClassicHarness h;
    // On the first page the page-back arrow is disabled: it gives nothing.
    h.start();
    ASSERT_TRUE(h.press("levels"));
    const vc::MountedButton* start = h.button("chapter_prev");
    ASSERT_TRUE(start->is_disabled());
    h.feedback.clear();
    mouse_down(h, start);
    mouse_up(h, start);
    h.step_seconds(0.3);
    EXPECT_EQ(h.count_feedback("sound:button"), 0);
    EXPECT_FALSE(h.game->busy()) << "no action waits";
    EXPECT_EQ(h.screen(), vc::Screen::Levels);
    // In Hard mode the Shape Shift icon looks disabled but clicks and explains itself.
    h.restart([](ClassicHarness::SaveFile& f) {
        f.normal_cleared[0] = true;
        f.hard_mode = true;
    });
    h.play_level(0);
    h.step();
    const vc::MountedButton* shape = h.button("shape_shift");
    EXPECT_TRUE(h.marks("shape_shift").dimmed);
    EXPECT_FALSE(shape->is_disabled());
    ASSERT_TRUE(h.press("shape_shift"));
    EXPECT_EQ(h.count_feedback("sound:button"), 1);
    EXPECT_TRUE(h.shows("Shape Shift works in Normal mode."));
}

TEST(ClassicMountedButton, LevelTilesRevealInAStagger) {
    ClassicHarness h;
    h.clear_normal(10);
    h.start();
    h.game->perform("levels");
    // Through the leaving half and into the commit.
    for (int i = 0; i < 40 && h.screen() != vc::Screen::Levels; ++i) h.step();
    ASSERT_EQ(h.screen(), vc::Screen::Levels);
    const vc::MountedButton* first = h.button("level_0");
    const vc::MountedButton* last = h.button("level_9");
    EXPECT_LT(first->opacity(), 0.01);
    EXPECT_NEAR(first->scale().x, 0.9, 1e-9);
    // The last tile starts 0.45 s after the first and finishes 0.24 s later.
    h.step_seconds(0.44);
    EXPECT_LT(last->opacity(), 0.01) << "not yet begun";
    h.step_seconds(0.16);
    EXPECT_EQ(first->opacity(), 1.0);
    EXPECT_LT(last->opacity(), 1.0);
    h.step_seconds(0.12);
    EXPECT_EQ(last->opacity(), 1.0);
    EXPECT_EQ(last->scale().x, 1.0);
}

TEST(ClassicMountedButton, SceneOrdersAndPartOffsets) {
    struct Case {
        const char* key;
        int local;
        int order;
    };
    const Case cases[] = {
        {"chapter_3", -1, 0},     {"chapter_prev", -1, 0},   {"restart", -1, 0},
        {"shape_confirm", -1, 0}, {"level_4", 4, 1},         {"level_5", 5, 2},
        {"normal", -1, 1},        {"chapter_levels", -1, 1}, {"play", -1, 2},
        {"chapter_home", -1, 2},  {"haptics", -1, 2},        {"chapter_next_chapter", -1, 2},
        {"resume", -1, 2},        {"settings", -1, 3},       {"privacy_choices", -1, 3},
    };
    for (const Case& c : cases) EXPECT_EQ(vc::button_scene_order(c.key, c.local), c.order) << c.key;
    // Order 3 starts to slide 0.1302 s into a half, not 0.15 s.
    EXPECT_NEAR(vc::scene_part_offset_at(3, 1, 0.1302).x, 0.0, 1e-9);
    EXPECT_LT(vc::scene_part_offset_at(3, 1, 0.14).x, -1.0);
    EXPECT_NEAR(vc::scene_part_offset_at(0, 1, 0.21).x, -120.0, 1e-9);
    EXPECT_NEAR(vc::scene_part_offset_at(0, 2, 0.0).x, 120.0, 1e-9);
    EXPECT_NEAR(vc::scene_part_offset_at(2, 2, 0.21).x, 0.0, 1e-9);
    EXPECT_EQ(vc::scene_part_offset_at(1, 0, 0.1).x, 0.0);
    EXPECT_EQ(vc::pascal_case("chapter_next_chapter"), "ChapterNextChapter");
}

TEST(ClassicMountedButton, PlayIconsStayStillWhileTheAidIconsSlideIn) {
    ClassicHarness h;
    h.start();
    h.game->perform("play");
    for (int i = 0; i < 40 && h.screen() != vc::Screen::Play; ++i) h.step();
    ASSERT_EQ(h.screen(), vc::Screen::Play);
    ASSERT_TRUE(h.game->busy()) << "the play screen is entering";
    h.step(2);
    const vc::MountedButton* restart = h.button("restart");
    const vc::MountedButton* hint = h.button("hint");
    EXPECT_EQ(restart->position(), restart->rest_position());
    EXPECT_GT(hint->position().x, hint->rest_position().x + 1.0);
    h.settle();
    EXPECT_EQ(hint->position(), hint->rest_position());
}

TEST(ClassicMountedButton, ButtonsFreedByTheirOwnPressUnderLessMotion) {
    // Under Less motion the action and a transition's commit run inside the pressed handler,
    // and both rebuild: the pressed button must outlive its own signal.
    ClassicHarness h;
    h.save_to_find().reduced_motion = true;
    h.start();
    for (const char* key : {"settings", "sound", "how_to_play", "guide_next", "guide_done", "back",
                            "levels", "start", "pause", "resume", "restart"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(h.press(key));
        h.step();
    }
    EXPECT_EQ(h.screen(), vc::Screen::Play);
    // A key press frees its button the same way.
    h.key(vp::Key::ESCAPE);
    EXPECT_EQ(h.modal(), vc::Modal::Pause);
    h.key(vp::Key::ESCAPE);
    EXPECT_EQ(h.modal(), vc::Modal::None);
}

}  // namespace
}  // namespace classic_test
