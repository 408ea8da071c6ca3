// Input, the frame loop, app pause and resume, feedback, the journal and the game report.
#include <gtest/gtest.h>

#include "adventure_harness.h"
#include "platform/json.h"

namespace vellomar::testing {
namespace {

// A room whose start lets the body move right and down, so drags can be told apart.
int open_room() {
    // The predicate looks at each move from the room's start through predict(), without playing
    // it. A move counts only if it changes the puzzle and neither kills nor completes, so a test
    // can go on playing after it. LEFT is required too, because several tests swipe left.
    auto room = find_room([](const VellomarPuzzle& p, const RoomDefinition&) {
        auto moves = [&](IntVec d) {
            SwipeResult r = predict(p, d);
            return r.changed && !r.dead && !r.complete;
        };
        return moves(RIGHT) && moves(DOWN) && moves(LEFT);
    });
    // ASSERT macros cannot be used in a function that returns a value, so a failed search is
    // recorded here and the caller goes on with room 0.
    EXPECT_TRUE(room);
    return room.value_or(0);
}

TEST(AdventureInput, DragLengthAndDominantAxis) {
    struct Case {
        vp::Vector2 delta;  // design units
        bool touch;
        IntVec expected;  // zero: nothing happens
    };
    // The pairs 17.9 and 18 pin the shortest drag that counts, for mouse and touch alike. The
    // length is that of the whole vector: (15, -15) is about 21.2 long and moves, though neither
    // part reaches 18. Its equal parts also show that a tie goes to the horizontal axis.
    const Case cases[] = {
        {{17.9, 0}, false, {}},  {{18, 0}, false, RIGHT}, {{15, -15}, false, RIGHT},
        {{-3, 20}, false, DOWN}, {{0, 17.9}, true, {}},   {{-18, 0}, true, LEFT},
    };
    int room = open_room();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delta.x);
        SCOPED_TRACE(c.delta.y);
        // Each case gets its own game, so the move count and the look direction start from zero
        // and nothing carries over from the drag before.
        AdventureHarness h("input_drag");
        h.start_room(room);
        h.drag_design(c.delta, c.touch);
        // For a drag that is too short this is (0, 0): the body must not even turn its look
        // towards it.
        vp::Vector2 look{double(c.expected.x), double(c.expected.y)};
        EXPECT_EQ(h.game->body().look(), look);
        EXPECT_EQ(h.game->session().puzzle().moves, c.expected == IntVec{} ? 0 : 1);
    }
}

TEST(AdventureInput, SecondFingerNeitherStartsNorEndsASwipe) {
    AdventureHarness h("input_two_fingers");
    h.start_room(open_room());
    vp::Vector2 a = h.board_centre();
    // Touches are injected in viewport coordinates, so the distances below are design units
    // multiplied by the layout's scale.
    double s = h.game->layout().layout_scale;
    h.app.inject_touch(0, a, true);
    h.app.inject_touch(1, a + vp::Vector2{0, 50 * s}, true);
    // The second finger has travelled 100 design units, far over the 18 a swipe needs, so its
    // length cannot be what stops it from moving the body.
    h.app.inject_touch(1, a + vp::Vector2{0, 150 * s}, false);
    h.step();
    EXPECT_EQ(h.game->session().puzzle().moves, 0);
    // The first finger still owns the swipe: lifting it swipes from its own start.
    h.app.inject_touch(0, a + vp::Vector2{-60 * s, 10 * s}, false);
    h.step();
    EXPECT_EQ(h.game->body().look(), vp::Vector2(-1, 0));
    EXPECT_EQ(h.game->session().puzzle().moves, 1);
}

TEST(AdventureInput, KeysMoveUndoAndPause) {
    AdventureHarness h("input_keys");
    AdventureGame& g = *h.game;
    h.start_room(open_room());
    h.key(vp::Key::D);
    EXPECT_EQ(g.body().look(), vp::Vector2(1, 0));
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
    // The repeated move must bring the count back to the same number, or the Backspace check below
    // would compare against the wrong base.
    ASSERT_EQ(g.session().puzzle().moves, moves);
    h.key(vp::Key::BACKSPACE);
    EXPECT_EQ(g.session().puzzle().moves, moves - 1);
    EXPECT_TRUE(g.session().undo_stack().empty());
    moves = g.session().puzzle().moves;
    h.key(vp::Key::ESCAPE);
    EXPECT_EQ(g.place().modal, Modal::Pause);
    EXPECT_EQ(h.sounds("button"), 1);
    // Escape and moves during a modal do nothing.
    h.key(vp::Key::ESCAPE);
    h.key(vp::Key::A);
    // The sound count tells an ignored key from one that was handled without visible effect: it
    // stays at 1 through both keys, and only the tap on resume raises it to 2.
    EXPECT_EQ(g.place().modal, Modal::Pause);
    EXPECT_EQ(g.session().puzzle().moves, moves);
    EXPECT_EQ(h.sounds("button"), 1);
    h.screenshot("pause_modal");
    ASSERT_TRUE(h.tap("resume"));
    EXPECT_TRUE(g.place().modal == Modal::None);
    EXPECT_EQ(h.sounds("button"), 2);
}

