// Keyboard play of the classic front-end: every screen and modal reached and left with keys
// alone, focus kept across rebuilds, the hero still steered while a play icon has focus, and
// rooms that start unfocused while the modals of key play focus their first button.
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
    return b ? b->ui_key() : "";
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

bool in_running_room(ClassicHarness& h) {
    return h.screen() == vc::Screen::Play && h.modal() == vc::Modal::None;
}

// After a key's action: a button has focus, except in a running room, where the arrows are
// moves and no control takes the focus by itself.
void expect_focus_after(ClassicHarness& h, const std::string& what) {
    if (in_running_room(h))
        EXPECT_EQ(focused(h), nullptr) << "a running room has no focus after " << what;
    else
        EXPECT_NE(focused(h), nullptr) << "a button has focus after " << what;
}

// Tabs until the button of that key has focus, then presses Enter and waits for the action.
void activate(ClassicHarness& h, const std::string& key) {
    for (int i = 0; i < 40 && focused_key(h) != key; ++i) h.key(vp::Key::TAB);
    ASSERT_EQ(focused_key(h), key);
    h.key(vp::Key::ENTER);
    ASSERT_TRUE(h.settle());
    expect_focus_after(h, key);
}

void escape(ClassicHarness& h) {
    h.key(vp::Key::ESCAPE);
    ASSERT_TRUE(h.settle());
    expect_focus_after(h, "Escape");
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
    EXPECT_EQ(h.screen(), vc::Screen::Levels);
    EXPECT_EQ(focused_key(h), "chapter_1") << "no such key here: the first selected button";
    escape(h);
    EXPECT_EQ(h.screen(), vc::Screen::Home);

    activate(h, "settings");
    EXPECT_EQ(h.screen(), vc::Screen::Settings);
    activate(h, "sound");
    EXPECT_FALSE(h.toggle_on("sound"));
    EXPECT_EQ(focused_key(h), "sound") << "a toggle keeps its focus";
    activate(h, "contrast");
    EXPECT_EQ(focused_key(h), "contrast") << "the rebuild hands focus to the new button";
    activate(h, "how_to_play");
    EXPECT_EQ(g.screen_state().guide_page, 0);
    activate(h, "guide_next");
    EXPECT_EQ(g.screen_state().guide_page, 1);
    EXPECT_EQ(focused_key(h), "guide_next");
    escape(h);
    EXPECT_EQ(g.screen_state().guide_page, -1);
    escape(h);
    EXPECT_EQ(h.screen(), vc::Screen::Home);

    activate(h, "store");
    EXPECT_EQ(h.screen(), vc::Screen::Store);
    escape(h);
    EXPECT_EQ(h.screen(), vc::Screen::Home);

    activate(h, "play");
    ASSERT_EQ(h.screen(), vc::Screen::Play);
    // The play icons hold focus now; arrows and WASD still steer the hero.
    activate(h, "shape_shift");
    EXPECT_EQ(h.modal(), vc::Modal::Shape);
    escape(h);
    EXPECT_EQ(h.modal(), vc::Modal::None);
    activate(h, "hint");
    EXPECT_EQ(h.modal(), vc::Modal::Hint);
    escape(h);
    EXPECT_EQ(h.modal(), vc::Modal::None);
    h.key(vp::Key::TAB);
    ASSERT_NE(focused(h), nullptr);
    const int moves = h.rules().moves;
    h.key(vp::Key::RIGHT);
    ASSERT_TRUE(h.settle());
    EXPECT_EQ(h.rules().moves, moves + 1) << "an arrow moves the hero with an icon focused";
    h.key(vp::Key::W);
    ASSERT_TRUE(h.settle());
    EXPECT_EQ(h.rules().moves, moves + 2) << "W too";

    escape(h);
    EXPECT_EQ(h.modal(), vc::Modal::Pause);
    activate(h, "pause_settings");
    EXPECT_EQ(h.screen(), vc::Screen::Settings);
    EXPECT_EQ(h.button("back")->text(), "Back to room");
    escape(h);
    EXPECT_EQ(h.screen(), vc::Screen::Play);
    EXPECT_EQ(h.modal(), vc::Modal::Pause);
    escape(h);
    EXPECT_EQ(h.modal(), vc::Modal::None);
    escape(h);
    activate(h, "pause_leave");
    EXPECT_EQ(h.screen(), vc::Screen::Levels);
    activate(h, "start");
    EXPECT_EQ(h.screen(), vc::Screen::Play);
    h.key(vp::Key::TAB);
    h.screenshot("keyboard_focus_ring");
}

