// The whole adventure through the real front-end: a new player clears rooms 1-200 in order with
// taps on the map and the level panel, swipes along each room's shortest solution and Next after
// every win, while the program is shut down and started again from its save files every 20 rooms.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <map>
#include <memory>

#include "campaign/adventure_progress.h"
#include "frontends/adventure/adventure_map.h"
#include "tests/frontends/adventure/adventure_harness.h"

namespace vellomar::testing {
namespace {

// Coarse frames: the road is long, and the animations only need to run to their end.
constexpr double COARSE = 0.1;

bool settle(AdventureHarness& h, double max_seconds = 10.0) {
    for (double t = 0; t < max_seconds; t += COARSE) {
        if (h.idle()) return true;
        h.step(1, COARSE);
    }
    return h.idle();
}

bool click(AdventureHarness& h, const std::string& id) {
    return h.click(id, COARSE);
}

std::unique_ptr<AdventureHarness> start_program(bool first) {
    HarnessOptions o = HarnessOptions::player();
    o.keep_folder = !first;
    return std::make_unique<AdventureHarness>("whole_road", o);
}

// Every star gate on the map stands open exactly when the stars earned so far reach it or the
// room behind it may be played, and the room opens with it.
void expect_gates_follow_the_total(AdventureHarness& h, const std::vector<int>& earned,
                                   int cleared) {
    AdventureGame& g = *h.game;
    int64_t total = 0;
    for (int i = 0; i < cleared; ++i) total += earned[size_t(i)];
    ASSERT_EQ(g.progression().total_stars(), total);
    SagaMap* map = h.saga_map();
    ASSERT_TRUE(map);
    for (const auto& gate : AdventureProgress::GATES) {
        if (gate.index >= int(AdventureCampaign::ROOMS.size())) continue;
        SCOPED_TRACE("gate before room " + std::to_string(gate.index));
        const bool reached = total >= gate.stars;
        EXPECT_EQ(map->gate_open(gate.index), reached || h.unlocked(gate.index));
        // Nothing opens a room behind a gate early: its room is open once the total is met and
        // the room before it cleared.
        if (!reached) {
            EXPECT_FALSE(h.unlocked(gate.index));
        } else if (gate.index <= cleared) {
            EXPECT_TRUE(h.unlocked(gate.index));
        }
    }
}

TEST(AdventureWholeRoad, ANewPlayerClearsEveryRoomAcrossRestarts) {
    const auto began = std::chrono::steady_clock::now();
    const int rooms = int(AdventureCampaign::ROOMS.size());
    ASSERT_EQ(rooms, 200);
    std::unique_ptr<AdventureHarness> h = start_program(true);
    std::vector<int> earned(size_t(rooms), -1);
    std::map<int, int> endings;  // world -> times its ending screen showed
    int restarts = 0;

    for (int index = 0; index < rooms; ++index) {
        SCOPED_TRACE("room " + std::to_string(index));
        AdventureGame* g = h->game;
        if (g->place().screen == Screen::Ending) {
            bool boundary = false;
            for (size_t w = 0; w < AdventureCampaign::WORLDS.size(); ++w) {
                const WorldRow& world = AdventureCampaign::WORLDS[w];
                if (world.start + world.count == index) {
                    ++endings[int(w)];
                    boundary = true;
                }
            }
            EXPECT_TRUE(boundary) << "an ending after a room that ends no world";
            ASSERT_TRUE(h->tap("ending_map"));
            ASSERT_TRUE(settle(*h));
        }
        if (index > 0 && index % 20 == 0) {
            // Shut down and start again from the save files.
            h.reset();
            h = start_program(false);
            g = h->game;
            ++restarts;
            EXPECT_EQ(g->place().screen, Screen::Home);
            for (int cleared = 0; cleared < index; ++cleared) {
                ASSERT_EQ(g->progression().stars(cleared), earned[size_t(cleared)])
                    << "room " << cleared << " after restart " << restarts;
            }
        }
        if (g->place().screen == Screen::Home) {
            ASSERT_TRUE(h->tap("continue"));
            ASSERT_TRUE(settle(*h));
        }
        if (g->place().screen == Screen::Map) {
            // The map opens on the next room; a tap selects it and the panel's Play starts it.
            ASSERT_EQ(g->map_browser().selected(), index);
            expect_gates_follow_the_total(*h, earned, index);
            h->saga_map()->focus_room(index);
            ASSERT_TRUE(click(*h, "room_" + std::to_string(index)));
            ASSERT_EQ(g->map_browser().selected(), index);
            GameButton* play = g->router().buttons().at("play_level");
            ASSERT_FALSE(play->is_disabled()) << play->label();
            ASSERT_TRUE(h->tap("play_level"));
            ASSERT_TRUE(settle(*h));
        }
        ASSERT_EQ(g->place().screen, Screen::Play);
        ASSERT_EQ(g->session().room_index(), index);
        ASSERT_FALSE(g->session().classic() || g->session().mastery());
        const std::vector<IntVec> solution = g->session().puzzle().solve_current().path;
        ASSERT_FALSE(solution.empty());
        for (IntVec d : solution) {
            ASSERT_FALSE(g->session().puzzle().complete);
            h->swipe_key(d);
            ASSERT_TRUE(settle(*h));
        }
        ASSERT_TRUE(g->session().puzzle().complete);
        h->step(6, COARSE);
        ASSERT_EQ(g->place().modal, Modal::Win);
        earned[size_t(index)] = g->session().result_rating();
        EXPECT_EQ(g->session().result_rating(), 3);  // the shortest road earns every star
        ASSERT_TRUE(h->tap("next"));
        ASSERT_TRUE(settle(*h));
    }

    // The last world's ending, then the map as the totals say.
    AdventureGame* g = h->game;
    ASSERT_EQ(g->place().screen, Screen::Ending);
    ++endings[int(AdventureCampaign::WORLDS.size()) - 1];
    ASSERT_TRUE(h->tap("ending_map"));
    ASSERT_TRUE(settle(*h));
    ASSERT_EQ(g->place().screen, Screen::Map);
    for (size_t w = 0; w < AdventureCampaign::WORLDS.size(); ++w) {
        EXPECT_EQ(endings[int(w)], 1) << AdventureCampaign::WORLDS[w].title;
    }
    int64_t total = 0;
    SagaMap* map = h->saga_map();
    ASSERT_TRUE(map);
    for (int index = 0; index < rooms; ++index) {
        SCOPED_TRACE("room " + std::to_string(index));
        EXPECT_EQ(g->progression().stars(index), earned[size_t(index)]);
        EXPECT_TRUE(g->session().best().count(h->room_key(index)));
        EXPECT_EQ(map->room_button(index)->rating(), earned[size_t(index)]);
        auto* slab = dynamic_cast<LevelButton*>(map->room_button(index));
        ASSERT_TRUE(slab);
        EXPECT_TRUE(slab->slab().available);
        total += earned[size_t(index)];
    }
    EXPECT_EQ(g->progression().total_stars(), total);
    // Every star gate is met by the total and its room open, as the level panel says.
    int gates = 0;
    for (int index = 0; index < rooms; ++index) {
        const int64_t required = AdventureProgress::gate_stars(index);
        if (required <= 0) continue;
        ++gates;
        EXPECT_GE(total, required) << "gate before room " << index;
        EXPECT_TRUE(h->unlocked(index)) << "gate before room " << index;
        EXPECT_TRUE(map->gate_open(index)) << "gate before room " << index;
        h->act("room:" + std::to_string(index));
        GameButton* play = g->router().buttons().at("play_level");
        EXPECT_FALSE(play->is_disabled()) << "gate before room " << index;
        EXPECT_EQ(play->label(), "Replay") << "gate before room " << index;
    }
    EXPECT_GT(gates, 0);
    EXPECT_EQ(restarts, 9);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::cout << "whole adventure: " << rooms << " rooms, " << restarts << " restarts, " << seconds
              << " s\n";
}

}  // namespace
}  // namespace vellomar::testing
