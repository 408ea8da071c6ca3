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
        o.settings([&](AdventureSettings& s) { s.reduced_motion = c.reduced; });
        AdventureHarness h("screens_fade", o);
        h.act("report");
        EXPECT_EQ(h.screen(), Screen::Report);
        const AdventureHarness::Layers l = h.layers();
        EXPECT_EQ(l.ui->opacity(), c.fades ? 0.0 : 1.0);
        EXPECT_EQ(l.overlay->opacity(), c.fades ? 0.0 : 1.0);
        h.step_seconds(0.1);
        if (c.fades) {
            EXPECT_NEAR(l.ui->opacity(), 0.5, 0.05);
            EXPECT_NEAR(l.overlay->opacity(), l.ui->opacity(), 1e-12);
        }
        h.step_seconds(0.15);
        EXPECT_NEAR(l.ui->opacity(), 1.0, 1e-9);
        // The background and the world never fade.
        EXPECT_EQ(l.background->opacity(), 1.0);
        EXPECT_EQ(l.world->opacity(), 1.0);
    }
}

TEST(AdventureScreens, ControlsAreRebuiltWholeAndButtonsSendActions) {
    AdventureHarness h("screens_rebuild");
    ASSERT_TRUE(h.control("continue"));
    EXPECT_EQ(h.control("continue")->spoken, "Play Adventure");
    // A button whose caption is empty is spoken by its id; the screen before leaves nothing.
    h.act("settings");
    h.step();
    ASSERT_TRUE(h.control("settings_back"));
    EXPECT_EQ(h.control("settings_back")->spoken, "Settings Back");
    EXPECT_FALSE(h.control("continue"));
    EXPECT_EQ(h.layers().ui->child_count(), h.game->control_ids().size());
    // Without a saved run Play leads to the adventure map, whose Play starts the selected room;
    // the pause button opens the pause modal.
    h.act("home");
    h.step();
    const int sounded = h.sounds("button");
    ASSERT_TRUE(h.tap("continue"));
    EXPECT_EQ(h.screen(), Screen::Map);
    ASSERT_TRUE(h.tap("play_level"));
    EXPECT_EQ(h.place(), (AdventurePlace{Screen::Play, Modal::None, false, false, 0}));
    ASSERT_TRUE(h.tap("pause"));
    EXPECT_EQ(h.modal(), Modal::Pause);
    // Restart from the modal rebuilds the screen from the button's own press.
    ASSERT_TRUE(h.tap("retry"));
    EXPECT_EQ(h.modal(), Modal::None);
    EXPECT_EQ(h.screen(), Screen::Play);
    EXPECT_EQ(h.sounds("button"), sounded + 4);
}

// A room and two swipes from its start, each of which moves the body and neither ends the run.
std::optional<RoomRoute> two_plain_moves() {
    auto plain = [](const SwipeResult& r) { return r.changed && !r.dead && !r.complete; };
    for (int i = 0; i < int(AdventureCampaign::ROOMS.size()); ++i) {
        VellomarPuzzle p;
        if (!p.load_definition(AdventureCampaign::ROOMS[size_t(i)], i)) continue;
        auto first = find_direction(p, plain);
        if (!first) continue;
        p.swipe(*first);
        if (auto second = find_direction(p, plain)) return RoomRoute{i, {*first, *second}};
    }
    return std::nullopt;
}

TEST(AdventureScreens, ActionsDropTheTrackedPointerAndTheQueue) {
    const auto route = two_plain_moves();
    ASSERT_TRUE(route);
    AdventureHarness h("screens_action_drop");
    h.start_room(route->room);
    // A move under way, the next one queued behind it, and a mouse and a finger held down on the
    // board: an action in between forgets all three.
    h.key(h.swipe_key_of(route->moves[0]));
    ASSERT_TRUE(h.animating());
    h.app.inject_key(h.swipe_key_of(route->moves[1]), true);
    h.app.inject_key(h.swipe_key_of(route->moves[1]), false);
    const vp::Vector2 from = h.board_centre();
    const vp::Vector2 far = from + vp::Vector2{300, 0};
    h.app.inject_mouse_button(from, true);
    h.app.inject_touch(1, from, true);
    h.app.step(1, 0.0);
    h.act("no_such_action");
    EXPECT_EQ(h.sounds("button"), 1);
    EXPECT_EQ(h.screen(), Screen::Play);
    h.app.inject_mouse_motion(far);
    h.app.inject_mouse_button(far, false);
    h.app.inject_touch_drag(1, far);
    h.app.inject_touch(1, far, false);
    ASSERT_TRUE(h.wait_idle());
    h.step(10);
    EXPECT_EQ(h.engine().moves, 1) << "only the move under way was played";
}

TEST(AdventureScreens, TheClassicMapOpensOnTheFirstOpenChambersPage) {
    AdventureHarness h("screens_classic_map", HarnessOptions().saving([](AdventureSave& s) {
        s.best[attempt_room_key(true, 0)] = 5;
    }));
    h.act("classic_map");
    EXPECT_EQ(h.place().classic, true);
    EXPECT_EQ(h.screen(), Screen::Map);
    EXPECT_TRUE(h.control("room_1"));
    EXPECT_FALSE(h.control("room_10"));
    h.act("room:1");
    EXPECT_EQ(h.screen(), Screen::Play);
    EXPECT_EQ(h.place().room, 1);
    EXPECT_EQ(h.game->layout().cell_size, 34);
    h.act("home");
    EXPECT_EQ(h.screen(), Screen::Home);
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
    ASSERT_TRUE(h.control("restart_room"));
    EXPECT_TRUE(h.control("restart_room")->disabled);
    ASSERT_TRUE(h.wait_idle());
    EXPECT_FALSE(h.control("restart_room")->disabled);
}

}  // namespace
}  // namespace vellomar::testing
