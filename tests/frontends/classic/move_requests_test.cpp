// Level starts, input and move requests of the classic game: swipe and key mapping, refusals,
// the one-move queue, recording before motion, the legs of a move, and starts behind an advert.
#include "frontends/classic/move_requests.h"

#include <gtest/gtest.h>

#include "ads/ad_manager.h"
#include "ads/simulated_ads_backend.h"
#include "classic_harness.h"
#include "tests/ads/fake_ads_environment.h"

namespace classic_test {
namespace {

using vellomar::DOWN;
using vellomar::LEFT;
using vellomar::RIGHT;
using vellomar::UP;
using vp::Key;

// A game on the play screen of a test room (level 0 of the catalogue by default).
struct PlayHarness : ClassicHarness {
    explicit PlayHarness(std::optional<LevelDefinition> room = std::nullopt, int width = 1280,
                         int height = 720)
        : ClassicHarness(width, height) {
        hooks.room = std::move(room);
        start();
        EXPECT_TRUE(press("play"));
        step();
    }
};

TEST(ClassicSwipe, DirectionOfADragAtAnyScale) {
    struct Case {
        Vector2 delta;  // design units
        IntVec want;
    };
    const Case cases[] = {
        {{18, 0}, RIGHT},  {{17.9, 0}, {}},   {{-18, 3}, LEFT},  {{0, 18}, DOWN},   {{0, -30}, UP},
        {{20, 20}, RIGHT}, {{-20, 20}, LEFT}, {{5, -17.99}, {}}, {{10, -18.5}, UP}, {{0, 0}, {}},
    };
    for (double scale : {1.0, 2.0, 0.8}) {
        for (const Case& c : cases) {
            EXPECT_EQ(vc::swipe_direction_for(c.delta * scale, scale), c.want)
                << scale << " " << c.delta.x << "," << c.delta.y;
        }
    }
    // The scale is taken as at least 0.001, never divided by zero.
    EXPECT_EQ(vc::swipe_direction_for({0.018, 0}, 0.0), RIGHT);
    EXPECT_EQ(vc::swipe_direction_for({0.0179, 0}, 0.0), IntVec{});
}

TEST(ClassicSwipe, KeysThatMove) {
    EXPECT_EQ(vc::key_direction_for(Key::LEFT), LEFT);
    EXPECT_EQ(vc::key_direction_for(Key::A), LEFT);
    EXPECT_EQ(vc::key_direction_for(Key::RIGHT), RIGHT);
    EXPECT_EQ(vc::key_direction_for(Key::D), RIGHT);
    EXPECT_EQ(vc::key_direction_for(Key::UP), UP);
    EXPECT_EQ(vc::key_direction_for(Key::W), UP);
    EXPECT_EQ(vc::key_direction_for(Key::DOWN), DOWN);
    EXPECT_EQ(vc::key_direction_for(Key::S), DOWN);
    for (Key k : {Key::SPACE, Key::ENTER, Key::TAB, Key::Z, Key::ESCAPE})
        EXPECT_EQ(vc::key_direction_for(k), IntVec{});
}

TEST(ClassicSwipe, ThresholdIsInDesignUnitsOnEveryDisplay) {
    struct Size {
        int width, height;
        double scale;
    };
    for (const Size s : {Size{1280, 720, 1.0}, Size{2560, 1440, 2.0}, Size{1024, 768, 0.8}}) {
        SCOPED_TRACE(s.width);
        PlayHarness h(open_room(), s.width, s.height);
        EXPECT_EQ(h.game->layout_view().scale, s.scale);
        h.swipe_touch(UP, 17.9);
        EXPECT_EQ(h.rules().moves, 0);
        EXPECT_EQ(h.game->motion().phase(), vc::MotionPhase::IDLE);
        h.swipe_touch(UP, 18.0);
        EXPECT_EQ(h.rules().moves, 1);
    }
}

TEST(ClassicSwipe, TouchMouseAndKeysEachMoveOnce) {
    PlayHarness h(open_room({3, 5}));
    // A finger: its emulated mouse events are not a second swipe.
    h.swipe_touch(UP);
    EXPECT_EQ(h.rules().moves, 1);
    ASSERT_TRUE(h.settle());
    EXPECT_EQ(h.rules().moves, 1);
    // The left mouse button.
    h.swipe_mouse(DOWN);
    ASSERT_TRUE(h.settle());
    EXPECT_EQ(h.rules().moves, 2);
    // A key held down moves once; its repeats do nothing.
    h.app->inject_key(Key::LEFT, true);
    h.step();
    for (int i = 0; i < 5; ++i) {
        h.app->inject_key(Key::LEFT, true, true);
        h.step(20);
    }
    h.app->inject_key(Key::LEFT, false);
    ASSERT_TRUE(h.settle());
    EXPECT_EQ(h.rules().moves, 3);
    // Mouse events flagged as made up from a touch never swipe on their own.
    vp::InputEvent press;
    press.kind = vp::InputKind::MOUSE_BUTTON;
    press.button = vp::MouseButton::LEFT;
    press.pressed = true;
    press.emulated_from_touch = true;
    press.position = h.to_screen(h.board_centre());
    vp::InputEvent release = press;
    release.pressed = false;
    release.position = h.to_screen(h.board_centre() + Vector2{200, 0});
    h.app->inject(press);
    h.app->inject(release);
    h.step();
    EXPECT_EQ(h.rules().moves, 3);
    EXPECT_EQ(h.game->motion().phase(), vc::MotionPhase::IDLE);
}

TEST(ClassicSwipe, OneMoveQueuesTheRestDrop) {
    PlayHarness h(open_room({3, 5}));
    h.swipe_touch(UP);
    EXPECT_EQ(h.game->motion().phase(), vc::MotionPhase::ANTICIPATE);
    h.swipe_touch(DOWN);   // queued
    h.swipe_touch(RIGHT);  // dropped: the first queued direction wins
    EXPECT_EQ(h.game->motion().queued(), DOWN);
    EXPECT_EQ(h.rules().moves, 1);
    // It starts as soon as the impact of the first move ends.
    while (h.game->motion().phase() != vc::MotionPhase::IMPACT) h.step();
    while (h.game->motion().phase() == vc::MotionPhase::IMPACT) h.step();
    EXPECT_EQ(h.rules().moves, 2);
    EXPECT_EQ(h.game->motion().direction(), DOWN);
    EXPECT_EQ(h.game->motion().queued(), IntVec{});
    ASSERT_TRUE(h.settle());
    EXPECT_EQ(h.rules().moves, 2);
}

TEST(ClassicSwipe, SwipesDuringTheEndOfALevelAreDropped) {
    PlayHarness h(open_room({3, 5}));
    h.swipe_touch(RIGHT);  // straight out through the exit
    EXPECT_TRUE(h.rules().complete);
    h.swipe_touch(UP);  // queued while it travels...
    EXPECT_EQ(h.game->motion().queued(), UP);
    while (h.game->motion().phase() != vc::MotionPhase::COMPLETE) h.step();
    EXPECT_EQ(h.game->motion().queued(), IntVec{});  // ...and dropped when it completes
    h.swipe_touch(DOWN);
    EXPECT_EQ(h.game->motion().queued(), IntVec{});
    ASSERT_TRUE(h.settle());
    EXPECT_EQ(h.modal(), vc::Modal::Win);
    EXPECT_EQ(h.rules().moves, 1);
}

TEST(ClassicSwipe, ARefusedSwipeLeavesNoTrace) {
    PlayHarness h(open_room({1, 5}));  // a wall right at the hero's left
    const int saves = h.saves();
    const size_t feedback = h.feedback.size();
    h.swipe_touch(LEFT);
    h.key(Key::A);
    EXPECT_EQ(h.rules().moves, 0);
    EXPECT_EQ(h.game->motion().phase(), vc::MotionPhase::IDLE);
    EXPECT_EQ(h.saves(), saves);
    EXPECT_EQ(h.feedback.size(), feedback);
    EXPECT_FALSE(h.read_save().first_successful_move);
    EXPECT_EQ(h.game->screen_state().hud_move_elapsed, vc::UI_CHANGE_SECONDS);
}

// A swipe moves nothing and saves nothing off the play screen, under a modal, during a Route
// Hint preview, while a pressed button's action waits and during a transition.
TEST(ClassicSwipe, SwipesAreRefusedOutsideIdlePlay) {
    struct Case {
        const char* name;
        std::function<void(ClassicHarness&)> arrange;
    };
    const Case cases[] = {
        {"another screen", [](ClassicHarness& h) { h.open("levels"); }},
        {"a modal", [](ClassicHarness& h) { h.act("pause"); }},
        {"a hint preview",
         [](ClassicHarness& h) {
             h.act("hint");
             h.game->perform("hint_stars");
             h.step();
             ASSERT_TRUE(h.pose().ghost);
         }},
        {"a pending button",
         [](ClassicHarness& h) {
             const Vector2 c = h.button("pause")->global_rect().center();
             h.app->inject_mouse_motion(c);
             h.app->inject_mouse_button(c, true);
             h.app->inject_mouse_button(c, false);
             h.step();
             ASSERT_TRUE(h.game->busy());
         }},
        {"a transition",
         [](ClassicHarness& h) {
             h.game->perform("levels");
             h.step();
             ASSERT_TRUE(h.game->busy());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClassicHarness h;
        h.hooks.room = open_room();
        h.save_to_find().star_balance = 9;
        h.start();
        h.play_level(0);
        c.arrange(h);
        if (HasFatalFailure()) return;
        const int saves = h.saves();
        h.swipe_touch(UP);
        EXPECT_EQ(h.rules().moves, 0);
        EXPECT_EQ(h.saves(), saves);
    }
}

// During a move a swipe is not lost: it waits and plays when the move ends.
TEST(ClassicSwipe, ASwipeDuringAMoveIsQueued) {
    PlayHarness h(open_room());
    h.swipe_touch(UP);
    ASSERT_TRUE(h.game->busy());
    h.swipe_touch(DOWN);
    EXPECT_EQ(h.rules().moves, 1);
    ASSERT_TRUE(h.settle());
    EXPECT_EQ(h.rules().moves, 2);
}

TEST(ClassicSwipe, EachMoveIsRecordedBeforeItMoves) {
    PlayHarness h(open_room({3, 5}));
    const int saves = h.saves();
    h.swipe_touch(UP);
    // Not dead, not complete: the new state is the resume attempt, saved, before any frame of
    // motion has played.
    EXPECT_EQ(h.game->motion().phase(), vc::MotionPhase::ANTICIPATE);
    EXPECT_EQ(h.saves(), saves + 1);
    ASSERT_TRUE(h.game->save().attempt().has_value());
    EXPECT_EQ(h.game->save().attempt()->moves, 1);
    EXPECT_EQ(h.game->save().attempt()->anchor, h.rules().anchor);
    EXPECT_TRUE(h.read_save().first_successful_move);
    EXPECT_EQ(h.game->screen_state().hud_previous_moves, 0);
    EXPECT_LT(h.game->screen_state().hud_move_elapsed, 0.02);  // the readout rolls from the move on
    ASSERT_TRUE(h.settle());
    // A winning move has its clear recorded before its animation.
    h.play_level(0);
    h.swipe_touch(RIGHT);
    EXPECT_TRUE(h.progress().cleared(0, false));
    EXPECT_TRUE(h.game->result().completion_committed);
    EXPECT_FALSE(h.game->save().attempt().has_value());
    EXPECT_NE(h.game->motion().phase(), vc::MotionPhase::IDLE);
}

TEST(ClassicSwipe, ADeathDropsTheAttemptFirst) {
    LevelDefinition room = open_room({3, 5});
    room.sections[0].map[5][8] = '^';
    PlayHarness h(room);
    ASSERT_TRUE(h.game->save().attempt().has_value());
    h.swipe_touch(RIGHT);
    EXPECT_TRUE(h.rules().dead);
    EXPECT_FALSE(h.game->save().attempt().has_value());
    EXPECT_NE(h.game->motion().phase(), vc::MotionPhase::IDLE);
    ASSERT_TRUE(h.settle());
    EXPECT_EQ(h.modal(), vc::Modal::Dead);
    EXPECT_EQ(h.game->result().death_cause, "spike");
}

TEST(ClassicMotionLegs, OneLegPerSectionEntered) {
    vellomar::VellomarPuzzle p;
    ASSERT_TRUE(p.load_definition(squeeze_room()));
    ASSERT_TRUE(p.swipe(UP).changed);
    const vellomar::SwipeResult r = p.swipe(RIGHT);
    ASSERT_TRUE(r.complete);
    ASSERT_EQ(r.crossings.size(), 2u);
    const auto legs = vc::build_motion_legs(r, p.section, {150, 12});
    ASSERT_EQ(legs.size(), 3u);
    EXPECT_EQ(legs[0], (vc::MotionLeg{0, {28, 10}, {168, 10}}));
    EXPECT_EQ(legs[1], (vc::MotionLeg{1, {4, 12}, {12, 12}}));
    EXPECT_EQ(legs[2], (vc::MotionLeg{2, {4, 12}, {150, 12}}));
}

TEST(ClassicMotionLegs, WinsStopInsideTheSectionAgainstTheExit) {
    const IntVec units{160, 96};
    // Square body: half size 4, swell 1.14; hop 12 design units = 2 units at cell size 48.
    struct Case {
        IntVec direction;
        Vector2 final_anchor, want;
    };
    const Case cases[] = {
        {RIGHT, {164, 40}, {160 - 4.56, 40}},
        {LEFT, {-4, 40}, {4.56, 40}},
        {UP, {80, -4}, {80, 4.56 + 2}},
        {DOWN, {80, 100}, {80, 96 - 4.56}},
        // A far-off anchor is clamped into the section on the other axis too.
        {RIGHT, {164, -50}, {160 - 4.56, 4.56 + 2}},
    };
    for (const Case& c : cases) {
        const Vector2 at =
            vc::completion_staging_anchor(c.final_anchor, {8, 8}, c.direction, units, 2.0);
        EXPECT_NEAR(at.x, c.want.x, 1e-9);
        EXPECT_NEAR(at.y, c.want.y, 1e-9);
    }
}

TEST(ClassicMotionLegs, AWinAfterASqueezeIsStagedWithTheDrawnForm) {
    PlayHarness h(squeeze_room());
    h.swipe_touch(UP);
    ASSERT_TRUE(h.settle());
    EXPECT_EQ(h.rules().form, vellomar::FORM_FLAT);
    h.swipe_touch(RIGHT);
    ASSERT_TRUE(h.rules().complete);
    ASSERT_EQ(h.game->motion().legs().size(), 3u);
    // Drawn FLAT (16 x 4) until the end: staged 1.14 of its half width from the right edge,
    // where the squeezed SQUARE would have left it 3.44 units across the edge.
    const vc::MotionLeg& last = h.game->motion().legs().back();
    EXPECT_NEAR(last.to.x, 160 - 8 * 1.14, 1e-9);
    EXPECT_EQ(h.game->motion().look().size_u, Vector2(16, 4));
    ASSERT_TRUE(h.settle());
    EXPECT_EQ(h.modal(), vc::Modal::Win);
}

// ---- The four faults of the first version ---------------------------------------------------

TEST(ClassicFaults, ALockedHardLevelIsNeverStarted) {
    ClassicHarness h;
    h.save_to_find().hard_mode = true;  // Hard is always selectable, with nothing open in it yet
    h.start();
    ASSERT_TRUE(h.press("play"));
    EXPECT_EQ(h.screen(), vc::Screen::Play);
    EXPECT_FALSE(h.selection().hard_mode);
    EXPECT_FALSE(h.rules().hard_mode);
    EXPECT_EQ(h.selection().level, 0);
    // A level locked in Normal too gives way to the first unfinished one.
    h.restart([](ClassicHarness::SaveFile& f) {
        f.normal_cleared[0] = true;
        f.normal_best_moves[0] = 5;
    });
    h.play_level(7);
    EXPECT_EQ(h.selection().level, 1);
    EXPECT_EQ(h.rules().level_index, 1);
    // An open Hard level stays in Hard.
    h.restart([](ClassicHarness::SaveFile& f) { f.hard_mode = true; });
    h.play_level(0);
    EXPECT_TRUE(h.selection().hard_mode);
    EXPECT_TRUE(h.rules().hard_mode);
    EXPECT_EQ(h.selection().level, 0);
}

TEST(ClassicFaults, ArrowsMoveTheHeroWhileAButtonHasFocus) {
    PlayHarness h(open_room({3, 5}));
    auto* a = h.design_root()->add_child(std::make_unique<vp::Button>("a", "A"));
    auto* b = h.design_root()->add_child(std::make_unique<vp::Button>("b", "B"));
    a->set_rect({40, 40, 120, 60});
    b->set_rect({40, 140, 120, 60});
    a->set_focus_mode(vp::FocusMode::ALL);
    b->set_focus_mode(vp::FocusMode::ALL);
    int b_pressed = 0;
    b->pressed.connect([&] { ++b_pressed; });
    a->grab_focus();
    h.key(Key::UP);
    EXPECT_EQ(h.rules().moves, 1);
    EXPECT_TRUE(a->has_focus());  // the arrow did not move the focus
    ASSERT_TRUE(h.settle());
    h.key(Key::DOWN);
    ASSERT_TRUE(h.settle());
    h.key(Key::S);
    EXPECT_EQ(h.rules().moves, 2);  // against the floor already: refused by the engine
    // Tab, Enter and Space keep their roles.
    h.key(Key::TAB);
    EXPECT_TRUE(b->has_focus());
    h.key(Key::ENTER);
    EXPECT_EQ(b_pressed, 1);
    // Under a modal the arrows are the controls' again.
    h.act("pause");  // the rebuild for the modal takes the two buttons away
    auto* c = h.design_root()->add_child(std::make_unique<vp::Button>("c", "C"));
    c->set_rect({40, 40, 120, 60});
    c->set_focus_mode(vp::FocusMode::ALL);
    c->grab_focus();
    h.key(Key::DOWN);
    EXPECT_FALSE(c->has_focus());
    EXPECT_EQ(h.rules().moves, 2);
}

TEST(ClassicFaults, ALostTouchReleaseDoesNotLockTheFinger) {
    PlayHarness h(open_room({3, 5}));
    const Vector2 c = h.board_centre();
    // The release of this press never arrives.
    h.app->inject_touch(0, h.to_screen(c), true);
    h.step();
    // The same finger presses again elsewhere: tracking starts over from there.
    h.app->inject_touch(0, h.to_screen(c + Vector2{0, 100}), true);
    h.step();
    h.app->inject_touch(0, h.to_screen(c + Vector2{0, 100} + Vector2{-60, 0}), false);
    h.step();
    EXPECT_EQ(h.game->motion().direction(), LEFT);  // measured from the second press, not the first
    EXPECT_EQ(h.rules().moves, 1);
    ASSERT_TRUE(h.settle());
    // Sent away mid-swipe: pausing forgets the gesture, so its late release moves nothing.
    h.app->inject_touch(0, h.to_screen(c), true);
    h.step();
    h.app->notify_app_paused();
    h.app->notify_app_resumed();
    h.app->inject_touch(0, h.to_screen(c + Vector2{200, 0}), false);
    h.step();
    EXPECT_EQ(h.rules().moves, 1);
    // A close request does the same.
    h.app->inject_mouse_button(h.to_screen(c), true);
    h.step();
    h.app->auto_quit = false;
    h.app->request_close();
    h.app->inject_mouse_button(h.to_screen(c + Vector2{200, 0}), false);
    h.step();
    EXPECT_EQ(h.rules().moves, 1);
}

// ---- Starts behind the advert gate ----------------------------------------------------------

// A run on iOS with its adverts ready, on the play screen of a test room.
struct AdvertHarness : ClassicHarness {
    AdvertHarness() {
        hooks.room = open_room({3, 5});
        start();
        ios.ready_adverts(*this);
        step();
        // The first start of a run never shows an advert.
        EXPECT_TRUE(press("play"));
        settle();
    }
    bool advert_showing() const { return ios.advert_showing(); }
    // Restarts until one is held by an interstitial.
    void start_until_advert() {
        for (int i = 0; i < 6 && !advert_showing(); ++i) {
            game->perform("restart");
            step();
        }
        ASSERT_TRUE(advert_showing());
    }
    IosRun ios;
    std::shared_ptr<vellomar::SimulatedAdsBackend>& backend = ios.backend;
};

TEST(ClassicAdverts, AStartWaitsForTheInterstitial) {
    AdvertHarness h;
    ASSERT_EQ(h.screen(), vc::Screen::Play);  // the first start runs at once
    h.swipe_touch(UP);
    ASSERT_TRUE(h.settle());
    h.start_until_advert();
    // Held: the level has not restarted, and the advert does not block input.
    h.swipe_touch(DOWN);
    ASSERT_TRUE(h.settle());
    const int moves = h.rules().moves;
    EXPECT_GT(moves, 0);
    h.backend->interstitial_ads.back()->dismiss();
    EXPECT_EQ(h.rules().moves, 0);
    EXPECT_EQ(h.screen(), vc::Screen::Play);
}

TEST(ClassicAdverts, AHeldStartGivesWayToALaterOne) {
    AdvertHarness h;
    h.start_until_advert();
    // Another start happens while the advert shows (a transition's commit, a restored attempt).
    h.play_level(0);
    h.swipe_touch(UP);
    ASSERT_TRUE(h.settle());
    EXPECT_EQ(h.rules().moves, 1);
    h.backend->interstitial_ads.back()->dismiss();
    // The late continuation does not throw that attempt away.
    EXPECT_EQ(h.rules().moves, 1);
}

TEST(ClassicAdverts, ARestoredAttemptAlsoWinsOverAHeldStart) {
    AdvertHarness h;
    // Stored attempts restore onto the catalogue's own levels.
    h.use_room(std::nullopt);
    h.play_level(0);
    h.start_until_advert();
    // A move while the start is held is kept on disk; home and Play bring it back.
    h.swipe_touch(h.rules().solve_current().path.front());
    ASSERT_TRUE(h.settle());
    ASSERT_EQ(h.rules().moves, 1);
    h.act("home");
    h.act("play");
    ASSERT_EQ(h.screen(), vc::Screen::Play);
    EXPECT_EQ(h.rules().moves, 1);
    h.backend->interstitial_ads.back()->dismiss();
    EXPECT_EQ(h.rules().moves, 1);
}

}  // namespace
}  // namespace classic_test