TEST(AdventureInput, HomePressSquashesTheHero) {
    struct Case {
        const char* name;
        bool player, haptics;
        size_t vibrations;
    };
    // The impact sound is expected in all three rows. The vibration needs both a player's game and
    // the haptics setting, so each of the last two rows takes one of them away.
    const Case cases[] = {
        {"player", true, true, 1}, {"no haptics", true, false, 0}, {"quiet", false, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HarnessOptions o;
        o.as_player = c.player;
        // The settings callback captures this copy by value, so it does not depend on the loop's
        // reference.
        const bool haptics = c.haptics;
        o.settings([haptics](AdventureSettings& s) { s.haptics_enabled = haptics; });
        AdventureHarness h("input_home", o);
        h.app.tree().set_headless(false);  // a display that can vibrate
        h.step_seconds(0.25);              // past the home screen's fade
        vp::Vector2 empty = h.to_viewport({60, 300});
        h.app.inject_mouse_button(empty, true);
        h.app.inject_mouse_button(empty, false);
        h.step();
        // The squash starts at 1 and eases off by 2.7 a second, so the single step after the press
        // has already taken 2.7 * FRAME from it.
        EXPECT_NEAR(h.game->body().press(), 1.0 - 2.7 * FRAME, 1e-9);
        EXPECT_EQ(h.sounds("impact"), 1);
        // This must be an ASSERT, since the lines below read the first entry. The exact count also
        // relies on the list starting empty for each harness: the first row records a vibration
        // and the next expects none.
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
    // The room's shortest route earns all three stars; the results open at its end.
    ASSERT_TRUE(h.play_solution());
    ASSERT_EQ(h.modal(), Modal::Win);
    std::vector<std::pair<double, double>> heard;  // time, energy
    // Sounds are forgotten before each step, so whatever is heard afterwards belongs to that one
    // frame and can be paired with the result's elapsed time at its end.
    for (int i = 0; i < 60; ++i) {
        h.forget_sounds();
        h.step();
        for (const Sound::Request& r : h.heard()) {
            if (r.kind == "star") heard.push_back({g.session().result_elapsed(), r.energy});
        }
    }
    ASSERT_EQ(heard.size(), 3u);
    const double at[] = {0.12, 0.35, 0.58}, energy[] = {0.45, 0.55, 0.65};
    for (int i = 0; i < 3; ++i) {
        // A star sounds in the first frame whose elapsed time reaches its moment, so the time read
        // lies from that moment up to one frame later. The small tolerance absorbs the rounding of
        // summed frame times.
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
    // The value -1 means not opened yet. It ends the loop's search once replaced, and if the modal
    // never opens it fails the lower bound below.
    double opened = -1;
    for (int i = 0; i < 60 && opened < 0; ++i) {
        h.step();
        if (g.place().modal == Modal::Win) opened = g.session().terminal_elapsed();
    }
    EXPECT_GE(opened, 0.12);
    EXPECT_LT(opened, 0.12 + 2 * FRAME);
    EXPECT_TRUE(g.effects().particles().empty());  // no burst under less motion
}

TEST(AdventureFrame, JournalCountsPlayFrames) {
    AdventureHarness h("frame_journal", HarnessOptions::player());
    AdventureGame& g = *h.game;
    h.step(5);  // the home screen counts nothing
    // The counter is an optional that stays absent, not zero, until a play frame is counted.
    EXPECT_FALSE(g.saving().journal().frames.has_value());
    h.start_room(0);
    int64_t frames = g.saving().journal().frames.value_or(0);
    int64_t slow = g.saving().journal().slow_frames.value_or(0);
    double seconds = g.saving().journal().play_seconds.value_or(0);
    // One frame of half a second counts as one frame and one slow frame, but adds only 0.25 s to
    // the play time.
    h.step(1, 0.5);
    EXPECT_EQ(*g.saving().journal().frames, frames + 1);
    EXPECT_EQ(*g.saving().journal().slow_frames, slow + 1);
    EXPECT_NEAR(*g.saving().journal().play_seconds, seconds + 0.25, 1e-9);
    h.step(1, 1.0 / 30.0);
    EXPECT_EQ(*g.saving().journal().slow_frames, slow + 1);  // exactly 1/30 s is not slow
    h.act("pause");
    h.step(3);
    // The two frames are the long one and the 1/30 s one above; the three steps under the pause
    // modal add nothing.
    EXPECT_EQ(*g.saving().journal().frames, frames + 2);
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
    // A few frames start the countdown from the finished move to the results without reaching its
    // end. Were it still at zero, the checks that it stands still would prove little, hence the
    // assertion below.
    h.step(3);
    double countdown = g.session().terminal_elapsed();
    ASSERT_GT(countdown, 0.0);
    int saves = h.saves();
    h.app.notify_app_paused();
    EXPECT_EQ(h.saves(), saves + 1);
    EXPECT_EQ(g.place().modal, Modal::Pause);
    EXPECT_TRUE(g.sound()->is_paused());
    // Frames while paused neither run the countdown nor repaint the play picture.
    const int painted = g.picture().actors->record_count();
    // Thirty frames are enough for the countdown to run out, as the end of this test shows, so a
    // countdown that kept running here would be noticed.
    h.step(30);
    EXPECT_EQ(g.picture().actors->record_count(), painted);
    EXPECT_EQ(g.session().terminal_elapsed(), countdown);
    h.app.notify_app_resumed();
    EXPECT_FALSE(g.sound()->is_paused());
    h.step(30);
    EXPECT_EQ(g.place().modal, Modal::Pause);  // resuming does not close it
    EXPECT_EQ(g.session().terminal_elapsed(), countdown);
    // Closing the pause modal lets the countdown finish.
    ASSERT_TRUE(h.tap("resume"));
    h.step(30);
    EXPECT_EQ(g.place().modal, Modal::Win);
}

// A move queued behind a slide and a finger held down when the app pauses are both let go: after
// the resume neither moves the body.
TEST(AdventureFrame, PauseDropsTheHeldFingerAndTheQueuedMove) {
    AdventureHarness h("frame_pause_input");
    h.start_room(open_room());
    h.swipe_key(RIGHT);
    h.step(2);
    ASSERT_TRUE(h.animating());
    h.swipe_key(LEFT);  // waits for the slide
    const vp::Vector2 held = h.board_centre();
    h.app.inject_touch(2, held, true);
    // A step of zero seconds delivers the touch without moving the slide on, so the pause still
    // finds the body in motion and the second move waiting.
    h.app.step(1, 0.0);
    ASSERT_TRUE(h.animating());
    h.app.notify_app_paused();
    h.app.notify_app_resumed();
    h.act("resume");
    ASSERT_TRUE(h.wait_idle());
    EXPECT_EQ(h.engine().moves, 1) << "the queued move went with the pause";
    // The direction is looked up from where the first slide ended. It has to be a move the room
    // would accept, otherwise the lift below could be refused by a wall and the unchanged count
    // would say nothing about the finger.
    const std::optional<IntVec> free = find_direction(
        h.engine(), [](const SwipeResult& r) { return r.changed && !r.dead && !r.complete; });
    ASSERT_TRUE(free);
    // This is 150 design units, well past the 18 needed for a swipe.
    const double reach = 150 * h.game->layout().layout_scale;
    h.app.inject_touch(2, held + vp::Vector2{free->x * reach, free->y * reach}, false);
    h.step();
    ASSERT_TRUE(h.wait_idle());
    EXPECT_EQ(h.engine().moves, 1) << "lifting a finger held through the pause is no swipe";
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

// A direction refused from the engine's position (a wall), if any.
std::optional<IntVec> refused_move(const VellomarPuzzle& p) {
    // Death is ruled out separately, so that a move that kills without changing the puzzle is not
    // taken for a wall. The result is empty when no direction is refused.
    return find_direction(p, [](const SwipeResult& r) { return !r.changed && !r.dead; });
}

TEST(AdventureFrame, DecaysNoticeHintParticlesAndSplashes) {
    // The room needs a wall beside the start for the splashes and a solution from there for the
    // win's burst at the end.
    const int room = *find_room([](const VellomarPuzzle& p, const RoomDefinition&) {
        return refused_move(p) && p.solve_current().solved;
    });
    AdventureHarness h("frame_decay");
    AdventureGame& g = *h.game;
    h.start_room(room);
    // A refused move leaves the body where it is, so this one direction stays a wall for all eight
    // tries.
    const IntVec wall = *refused_move(h.engine());
    // Each refused move splashes on the body's leading face and says why; six splashes at most.
    for (int i = 0; i < 8; ++i) h.move(wall);
    EXPECT_EQ(g.captions().notice(), ADVENTURE_WALL_NOTICE);
    // The full time is left after eight tries because the last one set it afresh and no frame has
    // run since.
    EXPECT_DOUBLE_EQ(g.captions().notice_left(), 1.8);
    ASSERT_EQ(g.effects().splashes().size(), 6u);
    const IntVec body = VellomarPuzzle::body_size(h.engine().form);
    // The face lies half a body length from the anchor along the refused direction. For a body two
    // cells wide against a wall on the right, that is anchor.x + 1 with y unchanged.
    const vp::Vector2 face{h.engine().anchor.x + wall.x * body.x * 0.5,
                           h.engine().anchor.y + wall.y * body.y * 0.5};
    EXPECT_EQ(g.effects().splashes()[0].point, face);
    h.step_seconds(0.6);
    EXPECT_TRUE(g.effects().splashes().empty());
    // Together with the 0.6 s above this makes 1.9 s, just past the notice's 1.8 s. The time left
    // stops at exactly zero and does not go negative.
    h.step_seconds(1.3);
    EXPECT_EQ(g.captions().notice_left(), 0.0);
    // A hint's arrow outlasts its notice, and goes after five seconds.
    h.act("next_hint");
    const IntVec hinted = g.hints().direction();
    ASSERT_NE(hinted, IntVec{});
    EXPECT_DOUBLE_EQ(g.captions().notice_left(), 4.0);
    h.step_seconds(4.1);
    EXPECT_EQ(g.captions().notice_left(), 0.0);
    EXPECT_EQ(g.hints().direction(), hinted);
    // That is 5.1 s since the hint was asked for.
    h.step_seconds(1.0);
    EXPECT_EQ(g.hints().direction(), IntVec{});
    // A win's burst falls under gravity and is gone within its life.
    const SolveResult route = h.engine().solve_current();
    ASSERT_TRUE(route.solved);
    // All moves but the last are played here. The last one is only sent as a key, so that the loop
    // after it can step frame by frame and stop as soon as the burst appears.
    for (size_t i = 0; i + 1 < route.path.size(); ++i) h.swipe(route.path[i]);
    h.swipe_key(route.path.back());
    for (int i = 0; i < 120 && g.effects().particles().empty(); ++i) h.step();
    ASSERT_FALSE(g.effects().particles().empty());
    // The velocity is copied before the step, as the particle itself changes. One frame adds 40 *
    // FRAME to y, which points down.
    const vp::Vector2 v0 = g.effects().particles()[0].velocity;
    h.step();
    EXPECT_NEAR(g.effects().particles()[0].velocity.y, v0.y + 40 * FRAME, 1e-9);
    h.step_seconds(0.6);
    EXPECT_TRUE(g.effects().particles().empty());
}

TEST(AdventureFrame, LessMotionMakesNoSplash) {
    const int room = *find_room(
        [](const VellomarPuzzle& p, const RoomDefinition&) { return bool(refused_move(p)); });
    AdventureHarness h(
        "frame_decay_less_motion",
        HarnessOptions().settings([](AdventureSettings& s) { s.reduced_motion = true; }));
    AdventureGame& g = *h.game;
    h.start_room(room);
    h.move(*refused_move(h.engine()));
    // The setting removes only the splash; the refusal is still explained in words.
    EXPECT_EQ(g.captions().notice(), ADVENTURE_WALL_NOTICE);
    EXPECT_TRUE(g.effects().splashes().empty());
}

TEST(AdventureJournal, DatesAndCounts) {
    PlaytestJournal j;
    // Counters that were never touched are left out of the saved form altogether.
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
    // With the December date, 32 different dates were added. Only the newest 30 stay, so
    // 2026-12-30 and 2027-01-01 have dropped off the front.
    ASSERT_EQ(j.dates->size(), 30u);
    EXPECT_EQ(j.dates->front(), "2027-01-02");
    EXPECT_EQ(j.dates->back(), "2027-01-31");
}

TEST(AdventureReport, TitleDateRoomsColourAndSortedJournal) {
    // The version belongs to services shared by the whole process, so it is cleared again right
    // after the report is taken, before any check.
    vp::system_services().set_app_version("9.8.7");
    // Two best results are saved, but the report counts one explored room, because the classic one
    // is not an adventure room. The events are noted out of alphabetical order to show that the
    // report sorts them.
    AdventureHarness h("report", HarnessOptions::player().saving([](AdventureSave& s) {
        s.best["gardens:first_slide"] = 3;
        s.best["classic:000"] = 2;
        // Events of the session before.
        s.journal.note("swipes");
        s.journal.note("death:gardens:first_slide");
    }));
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
    // The head is compared by its own length and the rest separately below, so a mismatch points
    // at one half; the whole report is printed either way.
    EXPECT_EQ(report.substr(0, expected_head.size()), expected_head) << report;
    // The save the session began from brought its frame counters along.
    EXPECT_EQ(report.substr(expected_head.size()),
              ",\n  \"frames\": 0,\n  \"play_seconds\": 0.0,\n  \"slow_frames\": 0\n}")
        << report;
}

}  // namespace
}  // namespace vellomar::testing
