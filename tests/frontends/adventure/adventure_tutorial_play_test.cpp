// The tutorial through the real front-end as a new player: the home step, then rooms 0-28 played
// the way the steps ask, with refused swipes and keys doing nothing and the seen-set on disk.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>

#include "tests/frontends/adventure/adventure_harness.h"

namespace vellomar::testing {
namespace {

HarnessOptions listening_player() {
    HarnessOptions o = HarnessOptions::player();
    o.guidance = true;
    o.configure = [](AdventureGame& g) { g.sound_silent_override = false; };
    return o;
}

TEST(AdventureTutorialPlay, ANewPlayerMeetsEachLessonInItsOwnRoom) {
    AdventureHarness h("tutorial_player", listening_player());
    AdventureGame& g = *h.game;
    ASSERT_EQ(g.screen, "home");
    ASSERT_TRUE(g._tutorial_visible());
    EXPECT_EQ(g.tutorial.step.title, "Meet Glomby");
    EXPECT_EQ(g.tutorial_caption.id, "begin");
    ASSERT_TRUE(h.control("tutorial_skip"));
    EXPECT_EQ(h.control("tutorial_skip")->z_index(), 30);
    h.step_seconds(0.5);
    EXPECT_DOUBLE_EQ(g.tutorial_opacity, 1.0);
    h.screenshot("tutorial_player/meet_glomby");
    // Only Play Adventure, Settings and Skip answer; the rest are drawn disabled.
    ASSERT_TRUE(h.control("classic_map"));
    EXPECT_TRUE(static_cast<GameButton*>(h.control("classic_map"))->is_disabled());
    EXPECT_FALSE(static_cast<GameButton*>(h.control("continue"))->is_disabled());
    ASSERT_TRUE(h.tap("continue"));
    ASSERT_TRUE(h.wait_idle());

    std::vector<std::pair<int, std::string>> shown;
    int confirms = 0;
    for (int index = 0; index <= 28; ++index) {
        SCOPED_TRACE("room " + std::to_string(index));
        ASSERT_EQ(g.screen, "play");
        ASSERT_EQ(g.room_index, index);
        bool tried_refusals = false;
        for (int guard = 0; guard < 200 && !g.puzzle.complete; ++guard) {
            ASSERT_FALSE(g.puzzle.dead);
            IntVec d;
            if (g._tutorial_visible()) {
                const TutorialStep step = g.tutorial.step;
                d = step.direction;
                EXPECT_EQ(g.tutorial_caption, step);
                EXPECT_NE(step.text.find(std::string(direction_word(d))), std::string::npos);
                shown.emplace_back(index, step.id);
                if (!tried_refusals) {
                    tried_refusals = true;
                    if (index == 0) {
                        h.step_seconds(1.0);
                        h.screenshot("tutorial_player/board_step_room_0");
                    }
                    // Other swipes, the Undo keys, Restart: nothing happens and nothing sounds.
                    g.sound->requests.clear();
                    const int moves = g.puzzle.moves;
                    for (IntVec other : DIRECTIONS) {
                        if (other != d) h.swipe_key(other);
                    }
                    h.key(vp::Key::Z);
                    h.key(vp::Key::BACKSPACE);
                    if (h.control("restart")) h.tap("restart");
                    h.step();
                    EXPECT_EQ(g.puzzle.moves, moves);
                    EXPECT_TRUE(g.motion_steps.empty());
                    EXPECT_TRUE(g.sound->requests.empty());
                    EXPECT_EQ(g.tutorial.step, step);
                }
                g.sound->requests.clear();
                h.swipe_key(d);
                ASSERT_TRUE(h.wait_idle());
                EXPECT_TRUE(g.tutorial.seen.count(step.id)) << step.id;
                for (const Sound::Request& r : g.sound->requests) {
                    if (r.kind != "tutorial_confirm") continue;
                    ++confirms;
                    EXPECT_DOUBLE_EQ(r.energy, 0.55);
                }
            } else {
                SolveResult solution = g.puzzle.solve_current();
                ASSERT_FALSE(solution.path.empty());
                h.swipe_key(solution.path.front());
                ASSERT_TRUE(h.wait_idle());
            }
        }
        ASSERT_TRUE(g.puzzle.complete);
        h.step_seconds(0.5);
        ASSERT_EQ(g.modal, "win");
        ASSERT_TRUE(h.tap("next"));
        ASSERT_TRUE(h.wait_idle());
    }
    const std::vector<std::pair<int, std::string>> expected{
        {0, "swipe"},  {1, "tall"},     {3, "flat"},    {5, "moves"},   {7, "refusal"},
        {8, "hazard"}, {9, "chambers"}, {12, "sticky"}, {24, "switch"}, {28, "colors"}};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(confirms, int(expected.size()));
    std::string observed;
    for (const auto& [index, id] : shown) observed += std::to_string(index) + ":" + id + " ";
    std::cout << "observed lesson sequence through the front-end: " << observed << "\n";
    // Everything is learned and on disk.
    EXPECT_EQ(g.tutorial.seen.size(), 15u);
    std::ifstream file(h.folder / std::string(AdventureSaveFiles::SAVE_NAME));
    std::stringstream text;
    text << file.rdbuf();
    for (const char* id : {"\"begin\": true", "\"taller\": true", "\"colors\": true"}) {
        EXPECT_NE(text.str().find(id), std::string::npos) << id;
    }
}

}  // namespace
}  // namespace vellomar::testing
