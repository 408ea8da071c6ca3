// Room start and moves: recording at once, the motion steps and their timing, the queue, the
// tide, refusals and the hand-over of a start to the ad manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "ads/ad_manager.h"
#include "ads/simulated_ads_backend.h"
#include "adventure_harness.h"
#include "tests/ads/fake_ads_environment.h"

namespace vellomar::testing {
namespace {

using Kind = MotionStep::Kind;

// Plays a list of swipes through the keyboard, waiting for each to finish.
void play(AdventureHarness& h, const std::vector<IntVec>& moves) {
    for (IntVec d : moves) {
        h.swipe_key(d);
        ASSERT_TRUE(h.wait_idle());
    }
}

TEST(AdventureStart, CommitResetsThePlayState) {
    // A Mastery run under way in another world: moves made (undo entries, moves spent, the
    // tide up), the pause modal open.
    AdventureHarness h("start_reset", HarnessOptions::player().saving([](AdventureSave& s) {
        s.best[attempt_room_key(false, 40)] = 30;
    }));
    AdventureGame& g = *h.game;
    h.start_room(40, false, true);
    for (int i = 0; i < 2; ++i) {
        auto d = find_direction(
            h.engine(), [](const SwipeResult& r) { return r.changed && !r.dead && !r.complete; });
        ASSERT_TRUE(d);
        h.swipe(*d);
    }
    ASSERT_TRUE(g.progress().active_attempt);
    ASSERT_EQ(g.progress().active_attempt->spent, 2);
    h.act("pause");
    ASSERT_EQ(h.modal(), Modal::Pause);
    const int saves = h.saves();
    h.start_room(13);
    EXPECT_EQ(h.place(), (AdventurePlace{Screen::Play, Modal::None, false, false, 13}));
    EXPECT_EQ(h.engine().level_index, 13);
    EXPECT_EQ(h.engine().moves, 0);
    EXPECT_FALSE(h.animating());
    const std::optional<AdventureAttempt> run = g.progress().active_attempt;
    ASSERT_TRUE(run);
    EXPECT_EQ(run->spent, 0);
    EXPECT_FALSE(run->mastery);
    EXPECT_EQ(run->legacy_rules, false);
    EXPECT_EQ(run->layout_revision, ADVENTURE_LAYOUT_REVISION);
    EXPECT_TRUE(run->undo.array().empty());
    EXPECT_EQ(g.saving().journal().count("room_start:" + h.room_key(13)), 1);
    // No tide outside Mastery; the hero stands at the room's start, drawn in the new world.
    EXPECT_FALSE(h.shows("Water is rising"));
    EXPECT_EQ(g.session().world_index(), 1);
    EXPECT_EQ(g.body().anchor(), vp::Vector2(h.engine().anchor.x, h.engine().anchor.y));
    // The start closed the old run and stored the new one.
    EXPECT_EQ(h.saves(), saves + 2);
    ASSERT_TRUE(g.session().active_attempt());
    EXPECT_EQ(g.session().active_attempt()->room, 13);
    // An index outside the set starts nothing.
    h.enter(200);
    h.enter(-1);
    EXPECT_EQ(g.session().room_index(), 13);
    EXPECT_EQ(h.saves(), saves + 2);
}

TEST(AdventureStart, GoesThroughTheAdManagerWhenThereIsOne) {
    auto backend = std::make_shared<SimulatedAdsBackend>();
    VellomarAdManager* manager = nullptr;
    HarnessOptions o;
    o.configure = [&](AdventureGame& g) {
        auto m = std::make_unique<VellomarAdManager>(backend, nullptr);
        m->set_name("ads");
        manager = g.add_child(std::move(m));
    };
    o.ads = [&] { return manager; };
    AdventureHarness h("start_ads", o);
    ASSERT_NE(manager, nullptr);
    h.start_room(0);
    // Away from a phone the manager starts at once, but it has counted the start.
    EXPECT_EQ(manager->pacing.game_starts, 1);
    EXPECT_EQ(h.game->place().screen, Screen::Play);
    // A resumed run starts without the manager.
    h.act("home");
    h.act("continue");
    EXPECT_EQ(manager->pacing.game_starts, 1);
    EXPECT_EQ(h.place().room, 0);
    // A manager that has gone is no longer used: the room starts at once.
    manager->queue_free();
    h.step();
    EXPECT_EQ(h.ads(), nullptr);
    h.enter(2);
    EXPECT_EQ(h.game->session().room_index(), 2);
}

TEST(AdventureStart, InterstitialKeepsTheScreenUntilTheAdvertCloses) {
    auto backend = std::make_shared<SimulatedAdsBackend>();
    auto env = std::make_shared<FakeAdsEnvironment>();  // a phone
    VellomarAdManager* manager = nullptr;
    HarnessOptions o = HarnessOptions::player();
    o.configure = [&](AdventureGame& g) {
        manager = g.add_child(std::make_unique<VellomarAdManager>(backend, env));
    };
    o.ads = [&] { return manager; };
    AdventureHarness h("start_interstitial", o);
    AdventureGame& g = *h.game;
    env->tree = &h.app.tree();
    backend->consent = ConsentStatus::NOT_REQUIRED;
    manager->initialize();
    backend->consent_updates.back().succeed();
    env->tracking->answer(VellomarTracking::STATUS_AUTHORIZED);
    ASSERT_FALSE(backend->initializations.empty());
    backend->initializations.back().complete();
    ASSERT_FALSE(backend->interstitial_loads.empty());
    backend->interstitial_loads.back().succeed();
    // Two starts only count; the third waits for the advert.
    h.start_room(0);
    h.start_room(1);
    ASSERT_TRUE(h.play_solution());
    ASSERT_EQ(h.modal(), Modal::Win);
    h.step_seconds(0.3);
    h.enter(2);
    h.step();
    ASSERT_FALSE(backend->interstitial_ads.empty());
    EXPECT_EQ(backend->interstitial_ads.back()->shows, 1);
    EXPECT_EQ(g.session().room_index(), 1);
    EXPECT_EQ(g.place().modal, Modal::Win);
    EXPECT_FALSE(g.session().active_attempt());  // the run ended before the advert
    backend->interstitial_ads.back()->dismiss();
    EXPECT_EQ(g.session().room_index(), 2);
    EXPECT_EQ(g.place().screen, Screen::Play);
    EXPECT_TRUE(g.place().modal == Modal::None);
    EXPECT_NEAR(g.picture().ui->opacity(), 1.0, 1e-9);  // no fade into play
}

TEST(AdventureMoves, RefusedSwipeAgainstAdjacentWall) {
    auto route =
        find_room_route([](const SwipeResult& r) { return !r.changed && !r.gate_loop; }, 1);
    ASSERT_TRUE(route);
    AdventureHarness h("moves_refused", HarnessOptions::player());
    AdventureGame& g = *h.game;
    h.start_room(route->room);
    h.step_seconds(0.3);  // let the home screen's fade finish before the picture
    int saves = h.saves();
    int64_t swipes = g.saving().journal().count("swipes");
    h.swipe_key(route->moves.back());
    EXPECT_EQ(g.captions().notice(), ADVENTURE_WALL_NOTICE);
    EXPECT_NEAR(g.captions().notice_left(), 1.8 - FRAME, 1e-9);
    EXPECT_NEAR(g.body().wobble(), 0.75 - 3.7 * FRAME, 1e-9);
    EXPECT_EQ(g.body().mood(), "squish");
    EXPECT_EQ(h.sounds("blocked"), 1);
    EXPECT_EQ(g.effects().splashes().size(), 1u);
    EXPECT_DOUBLE_EQ(g.effects().splashes()[0].energy, 0.35);
    EXPECT_TRUE(g.session().undo_stack().empty());
    EXPECT_EQ(g.session().puzzle().moves, 0);
    EXPECT_EQ(g.session().attempt_spent(), 0);
    EXPECT_EQ(h.saves(), saves);
    EXPECT_EQ(g.saving().journal().count("swipes"), swipes);
    EXPECT_TRUE(g.motion().steps().empty());
    h.screenshot("wall_notice");
    h.step_seconds(1.8);
    EXPECT_EQ(g.captions().notice_left(), 0.0);
    h.step_seconds(0.3);
    EXPECT_EQ(g.body().mood(), "idle");
}

TEST(AdventureMoves, GateLoopIsRefusedWithItsOwnNotice) {
    // Two screens whose right-hand gates lead into each other: a swipe right would loop forever.
    LevelDefinition loop;
    loop.sections = {
        {{"######", "#.....", ".S....", "######"}, {{LEFT, {2, 3}, -1}, {RIGHT, {1, 3}, 1}}},
        {{"######", "......", "......", "######"}, {{RIGHT, {1, 3}, 0}}},
    };
    AdventureHarness h("moves_gate_loop");
    AdventureGame& g = *h.game;
    h.start_room(0);
    ASSERT_TRUE(g.lay_board(loop));
    h.swipe_key(RIGHT);
    EXPECT_EQ(g.captions().notice(), ADVENTURE_GATE_LOOP_NOTICE);
    EXPECT_EQ(g.session().puzzle().moves, 0);
    EXPECT_TRUE(g.session().undo_stack().empty());
    EXPECT_TRUE(g.motion().steps().empty());
    EXPECT_EQ(g.body().mood(), "squish");
}

TEST(AdventureMoves, RecordsAtOnceThenAnimates) {
    auto route = find_room_route(
        [](const SwipeResult& r) { return r.changed && !r.dead && !r.complete; }, 1);
    ASSERT_TRUE(route);
    AdventureHarness h("moves_record", HarnessOptions::player());
    AdventureGame& g = *h.game;
    h.start_room(route->room);
    MoveState before = h.state();
    int saves = h.saves();
    h.move(route->moves.back());
    // Recorded before anything has moved on screen.
    ASSERT_FALSE(g.motion().steps().empty());
    EXPECT_EQ(g.session().undo_stack().size(), 1u);
    EXPECT_EQ(g.session().undo_stack()[0], before);
    EXPECT_EQ(g.session().attempt_spent(), 1);
    EXPECT_EQ(g.saving().journal().count("swipes"), 1);
    EXPECT_TRUE(g.saving().guide_seen().count(h.room_key()));
    EXPECT_EQ(h.saves(), saves + 1);
    EXPECT_EQ(g.body().anchor(), vp::Vector2(before.anchor.x, before.anchor.y));
    EXPECT_EQ(g.body().mood(), "surprised");
    EXPECT_EQ(g.motion().steps()[0].kind, Kind::TRAVEL);
    ASSERT_TRUE(h.wait_idle());
    EXPECT_EQ(g.body().anchor(),
              vp::Vector2(g.session().puzzle().anchor.x, g.session().puzzle().anchor.y));
    EXPECT_EQ(g.body().size(),
              vp::Vector2(g.session().puzzle().body_size().x, g.session().puzzle().body_size().y));
    EXPECT_EQ(g.body().mood(), "idle");
}

// Saves counted as the files the game opens for writing, through a file system that logs
// every step.
struct CountedSaves {
    std::shared_ptr<vp::FaultyFileSystem> files = std::make_shared<vp::FaultyFileSystem>();
    HarnessOptions options(HarnessOptions o = HarnessOptions::player()) {
        o.file_system = files;
        return o;
    }
    int writes() const {
        return int(std::count(files->log().begin(), files->log().end(), vp::FileStep::OPEN));
    }
};

// A recorded move writes the whole save file once, before its animation; winning or dying
// adds no second write, and nothing more is written while it plays or its modal opens.
TEST(AdventureMoves, EachMoveWritesTheSaveOnce) {
    struct Case {
        const char* name;
        std::function<bool(const SwipeResult&)> pred;
    };
    const Case cases[] = {
        {"plain", [](const SwipeResult& r) { return r.changed && !r.dead && !r.complete; }},
        {"win", [](const SwipeResult& r) { return r.complete; }},
        {"spike", [](const SwipeResult& r) { return r.dead; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto route = find_room_route(c.pred, 4);
        ASSERT_TRUE(route);
        CountedSaves saves;
        AdventureHarness h(std::string("moves_writes_") + c.name, saves.options());
        AdventureGame& g = *h.game;
        h.start_room(route->room);
        play(h, std::vector<IntVec>(route->moves.begin(), route->moves.end() - 1));
        saves.files->clear_log();
        h.swipe_key(route->moves.back());
        ASSERT_FALSE(g.motion().steps().empty()) << "the move still animates";
        EXPECT_EQ(saves.writes(), 1);
        ASSERT_TRUE(h.wait_idle());
        EXPECT_EQ(saves.writes(), 1);
        const vp::ConfigFile live = [&] {
            vp::UserFiles folder = g.saving().folder();
            vp::ConfigFile file;
            EXPECT_TRUE(file.load(folder, ADVENTURE_SAVE_FILE).ok());
            return file;
        }();
        // That one write holds the outcome: a won room's run is over, a best count stored.
        if (std::string(c.name) == "win") {
            EXPECT_EQ(live.get_value("session", "active"), vp::Variant(vp::Dictionary{}));
            EXPECT_EQ(g.session().best().count(h.room_key()), 1u);
        }
    }
}

// With the lessons on, a move that teaches a lesson writes the save a second time when it ends,
// to keep what was learned; every other move of the first rooms writes once.
TEST(AdventureMoves, ATutorialMoveWritesAgainWhenItTeachesALesson) {
    CountedSaves saves;
    HarnessOptions o = HarnessOptions::player();
    o.guidance = true;
    AdventureHarness h("moves_writes_tutorial", saves.options(o));
    AdventureGame& g = *h.game;
    int taught = 0, plain = 0;
    // The first rooms, played the way the steps ask and otherwise by the first safe move (the
    // first winning one when there is none).
    for (int room = 0; room < 6; ++room) {
        h.start_room(room);
        for (int i = 0; i < 40 && !g.session().puzzle().complete && !g.session().puzzle().dead;
             ++i) {
            std::optional<IntVec> d = g.tutorial().step().direction;
            if (!g.tutorial().active()) {
                d = find_direction(g.session().puzzle(), [](const SwipeResult& r) {
                    return r.changed && !r.dead && !r.complete;
                });
                if (!d)
                    d = find_direction(g.session().puzzle(),
                                       [](const SwipeResult& r) { return r.complete; });
            }
            if (!d) break;
            const size_t seen = g.tutorial().seen().size();
            saves.files->clear_log();
            h.swipe_key(*d);
            ASSERT_TRUE(h.wait_idle());
            const bool learned = g.tutorial().seen().size() != seen;
            EXPECT_EQ(saves.writes(), learned ? 2 : 1) << "room " << room << " move " << i;
            ++(learned ? taught : plain);
        }
    }
    EXPECT_GT(taught, 0);
    EXPECT_GT(plain, 0);
}

TEST(AdventureMoves, TravelDurationsAndLessMotion) {
    const std::pair<double, double> table[] = {{1, 0.11},  {2, 0.118}, {3, 0.132}, {5, 0.16},
                                               {8, 0.202}, {10, 0.23}, {12, 0.23}, {0, 0.0}};
    for (auto [cells, seconds] : table) {
        MotionPlayer m;
        m.append_travel({4, 4}, {4 + cells * 8, 4}, 0, -1, false);
        EXPECT_NEAR(m.steps()[0].duration, seconds, 1e-9) << cells;
    }
    MotionPlayer still;
    still.append_travel({4, 4}, {4, 4}, 0, -1, true);
    still.append_travel({4, 4}, {100, 4}, 0, -1, true);
    EXPECT_DOUBLE_EQ(still.steps()[0].duration, 0.07);
    EXPECT_DOUBLE_EQ(still.steps()[1].duration, 0.07);

    // Through the real cut: a pan lasts nothing and an impact 0.045 s under less motion.
    auto gate = find_room_route([](const SwipeResult& r) { return !r.crossings.empty(); }, 3);
    ASSERT_TRUE(gate);
    AdventureHarness h("moves_durations", HarnessOptions().settings([](AdventureSettings& s) {
        s.reduced_motion = true;
    }));
    AdventureGame& g = *h.game;
    h.start_room(gate->room);
    for (size_t i = 0; i + 1 < gate->moves.size(); ++i) {
        h.move(gate->moves[i]);
        ASSERT_TRUE(h.wait_idle());
    }
    h.move(gate->moves.back());
    bool saw_pan = false;
    for (const MotionStep& s : g.motion().steps()) {
        if (s.kind == Kind::PAN) {
            saw_pan = true;
            EXPECT_EQ(s.duration, 0.0);
        }
        if (s.kind == Kind::TRAVEL) {
            EXPECT_EQ(s.duration, 0.07);
        }
        if (s.kind == Kind::IMPACT) {
            EXPECT_EQ(s.duration, 0.045);
        }
    }
    EXPECT_TRUE(saw_pan);
}

TEST(AdventureMoves, ImpactWithoutReshapeAndWithReshape) {
    struct Case {
        const char* name;
        std::function<bool(const SwipeResult&)> pred;
        bool reshaped;
    };
    const Case cases[] = {
        {"sticky or end of scale",
         [](const SwipeResult& r) {
             return r.changed && r.collision && !r.reshaped && r.crossings.empty() && !r.dead;
         },
         false},
        {"reshape",
         [](const SwipeResult& r) {
             return r.changed && r.collision && r.reshaped && r.crossings.empty() && !r.dead;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto route = find_room_route(c.pred, 3);
        ASSERT_TRUE(route);
        AdventureHarness h(std::string("moves_impact_") + (c.reshaped ? "reshape" : "plain"));
        AdventureGame& g = *h.game;
        h.start_room(route->room);
        play(h, std::vector<IntVec>(route->moves.begin(), route->moves.end() - 1));
        h.forget_sounds();
        const int smears = int(g.effects().wall_smears().size());
        const int asked = g.effects().smear_serial();
        h.move(route->moves.back());
        const MotionStep& impact = g.motion().steps().back();
        ASSERT_EQ(impact.kind, Kind::IMPACT);
        EXPECT_EQ(impact.from_size == impact.to_size, !c.reshaped);
        EXPECT_DOUBLE_EQ(impact.duration, 0.115);
        // Run up to the impact: its sound and splash come when it begins.
        while (g.motion().index() < int(g.motion().steps().size()) - 1) h.step();
        ASSERT_FALSE(h.heard().empty());
        EXPECT_EQ(h.heard().back().kind, c.reshaped ? "impact" : "blocked");
        EXPECT_DOUBLE_EQ(h.heard().back().energy, c.reshaped ? 0.8 : 0.4);
        ASSERT_FALSE(g.effects().splashes().empty());
        EXPECT_DOUBLE_EQ(g.effects().splashes().back().energy, c.reshaped ? 1.0 : 0.55);
        EXPECT_DOUBLE_EQ(g.body().wobble(), 1.0);
        if (c.reshaped) {
            // Mid-impact the drawn body keeps its area and its face on the obstacle.
            h.step(3);
            EXPECT_NEAR(g.body().size().x * g.body().size().y, 64.0, 1e-9);
            h.screenshot("impact_squash");
        }
        ASSERT_TRUE(h.wait_idle());
        // Every impact asked for slime; those against a wall or closed door left a smear.
        EXPECT_EQ(int(g.effects().wall_smears().size()) - smears,
                  g.effects().smear_serial() - asked);
        EXPECT_LE(g.effects().smear_serial() - asked, int(route->moves.size()));
    }
}

TEST(AdventureMoves, SwitchHalfwaySplitsTheTravel) {
    auto route = find_room_route(
        [](const SwipeResult& r) {
            for (const SwitchEvent& e : r.switch_events) {
                if (!e.after_impact && r.crossings.empty() && e.at != r.anchor) return true;
            }
            return false;
        },
        4, [](const VellomarPuzzle& p, const RoomDefinition&) { return room_has_switch(p); });
    ASSERT_TRUE(route);
    AdventureHarness h("moves_switch");
    AdventureGame& g = *h.game;
    h.start_room(route->room);
    play(h, std::vector<IntVec>(route->moves.begin(), route->moves.end() - 1));
    h.forget_sounds();
    int mask_before = g.session().visual_switch_mask();
    h.move(route->moves.back());
    ASSERT_GE(g.motion().steps().size(), 2u);
    const MotionStep first = g.motion().steps()[0];
    EXPECT_EQ(first.kind, Kind::TRAVEL);
    ASSERT_GE(first.mask, 0);
    EXPECT_EQ(g.motion().steps()[1].kind, Kind::TRAVEL);
    EXPECT_EQ(g.motion().steps()[1].from, first.to);
    EXPECT_EQ(g.session().visual_switch_mask(), mask_before);  // not lit before the body gets there
    while (g.motion().index() == 0) h.step();
    EXPECT_EQ(g.session().visual_switch_mask(), first.mask);
    EXPECT_EQ(h.sounds("crystal"), 1);
    EXPECT_EQ(h.sounds("swipe"), 2);
    EXPECT_FALSE(g.body().light_pulses().empty());
}

TEST(AdventureMoves, OnlyTheFirstSwipeDuringAnAnimationWaits) {
    auto route = find_room_route(
        [](const SwipeResult& r) { return r.changed && !r.dead && !r.complete; }, 1);
    ASSERT_TRUE(route);
    AdventureHarness h("moves_queue");
    AdventureGame& g = *h.game;
    h.start_room(route->room);
    IntVec first = route->moves.back();
    h.move(first);
    VellomarPuzzle after = g.session().puzzle();
    // Three swipes while it animates: the first waits, the other two are lost.
    IntVec back{-first.x, -first.y};
    h.move(back);
    h.move(first);
    h.move(first);
    EXPECT_EQ(g.session().queued_direction(), back);
    EXPECT_EQ(g.session().puzzle().moves, 1);
    ASSERT_TRUE(h.wait_idle());
    VellomarPuzzle expected = after;
    expected.swipe(back);
    EXPECT_EQ(g.session().puzzle().moves, expected.moves);
    EXPECT_EQ(g.session().puzzle().anchor, expected.anchor);
    EXPECT_EQ(g.session().queued_direction(), IntVec{});

    // During a route preview nothing waits: the preview plays its own moves.
    h.start_room(0, true);
    h.act("preview");
    ASSERT_TRUE(g.hints().previewing());
    ASSERT_TRUE(h.animating());
    h.move(first);
    EXPECT_EQ(g.session().queued_direction(), IntVec{});
}

TEST(AdventureMoves, WinningOrKillingMoveDropsTheQueue) {
    struct Case {
        const char* name;
        std::function<bool(const SwipeResult&)> pred;
        Modal modal;
        const char* sound;
    };
    const Case cases[] = {
        {"win", [](const SwipeResult& r) { return r.complete; }, Modal::Win, "complete"},
        {"spike", [](const SwipeResult& r) { return r.dead; }, Modal::Dead, "death"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto route = find_room_route(c.pred, 4);
        ASSERT_TRUE(route);
        AdventureHarness h(std::string("moves_terminal_") + c.name, HarnessOptions::player());
        AdventureGame& g = *h.game;
        h.start_room(route->room);
        play(h, std::vector<IntVec>(route->moves.begin(), route->moves.end() - 1));
        h.move(route->moves.back());
        // Recorded at once, before the animation.
        if (std::string(c.name) == "win") {
            EXPECT_EQ(g.saving().journal().count("clear:" + h.room_key()), 1);
            EXPECT_EQ(g.session().best().at(h.room_key()), g.session().attempt_spent());
        } else {
            EXPECT_EQ(g.saving().journal().count("death:" + h.room_key()), 1);
            // A normal run is never charged: no heart goes.
            EXPECT_EQ(g.progression().lives(), 5);
            EXPECT_EQ(g.saving().journal().count("life_lost"), 0);
        }
        // The outcome is final at once: no swipe waits behind a won or lost move.
        h.move(UP);
        EXPECT_EQ(g.session().queued_direction(), IntVec{});
        while (!g.motion().steps().empty()) h.step();
        EXPECT_EQ(g.session().queued_direction(), IntVec{});
        EXPECT_EQ(h.sounds(c.sound), 1);
        EXPECT_GE(g.session().terminal_elapsed(), 0.0);
        if (std::string(c.name) == "win") {
            EXPECT_EQ(g.body().mood(), "happy");
            EXPECT_EQ(g.effects().particles().size(), 24u);
            h.step(6);
            h.screenshot("win_burst");
        }
        // The modal opens 0.32 s after the animation; swipes in between are refused.
        double opened = -1;
        for (double t = 0; t < 1.0 && opened < 0; t += FRAME) {
            h.step();
            if (g.place().modal == c.modal) opened = g.session().terminal_elapsed();
        }
        EXPECT_GE(opened, 0.32);
        EXPECT_LT(opened, 0.32 + 2 * FRAME);
        h.step(30);
        h.screenshot(std::string(c.name) == "win" ? "win_modal" : "dead_modal");
        int64_t moves = g.session().puzzle().moves;
        h.swipe_key(LEFT);
        EXPECT_EQ(g.session().puzzle().moves, moves);
    }
}

TEST(AdventureMoves, MasteryTideFloodsAtTheCap) {
    auto room =
        find_room([](const VellomarPuzzle& p, const RoomDefinition& r) { return r.target == 4; });
    ASSERT_TRUE(room);
    // The room was cleared before, which opens its Mastery.
    AdventureHarness h("moves_tide", HarnessOptions::player().saving([&](AdventureSave& s) {
        s.best[attempt_room_key(false, *room)] = 4;
    }));
    AdventureGame& g = *h.game;
    h.start_room(*room, false, true);
    // Eight safe moves, then a ninth that does not finish the room: the ninth reaches the cap.
    for (int i = 0; i < 9; ++i) {
        auto d = find_direction(g.session().puzzle(), [](const SwipeResult& r) {
            return r.changed && !r.dead && !r.complete;
        });
        ASSERT_TRUE(d) << i;
        h.move(*d);
        if (i < 8) {
            EXPECT_FALSE(g.session().puzzle().dead) << i;
            ASSERT_TRUE(h.wait_idle());
        }
    }
    EXPECT_TRUE(g.session().puzzle().dead);
    EXPECT_TRUE(g.session().current_flooded());
    EXPECT_TRUE(g.session().current_result().dead);
    EXPECT_EQ(g.session().attempt_spent(), 9);
    EXPECT_TRUE(g.session().attempt_charged());
    EXPECT_FALSE(g.session().active_attempt());
    EXPECT_EQ(g.saving().journal().count("death:" + h.room_key()), 1);
    while (!g.motion().steps().empty()) h.step();
    double opened = -1;
    for (double t = 0; t < 2.0 && opened < 0; t += FRAME) {
        h.step();
        if (g.place().modal == Modal::Dead) opened = g.session().terminal_elapsed();
    }
    EXPECT_GE(opened, 0.75);
    EXPECT_LT(opened, 0.75 + 2 * FRAME);
    EXPECT_NEAR(g.session().water_level(), 1.0, 1e-9);
}

TEST(AdventureMoves, ClassicChamberNeverFloodsNorSpends) {
    AdventureHarness h("moves_classic", HarnessOptions().saving(
                                            [](AdventureSave& s) { s.best["classic:000"] = 3; }));
    AdventureGame& g = *h.game;
    h.start_room(0, true, true);
    for (int i = 0; i < 30; ++i) {
        auto d = find_direction(g.session().puzzle(), [](const SwipeResult& r) {
            return r.changed && !r.dead && !r.complete;
        });
        if (!d) break;
        h.move(*d);
        ASSERT_TRUE(h.wait_idle()) << i;
    }
    EXPECT_GT(g.session().puzzle().moves, 9);
    EXPECT_FALSE(g.session().puzzle().dead);
    EXPECT_EQ(g.session().attempt_spent(), 0);
}

TEST(AdventureMoves, LeavingPlayFinishesAWinningMoveAtOnce) {
    auto route = find_room_route([](const SwipeResult& r) { return r.complete; }, 4);
    ASSERT_TRUE(route);
    AdventureHarness h("moves_leave", HarnessOptions::player());
    AdventureGame& g = *h.game;
    h.start_room(route->room);
    play(h, std::vector<IntVec>(route->moves.begin(), route->moves.end() - 1));
    h.move(route->moves.back());
    const std::string cleared = "clear:" + h.room_key();
    EXPECT_EQ(g.saving().journal().count(cleared), 1);
    ASSERT_FALSE(g.motion().steps().empty());
    h.act("home");
    EXPECT_EQ(h.screen(), Screen::Home);
    EXPECT_TRUE(g.motion().steps().empty());
    EXPECT_EQ(g.session().terminal_elapsed(), 0.0);
    EXPECT_EQ(h.sounds("complete"), 1);
    EXPECT_EQ(g.saving().journal().count(cleared), 1);
}

TEST(AdventureMoves, UndoStackKeepsTheLast512) {
    auto route = find_room_route(
        [](const SwipeResult& r) { return r.changed && !r.dead && !r.complete; }, 1);
    ASSERT_TRUE(route);
    // Under less motion each move plays out in a few frames.
    AdventureHarness h("moves_undo_cap", HarnessOptions().settings([](AdventureSettings& s) {
        s.reduced_motion = true;
    }));
    AdventureGame& g = *h.game;
    h.start_room(route->room);
    std::vector<MoveState> states;
    for (int i = 0; i < 600; ++i) {
        auto d = find_direction(g.session().puzzle(), [](const SwipeResult& r) {
            return r.changed && !r.dead && !r.complete;
        });
        ASSERT_TRUE(d);
        states.push_back(h.state());
        h.move(*d);
        ASSERT_TRUE(h.wait_idle());
    }
    ASSERT_EQ(g.session().undo_stack().size(), 512u);
    EXPECT_EQ(g.session().undo_stack().front(), states[600 - 512]);
    EXPECT_EQ(g.session().undo_stack().back(), states.back());
}

}  // namespace
}  // namespace vellomar::testing
