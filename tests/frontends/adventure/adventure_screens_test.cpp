// Screen fades, whole rebuilds of the controls, and the pointer, queue and Restart rules.
#include <gtest/gtest.h>

#include "adventure_harness.h"

namespace vellomar::testing {
namespace {

TEST(AdventureScreens, ShowScreenFadesInUnlessQuietOrLessMotion) {
    struct Case {
        const char* name;
        bool player, reduced, fades;
    };
    const Case cases[] = {{"player", true, false, true},
                          {"less motion", true, true, false},
                          {"quiet", false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HarnessOptions o;
        o.as_player = c.player;
        AdventureHarness h("screens_fade", o);
        AdventureGame& g = *h.game;
        g.reduced_motion = c.reduced;
        g._show_screen(Screen::Report);
        EXPECT_EQ(g.screen, Screen::Report);
        EXPECT_EQ(g.ui->opacity(), c.fades ? 0.0 : 1.0);
        EXPECT_EQ(g.overlay->opacity(), c.fades ? 0.0 : 1.0);
        h.step_seconds(0.1);
        if (c.fades) {
            EXPECT_NEAR(g.ui->opacity(), 0.5, 0.05);
            EXPECT_NEAR(g.overlay->opacity(), g.ui->opacity(), 1e-12);
        }
        h.step_seconds(0.15);
        EXPECT_NEAR(g.ui->opacity(), 1.0, 1e-9);
        // The background and the world never fade.
        EXPECT_EQ(g.background->opacity(), 1.0);
        EXPECT_EQ(g.world->opacity(), 1.0);
    }
}

TEST(AdventureScreens, ControlsAreRebuiltWholeAndButtonsSendActions) {
    AdventureHarness h("screens_rebuild");
    AdventureGame& g = *h.game;
    vp::Control* play = h.widget("continue");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->accessibility_name(), "Play Adventure");
    EXPECT_EQ(g.router().buttons().at("continue"), play);
    // A button whose caption is empty is spoken by its id.
    g.screen = Screen::Settings;
    g._rebuild_ui();
    h.step();
    ASSERT_TRUE(h.control("settings_back"));
    EXPECT_EQ(h.widget("settings_back")->accessibility_name(), "Settings Back");
    EXPECT_FALSE(h.control("continue"));
    EXPECT_EQ(g.ui->child_count(), g.router().buttons().size());
    // Without a saved run Play leads to the adventure map, whose Play starts the selected room;
    // the pause button opens the pause modal.
    g._show_screen(Screen::Home);
    ASSERT_TRUE(h.tap("continue"));
    EXPECT_EQ(g.screen, Screen::Map);
    ASSERT_TRUE(h.tap("play_level"));
    EXPECT_EQ(g.screen, Screen::Play);
    EXPECT_EQ(g.room_index, 0);
    EXPECT_FALSE(g.classic);
    ASSERT_TRUE(h.tap("pause"));
    EXPECT_EQ(g.modal, Modal::Pause);
    // Restart from the modal rebuilds the screen from the button's own press.
    ASSERT_TRUE(h.tap("retry"));
    EXPECT_TRUE(g.modal == Modal::None);
    EXPECT_EQ(g.screen, Screen::Play);
    EXPECT_EQ(h.sounds("button"), 4);
}

TEST(AdventureScreens, ActionsDropTheTrackedPointerAndTheQueue) {
    AdventureHarness h("screens_action_drop");
    AdventureGame& g = *h.game;
    h.start_room(0);
    g.touch_id = 1;
    g.mouse_down = true;
    g.queued_direction = LEFT;
    h.act("no_such_action");
    EXPECT_EQ(g.touch_id, -1);
    EXPECT_FALSE(g.mouse_down);
    EXPECT_EQ(g.queued_direction, IntVec{});
    EXPECT_EQ(h.sounds("button"), 1);
    EXPECT_EQ(g.screen, Screen::Play);
    // The classic map opens on the page of the first open chamber, which starts from there.
    g.best["classic:000"] = 5;
    h.act("classic_map");
    EXPECT_TRUE(g.classic);
    EXPECT_EQ(g.screen, Screen::Map);
    EXPECT_EQ(g.chapter_page, 0);
    h.act("room:1");
    EXPECT_EQ(g.screen, Screen::Play);
    EXPECT_EQ(g.room_index, 1);
    EXPECT_EQ(g.cell_size, 34);
    h.act("home");
    EXPECT_EQ(g.screen, Screen::Home);
}

TEST(AdventureScreens, RestartButtonIsDisabledWhileAMoveAnimates) {
    auto route = find_room_route(
        [](const SwipeResult& r) { return r.changed && !r.dead && !r.complete; }, 1);
    ASSERT_TRUE(route);
    AdventureHarness h("screens_restart_disabled");
    h.start_room(route->room);
    auto* restart = dynamic_cast<vp::Button*>(h.widget("restart_room"));
    ASSERT_NE(restart, nullptr);
    EXPECT_FALSE(restart->is_disabled());
    h.move(route->moves.back());
    restart = dynamic_cast<vp::Button*>(h.game->router().buttons().at("restart_room"));
    EXPECT_TRUE(restart->is_disabled());
    ASSERT_TRUE(h.wait_idle());
    restart = dynamic_cast<vp::Button*>(h.game->router().buttons().at("restart_room"));
    EXPECT_FALSE(restart->is_disabled());
}

}  // namespace
}  // namespace vellomar::testing
