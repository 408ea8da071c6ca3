// Input, the frame loop, app pause and resume, feedback, the journal and the game report.
#include <gtest/gtest.h>

#include "adventure_harness.h"
#include "platform/json.h"
#include "tests/frontends/adventure/room_session_fixture.h"

namespace vellomar::testing {
namespace {

// A room whose start lets the body move right and down, so drags can be told apart.
int open_room() {
    auto room = find_room([](const VellomarPuzzle& p, const RoomDefinition&) {
        auto moves = [&](IntVec d) {
            SwipeResult r = predict(p, d);
            return r.changed && !r.dead && !r.complete;
        };
        return moves(RIGHT) && moves(DOWN) && moves(LEFT);
    });
    EXPECT_TRUE(room);
    return room.value_or(0);
}

TEST(AdventureInput, DragLengthAndDominantAxis) {
    struct Case {
        vp::Vector2 delta;  // design units
        bool touch;
        IntVec expected;  // zero: nothing happens
    };
    const Case cases[] = {
        {{17.9, 0}, false, {}},  {{18, 0}, false, RIGHT}, {{15, -15}, false, RIGHT},
        {{-3, 20}, false, DOWN}, {{0, 17.9}, true, {}},   {{-18, 0}, true, LEFT},
    };
    int room = open_room();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delta.x);
        SCOPED_TRACE(c.delta.y);
        AdventureHarness h("input_drag");
        h.start_room(room);
        h.drag_design(c.delta, c.touch);
        vp::Vector2 look{double(c.expected.x), double(c.expected.y)};
        EXPECT_EQ(h.game->look, look);
        EXPECT_EQ(h.game->session().puzzle().moves, c.expected == IntVec{} ? 0 : 1);
    }
}

TEST(AdventureInput, SecondFingerNeitherStartsNorEndsASwipe) {
    AdventureHarness h("input_two_fingers");
    h.start_room(open_room());
    vp::Vector2 a = h.board_centre();
    double s = h.game->layout_scale;
    h.app.inject_touch(0, a, true);
    h.app.inject_touch(1, a + vp::Vector2{0, 50 * s}, true);
    h.app.inject_touch(1, a + vp::Vector2{0, 150 * s}, false);
    h.step();
    EXPECT_EQ(h.game->session().puzzle().moves, 0);
    EXPECT_EQ(h.game->touch_id, 0);
    // Lifting the first finger swipes from its own start.
    h.app.inject_touch(0, a + vp::Vector2{-60 * s, 10 * s}, false);
    h.step();
    EXPECT_EQ(h.game->look, vp::Vector2(-1, 0));
    EXPECT_EQ(h.game->session().puzzle().moves, 1);
}

TEST(AdventureInput, KeysMoveUndoAndPause) {
    AdventureHarness h("input_keys");
    AdventureGame& g = *h.game;
    h.start_room(open_room());
    h.key(vp::Key::D);
    EXPECT_EQ(g.look, vp::Vector2(1, 0));
    ASSERT_TRUE(h.wait_idle());
    // An auto-repeated key does nothing.
    int64_t moves = g.session().puzzle().moves;
    h.app.inject_key(vp::Key::A, true, true);
    h.step();
    EXPECT_EQ(g.session().puzzle().moves, moves);
    // Z undoes the one move; so does Backspace after the same move again.
    h.key(vp::Key::Z);
    EXPECT_EQ(g.session().puzzle().moves, moves - 1);
    EXPECT_TRUE(g.session().undo_stack().empty());
    h.key(vp::Key::D);
    ASSERT_TRUE(h.wait_idle());
    ASSERT_EQ(g.session().puzzle().moves, moves);
    h.key(vp::Key::BACKSPACE);
    EXPECT_EQ(g.session().puzzle().moves, moves - 1);
    EXPECT_TRUE(g.session().undo_stack().empty());
    moves = g.session().puzzle().moves;
    h.key(vp::Key::ESCAPE);
    EXPECT_EQ(g.modal, Modal::Pause);
    EXPECT_EQ(h.sounds("button"), 1);
    // Escape and moves during a modal do nothing.
    h.key(vp::Key::ESCAPE);
    h.key(vp::Key::A);
    EXPECT_EQ(g.modal, Modal::Pause);
    EXPECT_EQ(g.session().puzzle().moves, moves);
    EXPECT_EQ(h.sounds("button"), 1);
    h.screenshot("pause_modal");
    ASSERT_TRUE(h.tap("resume"));
    EXPECT_TRUE(g.modal == Modal::None);
    EXPECT_EQ(h.sounds("button"), 2);
}

