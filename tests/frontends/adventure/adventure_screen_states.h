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

// Clears adventure rooms from the first on until the total reaches stars exactly.
inline void give_stars(AdventureGame& g, int64_t stars) {
    for (int i = 0; stars > 0 && i < 200; ++i) {
        int64_t want = std::min<int64_t>(3, stars);
        int64_t target = AdventureCampaign::ROOMS[size_t(i)].target;
        StarLimits limits = AdventureProgress::star_limits(i, target);
        int64_t spent = want == 3   ? target
                        : want == 2 ? limits.y
                                    : AdventureProgress::move_cap(i, target);
        stars -= g.progression.record_clear(i, spent, false, target);
        g.best["gardens:" + AdventureCampaign::ROOMS[size_t(i)].id] = spent;
    }
}

inline void save_run(AdventureGame& g, bool classic, bool mastery, int room) {
    g.active_attempt = stored_run(room, classic, mastery, 4);
}

// Starts a room directly and opens a modal on it, as the frame loop or the dispatcher would.
inline void play_modal(AdventureHarness& h, int room, bool classic, bool mastery, Modal modal,
                       const std::function<void(AdventureGame&)>& tune = {}) {
    AdventureGame& g = *h.game;
    // The room is open in its mode (a Mastery room once it is cleared), as a player finds it.
    int through = mastery ? room + 1 : room;
    if (classic) {
        for (int i = 0; i < through; ++i) g.best[attempt_room_key(true, i)] = 9;
    } else {
        give_stars(g, 3 * through);
    }
    h.start_room(room, classic, mastery);
    if (tune) tune(g);
    if (modal == Modal::Shapes) {
        h.act("shapes");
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
    auto screen = [](std::function<void(AdventureGame&)> tune, Screen next,
                     Modal modal = Modal::None) {
        return [tune, next, modal](AdventureHarness& h) {
            if (tune) tune(*h.game);
            h.game->_show_screen(next, modal);
            h.step(2);
        };
    };
    auto map = [](bool classic, bool mastery, std::function<void(AdventureGame&)> tune = {}) {
        return [=](AdventureHarness& h) {
            AdventureGame& g = *h.game;
            g.classic = classic;
            g.mastery = mastery;
            if (tune) tune(g);
            g._show_screen(Screen::Map);
            h.step(2);
        };
    };
    return {
        {"home", screen({}, Screen::Home)},
        {"home_adventure_run",
         screen([](AdventureGame& g) { save_run(g, false, false, 3); }, Screen::Home)},
        {"home_classic_mastery_run",
         screen([](AdventureGame& g) { save_run(g, true, true, 12); }, Screen::Home)},
        {"map", map(false, false, [](AdventureGame& g) { give_stars(g, 10); })},
        {"map_mastery", map(false, true, [](AdventureGame& g) { give_stars(g, 10); })},
        {"map_star_gate", map(false, false,
                              [](AdventureGame& g) {
                                  give_stars(g, 12);
                                  g.map_selected = 9;
                              })},
        {"map_saved_run",
         map(false, false, [](AdventureGame& g) { save_run(g, false, false, 0); })},
        {"classic_page_0", map(true, false, [](AdventureGame& g) { g.chapter_page = 0; })},
        {"classic_page_9", map(true, false, [](AdventureGame& g) { g.chapter_page = 9; })},
        {"classic_page_17", map(true, false, [](AdventureGame& g) { g.chapter_page = 17; })},
        {"classic_mastery", map(true, true,
                                [](AdventureGame& g) {
                                    g.best["classic:000"] = 6;
                                    g.mastered.insert("classic:000");
                                })},
        {"settings", screen({}, Screen::Settings)},
        {"guide", screen({}, Screen::Settings, Modal::Guide)},
        {"collection_colors", screen(
                                  [](AdventureGame& g) {
                                      give_stars(g, 20);
                                      g.preview_skin = "mint";
                                  },
                                  Screen::Collection)},
        {"effects_7", screen(
                          [](AdventureGame& g) {
                              give_stars(g, 7);
                              g.collection_tab = "effects";
                          },
                          Screen::Collection)},
        {"effects_8", screen(
                          [](AdventureGame& g) {
                              give_stars(g, 8);
                              g.collection_tab = "effects";
                          },
                          Screen::Collection)},
        {"effects_59", screen(
                           [](AdventureGame& g) {
                               give_stars(g, 59);
                               g.collection_tab = "effects";
                           },
                           Screen::Collection)},
        {"effects_60", screen(
                           [](AdventureGame& g) {
                               give_stars(g, 60);
                               g.collection_tab = "effects";
                           },
                           Screen::Collection)},
        {"report", screen({}, Screen::Report)},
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
                        [](AdventureGame& g) { g.puzzle.dead = true; });
         }},
        {"dead_tide",
         [](AdventureHarness& h) {
             play_modal(h, 2, false, true, Modal::Dead, [](AdventureGame& g) {
                 g.puzzle.dead = true;
                 g.current_flooded = true;
             });
         }},
        {"win_three_stars",
         [](AdventureHarness& h) {
             play_modal(h, 1, false, false, Modal::Win, [](AdventureGame& g) {
                 g.puzzle.complete = true;
                 g.result_rating = 3;
                 g.attempt_spent = 5;
             });
         }},
        {"win_new_best",
         [](AdventureHarness& h) {
             play_modal(h, 1, false, false, Modal::Win, [](AdventureGame& g) {
                 g.puzzle.complete = true;
                 g.result_rating = 2;
                 g.result_new_best = true;
                 g.attempt_spent = 1;
             });
         }},
        {"win_world_end",
         [](AdventureHarness& h) {
             play_modal(h, AdventureCampaign::WORLDS[0].count - 1, false, false, Modal::Win,
                        [](AdventureGame& g) {
                            g.puzzle.complete = true;
                            g.result_rating = 1;
                        });
         }},
        {"win_classic",
         [](AdventureHarness& h) {
             play_modal(h, 4, true, true, Modal::Win, [](AdventureGame& g) {
                 g.puzzle.complete = true;
                 g.result_rating = 2;
                 g.puzzle.moves = 9;
                 g.best["classic:004"] = 9;
             });
         }},
        {"hint_free", [](AdventureHarness& h) { play_modal(h, 6, false, false, Modal::Hint); }},
        {"hint_used",
         [](AdventureHarness& h) {
             play_modal(h, 6, false, false, Modal::Hint, [](AdventureGame& g) {
                 g.hint_free_used = true;
                 g.attempt_shift_spent = true;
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
