// The screen tour: every classic screen and play modal, each state reached from a save and by
// play, pictured in every window shape and text option, and each passing the layout checks
// (every text inside its own rect and on a plate, nothing outside the window, nothing cut).
#include <gtest/gtest.h>

#include <functional>

#include "classic_harness.h"
#include "platform/system.h"
#include "tests/support/layout_check.h"

namespace classic_test {
namespace {

using SF = vellomar::ClassicSaveFile;
using H = ClassicHarness;
using vp::Rect2;

// The pictures come in three parts (menus, play and its modals, chapter results), each its own
// test so they are written side by side.
enum Part { MENUS, PLAY, RESULTS };

struct State {
    const char* name;
    Part part;
    // Before the program starts: the save it finds.
    std::function<void(H&)> prepare;
    // Once it runs: the play and presses that reach the state.
    std::function<void(H&)> reach;
};

// Fourteen rooms cleared, every third from the second two moves over its target, the first two
// in Hard too, and a balance of 12.
void history(H& h) {
    h.clear_normal(14, 2);
    SF& f = h.save_to_find();
    for (int i : {0, 1}) {
        f.hard_cleared[size_t(i)] = true;
        f.hard_best_moves[size_t(i)] = vellomar::VellomarPuzzle::level_par(i);
    }
    f.star_balance = 12;
    f.selected_level = 11;
}

// The history above, then far enough on to reach the second page of chapters.
void long_history(H& h) {
    history(h);
    h.clear_normal(95);
}

void wait(H& h, int frames) {
    EXPECT_TRUE(h.settle());
    h.step(frames);
}

const std::vector<State>& states() {
    const auto none = [](H&) {};
    static const std::vector<State> all = {
        {"home_fresh", MENUS, none, [](H& h) { h.step(20); }},
        {"home_history", MENUS, history, [](H& h) { h.step(20); }},
        {"levels_normal_page1", MENUS, history,
         [](H& h) {
             h.open("levels");
             ASSERT_EQ(h.screen(), vc::Screen::Levels);
             h.step(20);
         }},
        {"levels_hard_page1", MENUS, history,
         [](H& h) {
             h.open("levels");
             h.act("hard");
             h.step(20);
         }},
        {"levels_normal_page2", MENUS, long_history,
         [](H& h) {
             h.open("levels");
             h.act("chapter_next");
             h.step(30);
         }},
        {"levels_hard_page2", MENUS, long_history,
         [](H& h) {
             h.open("levels");
             h.act("chapter_next");
             h.act("hard");
             h.act("chapter_jump_10");
             h.step(30);
         }},
        // The cue that points at the next room, not yet seen.
        {"levels_cue", MENUS,
         [](H& h) {
             history(h);
             h.save_to_find().selected_level = 0;
             h.save_to_find().guidance_seen_mask = SF::GUIDE_ALL & ~SF::GUIDE_NEXT_ROOM;
         },
         [](H& h) {
             h.open("levels");
             h.step(30);
         }},
        {"settings", MENUS, history,
         [](H& h) {
             h.open("settings");
             h.step(20);
         }},
        {"how_to_play_1", MENUS, none,
         [](H& h) {
             h.open("settings");
             h.act("how_to_play");
             h.step(20);
         }},
        {"how_to_play_2", MENUS, none,
         [](H& h) {
             h.open("settings");
             h.act("how_to_play");
             h.act("guide_next");
             h.step(20);
         }},
        {"how_to_play_3", MENUS, none,
         [](H& h) {
             h.open("settings");
             h.act("how_to_play");
             for (int i = 0; i < 2; ++i) h.act("guide_next");
             h.step(20);
         }},
        {"how_to_play_4", MENUS, none,
         [](H& h) {
             h.open("settings");
             h.act("how_to_play");
             for (int i = 0; i < 3; ++i) h.act("guide_next");
             h.step(20);
         }},
        {"store_ready", MENUS, history,
         [](H& h) {
             h.open("store");
             h.step(20);
         }},
        {"store_cooling_down", MENUS,
         [](H& h) {
             history(h);
             h.save_to_find().store_ad_earned_unix = vp::system_services().unix_seconds() - 90;
         },
         [](H& h) {
             h.open("store");
             h.step(20);
             ASSERT_EQ(h.button("store_watch")->text(), "Cooling down");
         }},
        // The store's cue, before the first video.
        {"store_cue", MENUS,
         [](H& h) {
             history(h);
             h.save_to_find().guidance_seen_mask = SF::GUIDE_ALL & ~SF::GUIDE_STORE;
         },
         [](H& h) {
             h.open("store");
             h.step(30);
         }},

        {"play", PLAY, history,
         [](H& h) {
             h.play_level(12);
             h.step(10);
         }},
        {"modal_shape", PLAY, history,
         [](H& h) {
             h.play_level(12);
             h.act("shape_shift");
             ASSERT_EQ(h.modal(), vc::Modal::Shape);
             h.step(2);
         }},
        {"modal_hint", PLAY, history,
         [](H& h) {
             h.play_level(12);
             h.act("hint");
             ASSERT_EQ(h.modal(), vc::Modal::Hint);
             h.step(2);
         }},
        {"modal_hint_blocked", PLAY, history,
         [](H& h) {
             h.play_level(12);
             h.open("play", "hint_blocked");
             wait(h, 2);
         }},
        {"modal_pause", PLAY, history,
         [](H& h) {
             h.play_level(12);
             h.act("pause");
             wait(h, 2);
         }},
        {"modal_dead_normal", PLAY, history,
         [](H& h) {
             h.play_level(12);
             h.open("play", "dead");
             wait(h, 2);
         }},
        {"modal_dead_hard", PLAY,
         [](H& h) {
             history(h);
             h.save_to_find().hard_mode = true;
         },
         [](H& h) {
             h.play_level(12);
             ASSERT_TRUE(h.rules().hard_mode);
             h.die_at_hard_limit();
             ASSERT_EQ(h.modal(), vc::Modal::Dead);
             wait(h, 2);
         }},
        // A Hard win whose next room is still locked in Hard.
        {"modal_win_hard_rooms_home", PLAY,
         [](H& h) {
             history(h);
             h.save_to_find().hard_mode = true;
         },
         [](H& h) {
             h.play_level(8);
             h.play_solution();
             ASSERT_EQ(h.modal(), vc::Modal::Win);
             wait(h, 2);
         }},
        {"modal_win_next_room", PLAY, history,
         [](H& h) {
             h.play_level(12);
             h.play_solution();
             ASSERT_TRUE(h.button("next"));
             wait(h, 2);
         }},
        {"modal_win_see_results", PLAY, [](H& h) { h.clear_normal(9, 2); },
         [](H& h) {
             h.play_level(9);
             h.play_solution();
             ASSERT_EQ(h.button("next")->text(), "See results");
             wait(h, 2);
         }},
        // The last room of a chapter won while a room of it is still to clear (an older save can
        // hold such a gap): the next chapter is offered, not the results.
        {"modal_win_enter_chapter", PLAY,
         [](H& h) {
             h.clear_normal(9);
             h.save_to_find().normal_cleared[5] = false;
             h.save_to_find().normal_best_moves[5] = -1;
         },
         [](H& h) {
             h.play_level(9);
             h.play_solution();
             ASSERT_TRUE(h.button("enter_chapter"));
             wait(h, 2);
         }},
        {"modal_win_see_ending", PLAY, [](H& h) { h.clear_normal(179); },
         [](H& h) {
             h.play_level(179);
             h.play_solution();
             ASSERT_EQ(h.button("next")->text(), "See ending");
             wait(h, 2);
         }},
        // The first room played by its shortest route, as every new player meets it: the win
        // explains the stars under the reward, above the Next room button.
        {"modal_win_first_room_stars_explained", PLAY, none,
         [](H& h) {
             ASSERT_TRUE(h.press("play"));
             h.play_solution();
             ASSERT_EQ(h.modal(), vc::Modal::Win);
             ASSERT_TRUE(h.shows("3 TARGET · 2 +25% · 1 FINISH"));
             h.step(60);
         }},

        {"chapter_complete", RESULTS, [](H& h) { h.clear_normal(9, 3); },
         [](H& h) {
             h.play_level(9);
             h.play_solution();
             h.tap("next");
             ASSERT_EQ(h.screen(), vc::Screen::ChapterComplete);
             h.step(80);
         }},
        {"ending", RESULTS, [](H& h) { h.clear_normal(179); },
         [](H& h) {
             h.play_level(179);
             h.play_solution();
             h.tap("next");
             ASSERT_EQ(h.screen(), vc::Screen::ChapterComplete);
             ASSERT_TRUE(h.shows("YOU FOUND THE WAY OUT"));
             h.step(80);
         }},
    };
    return all;
}

// The windows and text options of the pictures: a desktop, a phone of 19.5:9 (at a modest size
// so the pictures stay quick to write), a 4:3 window and the smallest window the program opens,
// plain and with larger text and high contrast.
struct Variant {
    const char* prefix;
    int width, height;
    bool larger;
};
constexpr Variant VARIANTS[] = {
    {"", 1280, 720, false},         {"phone_", 1170, 540, false},
    {"4x3_", 1024, 768, false},     {"800x600_", 800, 600, false},
    {"large_hc_", 1280, 720, true}, {"800x600_large_hc_", 800, 600, true}};

class ClassicScreenTour : public ::testing::TestWithParam<std::tuple<int, Part>> {};

TEST_P(ClassicScreenTour, EveryScreenAndModal) {
    const auto [index, part] = GetParam();
    const Variant& v = VARIANTS[index];
    for (const State& s : states()) {
        if (s.part != part) continue;
        const std::string name = std::string(v.prefix) + s.name;
        SCOPED_TRACE(name);
        H h(v.width, v.height);
        s.prepare(h);
        h.save_to_find().larger_text = v.larger;
        h.save_to_find().high_contrast = v.larger;
        h.start();
        s.reach(h);
        if (HasFatalFailure()) return;
        h.screenshot(name);
        EXPECT_TRUE(vellomar::layout_check::holds(*h.app)) << name;
        // The menus and results draw every text on a stone plate of the root; the play modals
        // draw theirs on the modal panel, which the layout check above covers.
        if (part != PLAY) expect_texts_fit(h);
    }
}

std::vector<std::tuple<int, Part>> tour_parts() {
    std::vector<std::tuple<int, Part>> out;
    for (int i = 0; i < int(std::size(VARIANTS)); ++i)
        for (Part p : {MENUS, PLAY, RESULTS}) out.emplace_back(i, p);
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, ClassicScreenTour, ::testing::ValuesIn(tour_parts()));

// The text options switched on the settings screen take effect on the screens that follow.
TEST(ClassicScreenshotsText, LargerTextAndHighContrast) {
    H h;
    h.start();
    ASSERT_TRUE(h.press("settings"));
    ASSERT_TRUE(h.press("text"));
    EXPECT_TRUE(h.read_save().larger_text);
    h.step(20);
    h.screenshot("settings_larger_text");
    EXPECT_TRUE(vellomar::layout_check::holds(*h.app));
    ASSERT_TRUE(h.press("back"));
    ASSERT_TRUE(h.press("levels"));
    h.step(30);
    h.screenshot("levels_larger_text");
    EXPECT_TRUE(vellomar::layout_check::holds(*h.app));
    ASSERT_TRUE(h.press("back"));
    ASSERT_TRUE(h.press("settings"));
    ASSERT_TRUE(h.press("contrast"));
    ASSERT_TRUE(h.press("back"));
    ASSERT_TRUE(h.press("levels"));
    h.step(30);
    h.screenshot("levels_high_contrast");
    EXPECT_TRUE(vellomar::layout_check::holds(*h.app));
}

}  // namespace
}  // namespace classic_test