TEST(AdventureInput, HomePressSquashesTheHero) {
    struct Case {
        const char* name;
        bool player, haptics;
        size_t vibrations;
    };
    const Case cases[] = {
        {"player", true, true, 1}, {"no haptics", true, false, 0}, {"quiet", false, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HarnessOptions o;
        o.as_player = c.player;
        const bool haptics = c.haptics;
        o.settings([haptics](AdventureSettings& s) { s.haptics_enabled = haptics; });
        AdventureHarness h("input_home", o);
        h.app.tree().set_headless(false);  // a display that can vibrate
        h.step_seconds(0.25);              // past the home screen's fade
        vp::Vector2 empty = h.to_viewport({60, 300});
        h.app.inject_mouse_button(empty, true);
        h.app.inject_mouse_button(empty, false);
        h.step();
        EXPECT_NEAR(h.game->hero_press, 1.0 - 2.7 * FRAME, 1e-9);
        EXPECT_EQ(h.sounds("impact"), 1);
        ASSERT_EQ(vp::system_services().vibrations().size(), c.vibrations);
        if (c.vibrations) {
            EXPECT_EQ(vp::system_services().vibrations()[0].duration_ms, 18);
            EXPECT_DOUBLE_EQ(vp::system_services().vibrations()[0].amplitude, 0.25);
        }
        if (std::string(c.name) == "player") h.screenshot("home_press");
    }
}

TEST(AdventureFrame, WinModalStarsSoundInStep) {
    AdventureHarness h("frame_stars");
    AdventureGame& g = *h.game;
    h.start_room(0);
    g.modal = Modal::Win;
    RoomSessionFixture::result_rating(g) = 3;
    RoomSessionFixture::result_elapsed(g) = 0;
    RoomSessionFixture::result_stars_played(g) = 0;
    std::vector<std::pair<double, double>> heard;  // time, energy
    for (int i = 0; i < 60; ++i) {
        size_t before = g.sound->requests().size();
        h.step();
        for (size_t k = before; k < g.sound->requests().size(); ++k) {
            if (g.sound->requests()[k].kind == "star") {
                heard.push_back({g.session().result_elapsed(), g.sound->requests()[k].energy});
            }
        }
    }
    ASSERT_EQ(heard.size(), 3u);
    const double at[] = {0.12, 0.35, 0.58}, energy[] = {0.45, 0.55, 0.65};
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(heard[i].first, at[i] - 1e-9);
        EXPECT_LT(heard[i].first, at[i] + FRAME);
        EXPECT_NEAR(heard[i].second, energy[i], 1e-9);
    }
}

TEST(AdventureFrame, LessMotionOpensTheResultSooner) {
    auto route = find_room_route([](const SwipeResult& r) { return r.complete; }, 4);
    ASSERT_TRUE(route);
    AdventureHarness h("frame_less_motion", HarnessOptions().settings([](AdventureSettings& s) {
        s.reduced_motion = true;
    }));
    AdventureGame& g = *h.game;
    h.start_room(route->room);
    for (IntVec d : route->moves) {
        h.swipe_key(d);
        while (!g.motion().steps().empty()) h.step();
    }
    ASSERT_TRUE(g.session().puzzle().complete);
    double opened = -1;
    for (int i = 0; i < 60 && opened < 0; ++i) {
        h.step();
        if (g.modal == Modal::Win) opened = g.session().terminal_elapsed();
    }
    EXPECT_GE(opened, 0.12);
    EXPECT_LT(opened, 0.12 + 2 * FRAME);
    EXPECT_TRUE(g.effects().particles().empty());  // no burst under less motion
}