// Waits for the modal the last move opens.
void await_modal(ClassicHarness& h, const std::string& modal) {
    for (int i = 0; i < 300 && h.modal() != modal_named(modal); ++i) h.step();
    ASSERT_EQ(h.modal(), modal_named(modal));
    ASSERT_TRUE(h.settle());
}

// A room started with the pointer and then played by arrows: the modal a move opens gives its
// first button the focus, so one Enter acts; the room that Enter starts has nothing focused,
// so a further Enter only shows the ring and restarts nothing; and a move leaves the focus on
// the button that holds it.
TEST(ClassicKeyboard, ModalsOpenedByKeyPlayFocusTheirButtonAndRoomsStartUnfocused) {
    struct Case {
        const char* name;
        LevelDefinition room;
        const char* modal;
        const char* focus;  // the modal's button that takes the focus
        int level_after_enter;
    };
    LevelDefinition spiky = open_room();
    spiky.sections[0].map[5][10] = '^';
    const Case cases[] = {{"win", open_room(), "win", "next", 1},
                          {"death", spiky, "dead", "retry", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClassicHarness h;
        h.use_room(c.room);
        h.start();
        ASSERT_TRUE(h.press("play"));
        ASSERT_TRUE(h.settle());
        ASSERT_EQ(h.screen(), vc::Screen::Play);
        EXPECT_EQ(focused(h), nullptr);
        h.key(vp::Key::RIGHT);
        await_modal(h, c.modal);
        EXPECT_EQ(focused_key(h), c.focus) << "the modal's button has the focus at once";

        h.key(vp::Key::ENTER);
        ASSERT_TRUE(h.settle());
        ASSERT_EQ(h.screen(), vc::Screen::Play);
        EXPECT_EQ(h.modal(), vc::Modal::None);
        EXPECT_EQ(h.rules().level_index, c.level_after_enter) << "one Enter acted";
        EXPECT_EQ(focused(h), nullptr) << "the room starts with no control focused";

        h.key(vp::Key::UP);
        ASSERT_TRUE(h.settle());
        ASSERT_EQ(h.rules().moves, 1);
        h.key(vp::Key::ENTER);
        ASSERT_TRUE(h.settle());
        EXPECT_EQ(h.rules().moves, 1) << "a second Enter restarted the room";
        EXPECT_EQ(h.rules().level_index, c.level_after_enter);
        ASSERT_NE(focused(h), nullptr) << "the Enter gave the room a focus owner";
        const std::string held = focused_key(h);
        h.key(vp::Key::DOWN);
        ASSERT_TRUE(h.settle());
        EXPECT_EQ(h.rules().moves, 2);
        EXPECT_EQ(focused_key(h), held) << "a move never moves the focus";

        // Escape opens the pause modal on Resume; resuming gives the room back unfocused.
        h.key(vp::Key::ESCAPE);
        ASSERT_TRUE(h.settle());
        ASSERT_EQ(h.modal(), vc::Modal::Pause);
        EXPECT_EQ(focused_key(h), "resume");
        h.key(vp::Key::ENTER);
        ASSERT_TRUE(h.settle());
        EXPECT_EQ(h.modal(), vc::Modal::None);
        EXPECT_EQ(h.rules().moves, 2);
        EXPECT_EQ(focused(h), nullptr);
    }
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
