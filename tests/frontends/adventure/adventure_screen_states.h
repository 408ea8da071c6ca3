// Named states of the adventure front-end's screens and modals, each entered on a fresh harness,
// shared by the screen, action-table and keyboard tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "adventure_harness.h"
#include "campaign/adventure_campaign.h"
#include "frontends/adventure/adventure_attempt.h"

namespace vellomar::testing {

inline void save_run(AdventureSave& s, bool classic, bool mastery, int room) {
    s.active_attempt = stored_run(room, classic, mastery, 4);
}

// Starts a room of a set that a previous session opened and brings up a modal on it as a
// player does: by its control (pause, hint, shapes), by a win along the shortest route, by a
// death (the tide's in Mastery, else a spike's), or by the route preview played to its end.
// `before` plays first (a win of chosen stars brings its own results).
inline void play_modal(AdventureHarness& h, int room, bool classic, bool mastery, Modal modal,
                       const std::function<void(AdventureHarness&)>& before = {}) {
    // The room is open in its mode (a Mastery room once it is cleared; a room with a preview
    // once it is cleared), as a player finds it.
    int through = mastery || modal == Modal::PreviewDone ? room + 1 : room;
    if (through > 0) {
        resave(h, [&](AdventureSave& s) {
            if (classic) {
                for (int i = 0; i < through; ++i) s.best[attempt_room_key(true, i)] = 9;
            } else {
                give_stars(s, 3 * through);
            }
        });
    }
    h.start_room(room, classic, mastery);
    if (before) before(h);
    if (h.modal() == modal) {
        // The play before brought it up.
    } else if (modal == Modal::Shapes) {
        h.act("shapes");
    } else if (modal == Modal::Pause) {
        h.act("pause");
    } else if (modal == Modal::Hint) {
        h.act("hint");
    } else if (modal == Modal::Win) {
        ASSERT_TRUE(h.play_solution());
    } else if (modal == Modal::Dead) {
        ASSERT_TRUE(die(h, mastery && !classic));
    } else if (modal == Modal::PreviewDone) {
        h.act("preview");
        for (int i = 0; i < 60 * 30 && h.modal() != modal; ++i) h.step();
    }
    ASSERT_EQ(h.modal(), modal);
    h.step();
}

struct ScreenState {
    std::string name;
    std::function<void(AdventureHarness&)> enter;
};

inline std::vector<ScreenState> screen_states() {
    using Save = std::function<void(AdventureSave&)>;
    // A previous session's save, when one is given, then the actions that lead to the screen.
    auto reach = [](Save before, std::vector<std::string> actions) {
        return [before, actions](AdventureHarness& h) {
            if (before) resave(h, before);
            for (const std::string& a : actions) h.act(a);
            h.step(2);
        };
    };
    auto stars = [](int64_t n) { return [n](AdventureSave& s) { give_stars(s, n); }; };
    return {
        {"home", reach({}, {})},
        {"home_adventure_run", reach([](AdventureSave& s) { save_run(s, false, false, 3); }, {})},
        {"home_classic_mastery_run",
         reach([](AdventureSave& s) { save_run(s, true, true, 12); }, {})},
        {"map", reach(stars(10), {"adventure_map"})},
        {"map_mastery", reach(stars(10), {"adventure_map", "mode", "find_glomby"})},
        {"map_star_gate", reach(stars(12), {"adventure_map", "room:9"})},
        {"map_saved_run",
         reach([](AdventureSave& s) { save_run(s, false, false, 0); }, {"adventure_map"})},
        {"classic_page_0", reach({}, {"classic_map"})},
        {"classic_page_9",
         reach({}, {"classic_map", "next_page", "next_page", "next_page", "next_page", "next_page",
                    "next_page", "next_page", "next_page", "next_page"})},
        {"classic_page_17",
         reach({}, {"classic_map", "next_page", "next_page", "next_page", "next_page", "next_page",
                    "next_page", "next_page", "next_page", "next_page", "next_page", "next_page",
                    "next_page", "next_page", "next_page", "next_page", "next_page", "next_page"})},
        {"classic_mastery", reach(
                                [](AdventureSave& s) {
                                    s.best["classic:000"] = 6;
                                    s.mastered.insert("classic:000");
                                },
                                {"classic_map", "mode"})},
        {"settings", reach({}, {"settings"})},
        {"guide", reach({}, {"settings", "guide"})},
        {"collection_colors", reach(stars(20), {"collection", "skin:mint"})},
        {"effects_7", reach(stars(7), {"collection", "effects"})},
        {"effects_8", reach(stars(8), {"collection", "effects"})},
        {"effects_59", reach(stars(59), {"collection", "effects"})},
        {"effects_60", reach(stars(60), {"collection", "effects"})},
        {"report", reach({}, {"settings", "report"})},
        {"ending",
         [](AdventureHarness& h) {
             play_modal(h, AdventureCampaign::WORLDS[0].count - 1, false, false, Modal::Win);
             h.act("next");
             h.step(2);
         }},
        {"play", [](AdventureHarness& h) { h.start_room(0); }},
        {"pause", [](AdventureHarness& h) { play_modal(h, 0, false, false, Modal::Pause); }},
        {"dead",
         [](AdventureHarness& h) { play_modal(h, spike_room(), false, false, Modal::Dead); }},
        {"dead_tide", [](AdventureHarness& h) { play_modal(h, 2, false, true, Modal::Dead); }},
        {"win_three_stars",
         [](AdventureHarness& h) {
             play_modal(h, 1, false, false, Modal::Win,
                        [](AdventureHarness& h) { ASSERT_TRUE(win_with(h, 3)); });
         }},
        {"win_new_best",
         [](AdventureHarness& h) {
             // The room was cleared before with one star.
             resave(h, [](AdventureSave& s) { give_stars(s, 4); });
             h.start_room(1);
             ASSERT_TRUE(win_with(h, 2));
             h.step();
         }},
        {"win_world_end",
         [](AdventureHarness& h) {
             play_modal(h, AdventureCampaign::WORLDS[0].count - 1, false, false, Modal::Win,
                        [](AdventureHarness& h) { ASSERT_TRUE(win_with(h, 1)); });
         }},
        {"win_classic",
         [](AdventureHarness& h) {
             play_modal(h, 4, true, true, Modal::Win,
                        [](AdventureHarness& h) { ASSERT_TRUE(win_with(h, 2)); });
         }},
        {"hint_free", [](AdventureHarness& h) { play_modal(h, 6, false, false, Modal::Hint); }},
        {"hint_used",
         [](AdventureHarness& h) {
             // The try's free hint and the run's Shape Shift are both spent, and the hint's
             // arrow has gone.
             play_modal(h, 6, false, false, Modal::Hint, [](AdventureHarness& h) {
                 h.act("next_hint");
                 ASSERT_TRUE(take_shape_shift(h));
                 h.step_seconds(5.1);
             });
         }},
        {"hint_mastery", [](AdventureHarness& h) { play_modal(h, 6, false, true, Modal::Hint); }},
        {"shapes_chamber",
         [](AdventureHarness& h) { play_modal(h, 3, true, false, Modal::Shapes); }},
        {"shapes_attempt",
         [](AdventureHarness& h) { play_modal(h, 6, false, false, Modal::Shapes); }},
        {"preview_done",
         [](AdventureHarness& h) { play_modal(h, 0, false, false, Modal::PreviewDone); }},
    };
}

}  // namespace vellomar::testing