TEST(AdventureFrame, JournalCountsPlayFrames) {
    AdventureHarness h("frame_journal", HarnessOptions::player());
    AdventureGame& g = *h.game;
    h.step(5);  // the home screen counts nothing
    EXPECT_FALSE(g.journal.frames.has_value());
    h.start_room(0);
    int64_t frames = g.journal.frames.value_or(0);
    int64_t slow = g.journal.slow_frames.value_or(0);
    double seconds = g.journal.play_seconds.value_or(0);
    h.step(1, 0.5);
    EXPECT_EQ(*g.journal.frames, frames + 1);
    EXPECT_EQ(*g.journal.slow_frames, slow + 1);
    EXPECT_NEAR(*g.journal.play_seconds, seconds + 0.25, 1e-9);
    h.step(1, 1.0 / 30.0);
    EXPECT_EQ(*g.journal.slow_frames, slow + 1);  // exactly 1/30 s is not slow
    g.modal = Modal::Pause;
    h.step(3);
    EXPECT_EQ(*g.journal.frames, frames + 2);
}

TEST(AdventureFrame, PauseSavesOpensThePauseModalAndFreezesTime) {
    auto route = find_room_route([](const SwipeResult& r) { return r.complete; }, 4);
    ASSERT_TRUE(route);
    AdventureHarness h("frame_pause");
    AdventureGame& g = *h.game;
    h.start_room(route->room);
    for (IntVec d : route->moves) {
        h.swipe_key(d);
        while (!g.motion().steps().empty()) h.step();
    }
    h.step(3);
    double countdown = g.session().terminal_elapsed();
    ASSERT_GT(countdown, 0.0);
    int saves = h.saves();
    RoomSessionFixture::queued_direction(g) = RIGHT;
    g.touch_id = 2;
    h.app.notify_app_paused();
    EXPECT_EQ(h.saves(), saves + 1);
    EXPECT_EQ(g.modal, Modal::Pause);
    EXPECT_EQ(g.session().queued_direction(), IntVec{});
    EXPECT_EQ(g.touch_id, -1);
    EXPECT_TRUE(g.sound->is_paused());
    double t = g.time;
    h.step(30);
    EXPECT_EQ(g.time, t);
    EXPECT_EQ(g.session().terminal_elapsed(), countdown);
    h.app.notify_app_resumed();
    EXPECT_FALSE(g.sound->is_paused());
    h.step(30);
    EXPECT_EQ(g.modal, Modal::Pause);  // resuming does not close it
    EXPECT_EQ(g.session().terminal_elapsed(), countdown);
    // Closing the pause modal lets the countdown finish.
    ASSERT_TRUE(h.tap("resume"));
    h.step(30);
    EXPECT_EQ(g.modal, Modal::Win);
}

TEST(AdventureFrame, ResumeDropsAColourThatIsNotAvailable) {
    AdventureHarness h("frame_resume_skin",
                       HarnessOptions().saving([](AdventureSave& s) { s.selected_skin = "moon"; }));
    h.app.notify_app_paused();
    h.app.notify_app_resumed();
    EXPECT_EQ(h.game->progress().selected_skin, "default");
}

TEST(AdventureFrame, CloseRequestSaves) {
    AdventureHarness h("frame_close");
    int saves = h.saves();
    h.app.request_close();
    EXPECT_EQ(h.saves(), saves + 1);
}

