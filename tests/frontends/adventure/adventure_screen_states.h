// Named states of the adventure front-end's screens and modals, each entered on a fresh harness,
// shared by the screen, action-table and keyboard tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "adventure_harness.h"
#include "campaign/adventure_campaign.h"
#include "frontends/adventure/adventure_attempt.h"
#include "tests/frontends/adventure/room_session_fixture.h"

namespace vellomar::testing {

// Clears adventure rooms from the first on, in a save, until the total reaches stars exactly.
inline void give_stars(AdventureSave& save, int64_t stars) {
    const int64_t now = vp::system_services().unix_seconds();
    AdventureProgress progress;
    progress.load_data(SavedProgression::of(save.journey), save.best, AdventureSave::SAVE_VERSION,
                       now);
    for (int i = 0; stars > 0 && i < 200; ++i) {
        int64_t want = std::min<int64_t>(3, stars);
        int64_t target = AdventureCampaign::ROOMS[size_t(i)].target;
        StarLimits limits = AdventureProgress::star_limits(i, target);
        int64_t spent = want == 3   ? target
                        : want == 2 ? limits.y
                                    : AdventureProgress::move_cap(i, target);
        stars -= progress.record_clear(i, spent, false, target);
        save.best[attempt_room_key(false, i)] = spent;
    }
    save.journey = progress.snapshot();
}

// The program's own save, changed, on disk; then the program starts again from it, as after a
// previous session that left it so.
inline void resave(AdventureHarness& h, const std::function<void(AdventureSave&)>& change) {
    AdventureSave save = h.game->progress();
    change(save);
    h.write_save(save);
    h.restart();
}

// A previous session cleared rooms up to `stars` stars.
inline void give_stars(AdventureHarness& h, int64_t stars) {
    resave(h, [stars](AdventureSave& s) { give_stars(s, stars); });
}

inline void save_run(AdventureSave& s, bool classic, bool mastery, int room) {
    s.active_attempt = stored_run(room, classic, mastery, 4);
}

// Starts a room of a set that a previous session opened and opens a modal on it: by its
// control where a player has one, else (the results of a win or a death with chosen figures)
// as the frame loop would.
inline void play_modal(AdventureHarness& h, int room, bool classic, bool mastery, Modal modal,
                       const std::function<void(AdventureGame&)>& tune = {}) {
    // The room is open in its mode (a Mastery room once it is cleared), as a player finds it.
    int through = mastery ? room + 1 : room;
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
    AdventureGame& g = *h.game;
    if (tune) tune(g);
    if (modal == Modal::Shapes) {
        h.act("shapes");
    } else if (modal == Modal::Pause) {
        h.act("pause");
    } else if (modal == Modal::Hint) {
        h.act("hint");
    } else {
        g.modal = modal;
        g._rebuild_ui();
    }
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
             h.start_room(AdventureCampaign::WORLDS[0].count - 1);
             h.game->_show_screen(Screen::Ending);
             h.step(2);
         }},
        {"play", [](AdventureHarness& h) { h.start_room(0); }},
        {"pause", [](AdventureHarness& h) { play_modal(h, 0, false, false, Modal::Pause); }},
        {"dead",
         [](AdventureHarness& h) {
             play_modal(h, 2, false, false, Modal::Dead,
                        [](AdventureGame& g) { RoomSessionFixture::puzzle(g).dead = true; });
         }},
        {"dead_tide",
         [](AdventureHarness& h) {
             play_modal(h, 2, false, true, Modal::Dead, [](AdventureGame& g) {
                 RoomSessionFixture::puzzle(g).dead = true;
                 RoomSessionFixture::current_flooded(g) = true;
             });
         }},
        {"win_three_stars",
         [](AdventureHarness& h) {
             play_modal(h, 1, false, false, Modal::Win, [](AdventureGame& g) {
                 RoomSessionFixture::puzzle(g).complete = true;
                 RoomSessionFixture::result_rating(g) = 3;
                 RoomSessionFixture::attempt_spent(g) = 5;
             });
         }},
        {"win_new_best",
         [](AdventureHarness& h) {
             play_modal(h, 1, false, false, Modal::Win, [](AdventureGame& g) {
                 RoomSessionFixture::puzzle(g).complete = true;
                 RoomSessionFixture::result_rating(g) = 2;
                 RoomSessionFixture::result_new_best(g) = true;
                 RoomSessionFixture::attempt_spent(g) = 1;
             });
         }},
        {"win_world_end",
         [](AdventureHarness& h) {
             play_modal(h, AdventureCampaign::WORLDS[0].count - 1, false, false, Modal::Win,
                        [](AdventureGame& g) {
                            RoomSessionFixture::puzzle(g).complete = true;
                            RoomSessionFixture::result_rating(g) = 1;
                        });
         }},
        {"win_classic",
         [](AdventureHarness& h) {
             play_modal(h, 4, true, true, Modal::Win, [](AdventureGame& g) {
                 RoomSessionFixture::puzzle(g).complete = true;
                 RoomSessionFixture::result_rating(g) = 2;
                 RoomSessionFixture::puzzle(g).moves = 9;
                 RoomSessionFixture::best(g)["classic:004"] = 9;
             });
         }},
        {"hint_free", [](AdventureHarness& h) { play_modal(h, 6, false, false, Modal::Hint); }},
        {"hint_used",
         [](AdventureHarness& h) {
             play_modal(h, 6, false, false, Modal::Hint, [](AdventureGame& g) {
                 g.hint_free_used = true;
                 RoomSessionFixture::attempt_shift_spent(g) = true;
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
