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

// A previous session left `lives` hearts, the refill hour starting as this one begins.
void hearts_left(AdventureSave& s, int lives) {
    s.journey.lives = lives;
    s.journey.life_at = vp::system_services().unix_seconds();
}
HarnessOptions with_hearts(int lives) {
    return HarnessOptions().saving([lives](AdventureSave& s) { hearts_left(s, lives); });
}

int lives(const AdventureHarness& h) {
    return int(h.game->progress().journey.lives);
}

void open_map(AdventureHarness& h) {
    h.act("adventure_map");
    h.step(2);
    ASSERT_NE(h.saga_map(), nullptr);
}

// Moves the wall clock on without stepping frames, then runs a little over a second of frames,
// so the once-a-second hearts check sees the new time.
void pass_time(AdventureHarness& h, double seconds) {
    h.clock->advance(seconds);
    h.step_seconds(1.1);
}

TEST(AdventureHearts, TheMapsHeartsButtonRenewsItsSpokenNameEverySecond) {
    NEEDS_HEARTS();
    AdventureHarness h("hearts_spoken", with_hearts(3));
    open_map(h);
    ASSERT_TRUE(h.control("lives"));
    h.step_seconds(1.1);
    EXPECT_EQ(h.control("lives")->spoken, "3 of 5 hearts. Next heart is refilling");
    h.screenshot("hearts_map_refilling", "adventure_hearts");
    // Two hours later two hearts are back: full, said within a second.
    pass_time(h, 2 * 3600 + 5);
    EXPECT_EQ(lives(h), 5);
    EXPECT_EQ(h.control("lives")->spoken, "5 of 5 hearts. Full");
}

// A heart that refills while the map shows rebuilds the level panel only: the map node, its room
// buttons and the map's own controls stay, so a scroll or a drag goes on, and the focus stays on
// Play when it was there.
TEST(AdventureHearts, ARefillRebuildsTheLevelPanelOnlyNeverTheMap) {
    AdventureHarness h("hearts_refill_panel", with_hearts(3));
    open_map(h);
    h.step_seconds(1.1);
    SagaMap* map = h.saga_map();
    const vp::Control* room = map->room_button(0);
    const vp::Control* home = h.widget("home");
    vp::Control* play = h.widget("play_level");
    ASSERT_TRUE(room && home && play);
    play->grab_focus();
    pass_time(h, 3600 + 5);
    ASSERT_EQ(lives(h), 4);
    EXPECT_EQ(h.saga_map(), map);
    EXPECT_EQ(map->room_button(0), room);
    EXPECT_EQ(h.widget("home"), home);
    ASSERT_TRUE(h.widget("play_level"));
    EXPECT_NE(h.widget("play_level"), play);
    EXPECT_TRUE(h.control("play_level")->focused);
}

// With no heart left a room that costs one says so on the panel, and a refill brings the panel
// back to Play without rebuilding the map.
TEST(AdventureHearts, ThePanelFollowsTheHeartsAcrossARefill) {
    NEEDS_HEARTS();
    AdventureHarness h("hearts_panel_texts", with_hearts(0));
    // The first five rooms are always free: the first that costs a heart is the sixth.
    give_stars(h, 3 * 5);
    open_map(h);
    ASSERT_TRUE(h.saga_map()->room_button(5)->selected());
    SagaMap* map = h.saga_map();
    auto rule = [&] {
        auto* label = dynamic_cast<vp::Label*>(h.widget("selected_rule"));
        return label ? label->text() : std::string("?");
    };
    EXPECT_EQ(rule(), "A heart is needed to start.");
    EXPECT_EQ(h.control("play_level")->text, "View hearts");
    pass_time(h, 3600 + 5);
    ASSERT_EQ(lives(h), 1);
    EXPECT_EQ(rule(), "Fewer moves, more stars.");
    EXPECT_EQ(h.control("play_level")->text, "Play");
    EXPECT_EQ(h.saga_map(), map);
    // Play with no heart opens the lives screen instead (the last heart went in another
    // session); its Back returns to the map.
    resave(h, [](AdventureSave& s) { hearts_left(s, 0); });
    open_map(h);
    ASSERT_TRUE(h.click("play_level"));
    EXPECT_EQ(h.screen(), Screen::Lives);
    ASSERT_TRUE(h.control("reward_life"));
    EXPECT_EQ(h.control("reward_life")->text, "Video unavailable");
    EXPECT_TRUE(h.control("reward_life")->disabled);
    h.step_seconds(0.5);
    h.screenshot("hearts_lives_screen", "adventure_hearts");
    // On the lives screen a refill rebuilds the whole screen.
    const vp::Control* video = h.widget("reward_life");
    pass_time(h, 3600 + 5);
    EXPECT_EQ(lives(h), 1);
    EXPECT_NE(h.widget("reward_life"), video);
    ASSERT_TRUE(h.click("adventure_map"));
    EXPECT_EQ(h.screen(), Screen::Map);
}

// The dead modal of a tide run shows the hearts held and that practice took none.
TEST(AdventureHearts, TheDeadModalOfATideRunShowsTheHeartsHeld) {
    AdventureHarness h("hearts_dead_modal", with_hearts(2));
    play_modal(h, 0, false, true, Modal::Dead);
    const vp::CommandList& list = h.layers().overlay->commands();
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
