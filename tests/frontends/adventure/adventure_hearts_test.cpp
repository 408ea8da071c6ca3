// The hearts on the real front-end: the map's hearts button and its spoken name, what a refill
// rebuilds (the level panel, never the map), the lives screen, and the dead modal of a tide run.
// Most of them need the hearts switched on and skip themselves in the build without them.
#include <gtest/gtest.h>

#include "adventure_screen_states.h"
#include "draw_recording.h"
#include "frontends/adventure/adventure_art.h"
#include "frontends/adventure/adventure_map.h"
#include "platform/scene_tree.h"

namespace vellomar::testing {
namespace {

#define NEEDS_HEARTS() \
    if (!ADVENTURE_LIVES_ENABLED) GTEST_SKIP() << "hearts are off in this build"

// Takes hearts until `lives` are left; the refill hour starts now.
void leave_hearts(AdventureGame& g, int lives) {
    while (g.progression.lives() > lives)
        ASSERT_TRUE(g.progression.lose_life(vp::system_services().unix_seconds()));
}

void open_map(AdventureHarness& h) {
    h.game->classic = false;
    h.game->mastery = false;
    h.game->_show_screen(Screen::Map);
    h.step(2);
}

// Moves the wall clock on without stepping frames, then runs a little over a second of frames,
// so the once-a-second hearts check sees the new time.
void pass_time(AdventureHarness& h, double seconds) {
    h.clock->advance(seconds);
    h.step_seconds(1.1);
}

TEST(AdventureHearts, TheMapsHeartsButtonRenewsItsSpokenNameEverySecond) {
    NEEDS_HEARTS();
    AdventureHarness h("hearts_spoken");
    AdventureGame& g = *h.game;
    leave_hearts(g, 3);
    open_map(h);
    ASSERT_TRUE(g.router().buttons().count("lives"));
    h.step_seconds(1.1);
    EXPECT_EQ(g.router().buttons().at("lives")->accessibility_name(),
              "3 of 5 hearts. Next heart is refilling");
    h.screenshot("hearts_map_refilling", "adventure_hearts");
    // Two hours later two hearts are back: full, said within a second.
    pass_time(h, 2 * 3600 + 5);
    EXPECT_EQ(g.progression.lives(), 5);
    EXPECT_EQ(g.router().buttons().at("lives")->accessibility_name(), "5 of 5 hearts. Full");
}

// A heart that refills while the map shows rebuilds the level panel only: the map node, its room
// buttons and the map's own controls stay, so a scroll or a drag goes on, and the focus stays on
// Play when it was there.
TEST(AdventureHearts, ARefillRebuildsTheLevelPanelOnlyNeverTheMap) {
    AdventureHarness h("hearts_refill_panel");
    AdventureGame& g = *h.game;
    leave_hearts(g, 3);
    open_map(h);
    h.step_seconds(1.1);
    vp::Control* map = g.map_view.get();
    ASSERT_TRUE(map);
    GameButton* room = g.router().buttons().at("room_0");
    GameButton* home = g.router().buttons().at("home");
    GameButton* play = g.router().buttons().at("play_level");
    play->grab_focus();
    pass_time(h, 3600 + 5);
    ASSERT_EQ(g.progression.lives(), 4);
    EXPECT_EQ(g.map_view.get(), map);
    EXPECT_EQ(g.router().buttons().at("room_0"), room);
    EXPECT_EQ(g.router().buttons().at("home"), home);
    ASSERT_TRUE(g.router().buttons().count("play_level"));
    EXPECT_NE(g.router().buttons().at("play_level"), play);
    EXPECT_EQ(h.app.tree().focus_owner(), g.router().buttons().at("play_level"));
}

// With no heart left a room that costs one says so on the panel, and a refill brings the panel
// back to Play without rebuilding the map.
TEST(AdventureHearts, ThePanelFollowsTheHeartsAcrossARefill) {
    NEEDS_HEARTS();
    AdventureHarness h("hearts_panel_texts");
    // The first five rooms are always free: the first that costs a heart is the sixth.
    give_stars(h, 3 * 5);
    AdventureGame& g = *h.game;
    leave_hearts(g, 0);
    open_map(h);
    ASSERT_EQ(g.map_selected, 5);
    vp::Control* map = g.map_view.get();
    auto rule = [&] {
        auto* label = dynamic_cast<vp::Label*>(h.widget("selected_rule"));
        return label ? label->text() : std::string("?");
    };
    EXPECT_EQ(rule(), "A heart is needed to start.");
    EXPECT_EQ(g.router().buttons().at("play_level")->label(), "View hearts");
    pass_time(h, 3600 + 5);
    ASSERT_EQ(g.progression.lives(), 1);
    EXPECT_EQ(rule(), "Fewer moves, more stars.");
    EXPECT_EQ(g.router().buttons().at("play_level")->label(), "Play");
    EXPECT_EQ(g.map_view.get(), map);
    // Play with no heart opens the lives screen instead; its Back returns to the map.
    leave_hearts(g, 0);
    g._build_selected_level_ui();
    ASSERT_TRUE(h.click("play_level"));
    EXPECT_EQ(g.screen, Screen::Lives);
    ASSERT_TRUE(g.router().buttons().count("reward_life"));
    EXPECT_EQ(g.router().buttons().at("reward_life")->label(), "Video unavailable");
    EXPECT_TRUE(g.router().buttons().at("reward_life")->is_disabled());
    h.step_seconds(0.5);
    h.screenshot("hearts_lives_screen", "adventure_hearts");
    // On the lives screen a refill rebuilds the whole screen.
    GameButton* video = g.router().buttons().at("reward_life");
    pass_time(h, 3600 + 5);
    EXPECT_EQ(g.progression.lives(), 1);
    EXPECT_NE(g.router().buttons().at("reward_life"), video);
    ASSERT_TRUE(h.click("adventure_map"));
    EXPECT_EQ(g.screen, Screen::Map);
}

// The dead modal of a tide run shows the hearts held and that practice took none.
TEST(AdventureHearts, TheDeadModalOfATideRunShowsTheHeartsHeld) {
    AdventureHarness h("hearts_dead_modal");
    play_modal(h, 0, false, true, Modal::Dead);
    AdventureGame& g = *h.game;
    ASSERT_TRUE(g._saga_rules());
    leave_hearts(g, 2);
    g.overlay->queue_redraw();
    h.step();
    const vp::CommandList& list = g.overlay->commands();
    bool practice = false, another = false;
    int hearts = 0, filled = 0;
    for (size_t i = 0; i < list.commands.size(); ++i) {
        const vp::DrawCommand& c = list.commands[i];
        if (c.op == vp::DrawOp::TEXT) {
            practice = practice || c.text == "Practice level · no heart lost";
            another = another || c.text == "Take another run at it.";
        }
        if (c.op == vp::DrawOp::POLYGON && !c.per_point_colors &&
            same_rgb(c.color, AdventureArt::HEART_EMPTY)) {
            ++hearts;
            const bool next_fills =
                i + 1 < list.commands.size() && list.commands[i + 1].op == vp::DrawOp::POLYGON &&
                list.commands[i + 1].per_point_colors && list.commands[i + 1].count == c.count;
            filled += next_fills ? 1 : 0;
        }
    }
    if (ADVENTURE_LIVES_ENABLED) {
        EXPECT_TRUE(practice);
        EXPECT_FALSE(another);
        EXPECT_EQ(hearts, 5);
        EXPECT_EQ(filled, 2);
        h.screenshot("hearts_dead_modal", "adventure_hearts");
    } else {
        EXPECT_FALSE(practice);
        EXPECT_TRUE(another);
        EXPECT_EQ(hearts, 0);
    }
}

}  // namespace
}  // namespace vellomar::testing
