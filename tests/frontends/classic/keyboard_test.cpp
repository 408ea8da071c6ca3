// Keyboard play of the classic front-end: every screen and modal reached and left with keys
// alone, focus kept across rebuilds, and the hero still steered while a play icon has focus.
#include <gtest/gtest.h>

#include "classic_harness.h"
#include "platform/scene_tree.h"

namespace classic_test {
namespace {

vc::MountedButton* focused(ClassicHarness& h) {
    return dynamic_cast<vc::MountedButton*>(h.app->tree().focus_owner());
}

std::string focused_key(ClassicHarness& h) {
    vc::MountedButton* b = focused(h);
    return b ? b->ui_key : "";
}

void shift_tab(ClassicHarness& h) {
    vp::InputEvent e;
    e.kind = vp::InputKind::KEY;
    e.key = vp::Key::TAB;
    e.shift = true;
    e.pressed = true;
    h.app->inject(e);
    e.pressed = false;
    h.app->inject(e);
    h.step();
}

// Tabs until the button of that key has focus, then presses Enter and waits for the action.
void activate(ClassicHarness& h, const std::string& key) {
    for (int i = 0; i < 40 && focused_key(h) != key; ++i) h.key(vp::Key::TAB);
    ASSERT_EQ(focused_key(h), key);
    h.key(vp::Key::ENTER);
    ASSERT_TRUE(h.settle());
    EXPECT_NE(focused(h), nullptr) << "a button has focus after the rebuild of " << key;
}

void escape(ClassicHarness& h) {
    h.key(vp::Key::ESCAPE);
    ASSERT_TRUE(h.settle());
    EXPECT_NE(focused(h), nullptr) << "a button has focus after Escape";
}

TEST(ClassicKeyboard, EveryScreenAndModalByKeysAlone) {
    ClassicHarness h;
    h.start();
    vc::VellomarGame& g = *h.game;
    EXPECT_EQ(focused(h), nullptr) << "no ring before any key";
    // The first key gives the screen a focus owner: the selected "Play".
    h.key(vp::Key::TAB);
    EXPECT_EQ(focused_key(h), "play");
    h.key(vp::Key::DOWN);
    EXPECT_EQ(focused_key(h), "levels") << "arrows move focus by the neighbour rules";
    shift_tab(h);
    EXPECT_EQ(focused_key(h), "play");

    activate(h, "levels");
    EXPECT_EQ(g.screen, "levels");
    EXPECT_EQ(focused_key(h), "chapter_1") << "no such key here: the first selected button";
    escape(h);
    EXPECT_EQ(g.screen, "home");

    activate(h, "settings");
    EXPECT_EQ(g.screen, "settings");
    activate(h, "sound");
    EXPECT_FALSE(g.sound_enabled);
    EXPECT_EQ(focused_key(h), "sound") << "a toggle keeps its focus";
    activate(h, "contrast");
    EXPECT_EQ(focused_key(h), "contrast") << "the rebuild hands focus to the new button";
    activate(h, "how_to_play");
    EXPECT_EQ(g.guide_review_page, 0);
    activate(h, "guide_next");
    EXPECT_EQ(g.guide_review_page, 1);
    EXPECT_EQ(focused_key(h), "guide_next");
    escape(h);
    EXPECT_EQ(g.guide_review_page, -1);
    escape(h);
    EXPECT_EQ(g.screen, "home");

    activate(h, "store");
    EXPECT_EQ(g.screen, "store");
    escape(h);
    EXPECT_EQ(g.screen, "home");

    activate(h, "play");
    ASSERT_EQ(g.screen, "play");
    // The play icons hold focus now; arrows and WASD still steer the hero.
    activate(h, "shape_shift");
    EXPECT_EQ(g.modal, "shape");
    escape(h);
    EXPECT_EQ(g.modal, "");
    activate(h, "hint");
    EXPECT_EQ(g.modal, "hint");
    escape(h);
    EXPECT_EQ(g.modal, "");
    ASSERT_NE(focused(h), nullptr);
    const int moves = g.puzzle->moves;
    h.key(vp::Key::RIGHT);
    ASSERT_TRUE(h.settle());
    EXPECT_EQ(g.puzzle->moves, moves + 1) << "an arrow moves the hero with an icon focused";
    h.key(vp::Key::W);
    ASSERT_TRUE(h.settle());
    EXPECT_EQ(g.puzzle->moves, moves + 2) << "W too";

    escape(h);
    EXPECT_EQ(g.modal, "pause");
    activate(h, "pause_settings");
    EXPECT_EQ(g.screen, "settings");
    EXPECT_EQ(h.button("back")->text(), "Back to room");
    escape(h);
    EXPECT_EQ(g.screen, "play");
    EXPECT_EQ(g.modal, "pause");
    escape(h);
    EXPECT_EQ(g.modal, "");
    escape(h);
    activate(h, "pause_leave");
    EXPECT_EQ(g.screen, "levels");
    activate(h, "start");
    EXPECT_EQ(g.screen, "play");
    h.screenshot("keyboard_focus_ring");
}

TEST(ClassicKeyboard, PointerUsersNeverSeeARing) {
    ClassicHarness h;
    h.start();
    ASSERT_TRUE(h.press("settings"));
    EXPECT_EQ(focused(h), nullptr);
    ASSERT_TRUE(h.press("sound"));
    EXPECT_EQ(focused(h), nullptr);
}

}  // namespace
}  // namespace classic_test