TEST(AdventureFrame, DecaysNoticeHintParticlesAndSplashes) {
    AdventureHarness h("frame_decay");
    AdventureGame& g = *h.game;
    h.start_room(0);
    g._notice("first");
    g._notice("second", 1.0);
    EXPECT_EQ(g.notice, "second");
    EXPECT_EQ(g.notice_elapsed, 1.0);
    g.hint_direction = UP;
    g.hint_elapsed = 0;
    g._burst({100, 100}, 24, {1, 1, 1, 1});
    ASSERT_EQ(g.effects().particles().size(), 24u);
    EXPECT_NEAR(g.effects().particles()[1].velocity.length(), 37.0, 1e-9);
    EXPECT_NEAR(g.effects().particles()[3].life, 0.56, 1e-9);
    for (int i = 0; i < 8; ++i) g._emit_splash({0, 0, 8, 8}, RIGHT, 0.5);
    ASSERT_EQ(g.effects().splashes().size(), 6u);
    EXPECT_EQ(g.effects().splashes()[0].point, vp::Vector2(8, 4));  // the leading face's centre
    vp::Vector2 v0 = g.effects().particles()[0].velocity;
    h.step();
    EXPECT_NEAR(g.effects().particles()[0].velocity.y, v0.y + 40 * FRAME, 1e-9);
    h.step_seconds(0.6);
    EXPECT_TRUE(g.effects().particles().empty());
    EXPECT_TRUE(g.effects().splashes().empty());
    h.step_seconds(0.5);
    EXPECT_EQ(g.notice_elapsed, 0.0);
    EXPECT_EQ(g.hint_direction, UP);
    h.step_seconds(4.0);
    EXPECT_EQ(g.hint_direction, IntVec{});
    // Under less motion no particle and no splash is made.
    g.reduced_motion = true;
    g._burst({0, 0}, 10, {1, 1, 1, 1});
    g._emit_splash({0, 0, 8, 8}, RIGHT, 1.0);
    EXPECT_TRUE(g.effects().particles().empty());
    EXPECT_TRUE(g.effects().splashes().empty());
}

TEST(AdventureJournal, DatesAndCounts) {
    PlaytestJournal j;
    EXPECT_EQ(vp::to_json(j.to_variant()), "{}");
    // Two starts on one UTC day: two sessions, one date.
    for (int start = 0; start < 2; ++start) {
        j.note("sessions");
        j.add_date("2026-12-30");
    }
    EXPECT_EQ(j.count("sessions"), 2);
    EXPECT_EQ(j.dates->size(), 1u);
    for (int day = 1; day <= 31; ++day) {
        j.add_date(std::string("2027-01-") + (day < 10 ? "0" : "") + std::to_string(day));
    }
    ASSERT_EQ(j.dates->size(), 30u);
    EXPECT_EQ(j.dates->front(), "2027-01-02");
    EXPECT_EQ(j.dates->back(), "2027-01-31");
}

TEST(AdventureReport, TitleDateRoomsColourAndSortedJournal) {
    vp::system_services().set_app_version("9.8.7");
    AdventureHarness h("report", HarnessOptions::player().saving([](AdventureSave& s) {
        s.best["gardens:first_slide"] = 3;
        s.best["classic:000"] = 2;
    }));
    AdventureGame& g = *h.game;
    g.journal.note("swipes");
    g.journal.note("death:gardens:first_slide");
    int saves = h.saves();
    h.act("copy_report");
    const std::string report = h.device->clipboard;
    vp::system_services().set_app_version("");
    EXPECT_EQ(h.saves(), saves + 1);
    std::string expected_head =
        "Vellomar 9.8.7 game report\n" + vp::system_services().utc_datetime() +
        "\nAdventure rooms explored: 1 / 200\nSelected Glomby: default\n{\n  \"counts\": {\n"
        "    \"death:gardens:first_slide\": 1,\n    \"sessions\": 1,\n    \"swipes\": 1\n  },\n"
        "  \"dates\": [\n    \"2026-12-30\"\n  ]";
    EXPECT_EQ(report.substr(0, expected_head.size()), expected_head) << report;
    // The save the session began from brought its frame counters along.
    EXPECT_EQ(report.substr(expected_head.size()),
              ",\n  \"frames\": 0,\n  \"play_seconds\": 0.0,\n  \"slow_frames\": 0\n}")
        << report;
}

}  // namespace
}  // namespace vellomar::testing
