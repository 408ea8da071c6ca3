// Shape Shift, Route Hint and the rewarded videos through the real front-end on the headless App.
#include <gtest/gtest.h>

#include "tests/frontends/classic/classic_harness.h"

namespace classic_test {
namespace {

void play_level(ClassicHarness& h, int level) {
    h.game->_start_level(level);
    ASSERT_TRUE(h.settle());
}

void run(ClassicHarness& h, const std::string& action) {
    h.game->_on_action(action);
    h.settle();
}

int first_available_option(ClassicHarness& h) {
    for (int i = 0; i < 5; ++i)
        if (h.game->_shape_query(vc::RUNG_FORMS[i]).available) return i;
    return -1;
}

// Steps until the route preview is over (or the frame budget runs out).
bool finish_preview(ClassicHarness& h, int max_frames = 2400) {
    for (int i = 0; i < max_frames && h.game->hint_preview_active; ++i) h.step();
    return !h.game->hint_preview_active;
}

TEST(ClassicShapeShift, OneStateCostsAtMostFiveSearchesHoweverOftenItRebuilds) {
    ClassicHarness h;
    h.start();
    play_level(h, 0);
    h.game->star_balance = 5;
    h.game->shape_query_searches = 0;
    run(h, "shape_shift");
    ASSERT_EQ(h.game->modal, "shape");
    const int option = first_available_option(h);
    ASSERT_GE(option, 0);
    for (int i = 0; i < 5; ++i) run(h, "shape_select_" + std::to_string(i));
    run(h, "shape_select_" + std::to_string(option));
    for (int i = 0; i < 4; ++i) h.game->_rebuild_ui();
    EXPECT_LE(h.game->shape_query_searches, 5);
    const int after_first_state = h.game->shape_query_searches;
    h.game->_rebuild_ui();
    EXPECT_EQ(h.game->shape_query_searches, after_first_state) << "a repeated rebuild searched";

    // Without the cache the same rebuilds search again every time.
    h.game->shape_query_cache_enabled = false;
    h.game->_rebuild_ui();
    EXPECT_GT(h.game->shape_query_searches, after_first_state);
    h.game->shape_query_cache_enabled = true;

    // A confirmed shift costs three stars and one move, and the new state is asked afresh.
    const int moves = h.game->puzzle->moves;
    const int form = h.game->shape_candidate_form;
    run(h, "shape_confirm");
    EXPECT_EQ(h.game->modal, "");
    EXPECT_EQ(h.game->star_balance, 2);
    EXPECT_EQ(h.game->puzzle->moves, moves + 1);
    EXPECT_EQ(h.game->puzzle->form, form);
    EXPECT_EQ(h.game->shape_shift_used[size_t(h.game->puzzle->section)], 1);
    EXPECT_EQ(h.game->_shape_query(form).reason, "current");

    // A second try in the same section is refused with a notice.
    run(h, "shape_shift");
    EXPECT_EQ(h.game->modal, "");
    EXPECT_EQ(h.game->play_notice_title, "USED");
    EXPECT_EQ(h.game->play_notice_text, "Restart.\nNo stars return.");
}

TEST(ClassicShapeShift, RefusalsByState) {
    struct Case {
        const char* name;
        bool hard;
        int stars;
        const char* notice;  // the notice opening gives, or empty for the modal
    };
    const Case cases[] = {
        {"two stars look free", false, 2, ""},
        {"three stars", false, 3, ""},
        {"hard", true, 9, "NORMAL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClassicHarness h;
        h.start();
        h.game->normal_cleared.assign(h.game->normal_cleared.size(), true);
        h.game->hard_mode = c.hard;
        play_level(h, 0);
        if (c.hard && !h.game->hard_mode) continue;  // Hard locked here: nothing to check
        h.game->star_balance = c.stars;
        run(h, "shape_shift");
        if (*c.notice) {
            EXPECT_EQ(h.game->modal, "");
            EXPECT_EQ(h.game->play_notice_title, c.notice);
            continue;
        }
        ASSERT_EQ(h.game->modal, "shape");
        // The current form is never available.
        const int current = h.game->puzzle->form;
        EXPECT_EQ(h.game->_shape_query(current).reason, "current");
        run(h, "shape_select_" + std::to_string(current + 2));
        EXPECT_EQ(h.game->shape_feedback_text, h.game->_shape_unavailable_copy("current"));
        const int option = first_available_option(h);
        ASSERT_GE(option, 0);
        run(h, "shape_select_" + std::to_string(option));
        EXPECT_EQ(h.game->shape_candidate_form, vc::RUNG_FORMS[option]);
        EXPECT_EQ(h.game->_shape_shift_can_confirm(h.game->shape_candidate_form), c.stars >= 3);
        const int moves = h.game->puzzle->moves;
        run(h, "shape_confirm");
        EXPECT_EQ(h.game->puzzle->moves, moves + (c.stars >= 3 ? 1 : 0));
        EXPECT_EQ(h.game->star_balance, c.stars >= 3 ? c.stars - 3 : c.stars);
    }
}

TEST(ClassicRouteHint, StarsBuyTwoPassesWithVeilsThenUsed) {
    ClassicHarness h;
    h.start();
    play_level(h, 0);
    h.game->star_balance = 10;
    run(h, "hint");
    ASSERT_EQ(h.game->modal, "hint");
    const vellomar::PuzzleSnapshot before = h.game->puzzle->snapshot();
    h.game->_on_action("hint_stars");
    EXPECT_EQ(h.game->star_balance, 1);
    ASSERT_TRUE(h.game->hint_preview_active);
    EXPECT_EQ(h.game->hint_preview_label, "ROUTE\n1 OF 2");
    EXPECT_EQ(h.game->modal, "");
    // Pass 1, then the veil, then pass 2.
    bool saw_veil = false, saw_pass_two = false;
    for (int i = 0; i < 2400 && h.game->hint_preview_active; ++i) {
        h.step();
        saw_veil |= h.game->hint_reset_stage != 0;
        saw_pass_two |= h.game->hint_preview_label == "ROUTE\n2 OF 2";
        EXPECT_EQ(h.game->puzzle->snapshot(), before) << "the real body moved";
    }
    EXPECT_FALSE(h.game->hint_preview_active);
    EXPECT_TRUE(saw_veil);
    EXPECT_TRUE(saw_pass_two);
    EXPECT_EQ(h.game->_hint_state_here(), 0);
    run(h, "hint");
    EXPECT_EQ(h.game->play_notice_title, "USED");
    // A restart makes it buyable again at full price.
    run(h, "restart");
    h.settle();
    EXPECT_EQ(h.game->_hint_state_here(), vc::HINT_UNBOUGHT);
}

TEST(ClassicRouteHint, PauseInPassTwoReplaysPassTwo) {
    ClassicHarness h;
    h.start();
    play_level(h, 0);
    h.game->star_balance = 9;
    run(h, "hint");
    h.game->_on_action("hint_stars");
    for (int i = 0; i < 2400 && h.game->hint_preview_label != "ROUTE\n2 OF 2"; ++i) h.step();
    ASSERT_EQ(h.game->hint_preview_label, "ROUTE\n2 OF 2");
    h.step(3);
    h.game->notification(vp::Notification::APP_PAUSED);
    EXPECT_TRUE(h.game->hint_restart_pending);
    EXPECT_EQ(h.game->motion_phase, vc::MotionPhase::IDLE);
    h.game->notification(vp::Notification::APP_RESUMED);
    EXPECT_FALSE(h.game->hint_restart_pending);
    EXPECT_EQ(h.game->hint_preview_label, "ROUTE\n2 OF 2");
    EXPECT_EQ(h.game->hint_preview_step_index, 0);
    EXPECT_TRUE(finish_preview(h));
    EXPECT_EQ(h.game->_hint_state_here(), 0);
}

TEST(ClassicRouteHint, HintVideoPaths) {
    struct Case {
        const char* name;
        std::function<void(IosRun&, ClassicHarness&,
                           std::shared_ptr<vellomar::SimulatedAdsBackend::SimulatedRewardedAd>)>
            play;
        int state_after;      // hint state here once the video is over
        const char* message;  // what the open offer says, or empty
    };
    using Ad = std::shared_ptr<vellomar::SimulatedAdsBackend::SimulatedRewardedAd>;
    const Case cases[] = {
        {"earned then closed",
         [](IosRun&, ClassicHarness&, Ad ad) {
             ad->earn();
             ad->dismiss();
         },
         -2, ""},
        {"closed unearned", [](IosRun&, ClassicHarness&, Ad ad) { ad->dismiss(); }, -1,
         "No hint awarded. The video was not completed."},
        {"fails to show", [](IosRun&, ClassicHarness&, Ad ad) { ad->fail_to_show(); }, -1,
         "No hint awarded. The video was not completed."},
        {"room changed during the video",
         [](IosRun&, ClassicHarness& h, Ad ad) {
             h.game->puzzle->moves += 1;  // the attempt is no longer the one the video was for
             ad->earn();
             h.game->puzzle->moves -= 1;
         },
         -1, "No hint awarded. The room changed during the video."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IosRun ios;
        ClassicHarness h;
        ios.start_with_videos(h);
        play_level(h, 0);
        h.game->star_balance = 0;
        run(h, "hint");
        ASSERT_EQ(h.game->modal, "hint");
        const size_t ads = ios.backend->rewarded_ads.size();
        h.game->_on_action("hint_ad");
        h.step();
        Ad shown;
        for (auto& ad : ios.backend->rewarded_ads)
            if (ad->shows > 0) shown = ad;
        ASSERT_TRUE(shown) << ads;
        // A second press while the video runs is ignored and keeps the video's snapshot.
        h.game->_on_action("hint_ad");
        EXPECT_TRUE(h.game->hint_purchase_snapshot.has_value());
        c.play(ios, h, shown);
        h.step(2);
        if (c.state_after == -2) {
            EXPECT_TRUE(h.game->hint_preview_active);
            EXPECT_GT(h.game->hint_ad_earned_unix, 0);
            EXPECT_TRUE(finish_preview(h));
            // The hourly cooldown shows on the offer after a restart.
            run(h, "restart");
            h.settle();
            run(h, "hint");
            EXPECT_EQ(h.game->hint_offer_caption.rfind("Video in ", 0), 0u);
        } else {
            EXPECT_FALSE(h.game->hint_preview_active);
            EXPECT_EQ(h.game->_hint_state_here(), c.state_after);
            EXPECT_EQ(h.game->hint_ad_earned_unix, 0);
            if (*c.message) {
                EXPECT_EQ(h.game->hint_offer_message, c.message);
                EXPECT_NE(h.game->play_modal_text.find(c.message), std::string::npos);
            }
        }
    }
}

TEST(ClassicRouteHint, NoAdManagerSaysSoOnTheOffer) {
    ClassicHarness h;
    h.start();
    play_level(h, 0);
    run(h, "hint");
    h.game->_on_action("hint_ad");
    EXPECT_EQ(h.game->modal, "hint");
    EXPECT_EQ(h.game->hint_offer_message, "Video is not available right now.");
    EXPECT_NE(h.game->play_modal_text.find("Video is not available right now."), std::string::npos);
}

TEST(ClassicRouteHint, HardLimitMetExactlyIsAllowedAndPassedIsRefused) {
    ClassicHarness h;
    h.start();
    h.game->normal_cleared.assign(h.game->normal_cleared.size(), true);
    h.game->hard_mode = true;
    play_level(h, 0);
    ASSERT_TRUE(h.game->hard_mode);
    const int remaining = h.game->puzzle->hint_route().remaining_moves;
    ASSERT_GT(remaining, 0);
    h.game->puzzle->moves = h.game->puzzle->hard_limit() - remaining;
    EXPECT_TRUE(h.game->_prepare_route_hint());
    h.game->puzzle->moves += 1;
    EXPECT_FALSE(h.game->_prepare_route_hint());
    EXPECT_EQ(h.game->hint_helper_text, "The target is out of reach. Restart and try again.");
    run(h, "hint");
    EXPECT_EQ(h.game->modal, "");
    EXPECT_EQ(h.game->play_notice_title, "NO HINT");
    EXPECT_EQ(h.game->play_notice_text, "The target is out of reach. Restart and try again.");
}

TEST(ClassicStore, VideoEarnedClosedUnearnedAndLateAfterLeaving) {
    using Ad = std::shared_ptr<vellomar::SimulatedAdsBackend::SimulatedRewardedAd>;
    IosRun ios;
    auto h = std::make_unique<ClassicHarness>();
    ios.start_with_videos(*h);
    h->game->_begin_screen_transition("store");
    ASSERT_TRUE(h->settle());
    h->game->_refresh_store_copy();
    EXPECT_EQ(h->game->store_status_text, "Video ready");
    auto shown_ad = [&]() -> Ad {
        Ad shown;
        for (auto& ad : ios.backend->rewarded_ads)
            if (ad->shows > 0 && !ad->destroyed) shown = ad;
        return shown;
    };
    // Closed before the reward: nothing granted, and the store says why.
    h->game->_on_action("store_watch");
    h->step();
    Ad ad = shown_ad();
    ASSERT_TRUE(ad);
    ad->dismiss();
    h->step(2);
    EXPECT_EQ(h->game->star_balance, 0);
    EXPECT_EQ(h->game->store_status_text, "No stars awarded. The video was not completed.");
    EXPECT_EQ(h->game->store_ad_earned_unix, 0);
    // Earned: four stars, and the six-hour cooldown starts.
    for (auto& load : ios.backend->rewarded_loads) load.succeed();
    h->step_seconds(1.1);
    h->game->_on_action("store_watch");
    h->step();
    ad = shown_ad();
    ASSERT_TRUE(ad);
    ad->earn();
    ad->dismiss();
    h->step(2);
    EXPECT_EQ(h->game->star_balance, 4);
    EXPECT_GT(h->game->store_ad_earned_unix, 0);
    h->step_seconds(1.1);
    EXPECT_EQ(h->game->store_status_text, "Available again in 6h 00m");

    // A video whose front-end has gone credits nothing and does not crash.
    for (auto& load : ios.backend->rewarded_loads) load.succeed();
    h->game->store_ad_earned_unix = 0;
    h->game->_on_action("store_watch");
    h->step();
    ad = shown_ad();
    ASSERT_TRUE(ad);
    h.reset();
    ad->earn();
    ad->dismiss();
}

TEST(ClassicRouteHint, PicturesOfTheOfferWithAMessageAndAPreviewPass) {
    ClassicHarness h;
    h.start();
    play_level(h, 0);
    run(h, "hint");
    h.game->_on_action("hint_ad");
    h.settle();
    h.screenshot("aids_hint_offer_message");
    h.game->star_balance = 9;
    h.game->_on_action("hint_stars");
    h.step(8);
    ASSERT_TRUE(h.game->hint_preview_active);
    h.screenshot("aids_hint_preview_pass1");
}

// The open offer's video button counts down and comes back on its own once the hour is over.
TEST(ClassicRouteHint, OpenOfferRefreshesItsVideoButtonOnceASecond) {
    auto clock = std::make_shared<vp::ManualClock>(1'800'000'000.0);
    vp::system_services().set_clock(clock);
    struct Restore {
        ~Restore() { vp::system_services().set_clock(std::make_shared<vp::SystemClock>()); }
    } restore;
    ClassicHarness h;
    h.start();
    play_level(h, 0);
    h.game->hint_ad_earned_unix = vp::system_services().unix_seconds() - 3600 + 61;
    run(h, "hint");
    ASSERT_EQ(h.game->modal, "hint");
    auto* video = dynamic_cast<vc::MountedButton*>(h.button("hint_ad"));
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->caption->text(), "Video in 2m");
    EXPECT_TRUE(video->is_disabled());
    clock->advance(30);
    h.step_seconds(1.1);
    video = dynamic_cast<vc::MountedButton*>(h.button("hint_ad"));
    EXPECT_EQ(video->caption->text(), "Video in 1m");
    clock->advance(31);
    h.step_seconds(1.1);
    video = dynamic_cast<vc::MountedButton*>(h.button("hint_ad"));
    EXPECT_EQ(video->caption->text(), "Watch video");
    EXPECT_FALSE(video->is_disabled());
}

// A level start forgets the video of the attempt it ended, so the new attempt may ask again.
TEST(ClassicRouteHint, LevelStartReleasesAHintVideoStillInFlight) {
    IosRun ios;
    ClassicHarness h;
    ios.start_with_videos(h);
    play_level(h, 0);
    run(h, "hint");
    h.game->_on_action("hint_ad");
    h.step();
    ASSERT_TRUE(h.game->hint_video_in_flight);
    play_level(h, 0);
    EXPECT_FALSE(h.game->hint_video_in_flight);
    run(h, "hint");
    h.game->_on_action("hint_ad");
    // The old video still holds the advert, so this one is refused and says so, instead of
    // being ignored as a second press.
    EXPECT_EQ(h.game->hint_offer_message, "Video is loading. Try again soon.");
}

TEST(ClassicRouteHint, CooldownTexts) {
    const std::pair<int64_t, const char*> rows[] = {
        {6 * 3600, "6h 00m"}, {6 * 3600 - 1, "6h 00m"}, {3601, "1h 01m"},
        {3599, "1h 00m"},     {59 * 60, "59m"},         {61, "2m"},
    };
    for (const auto& [seconds, text] : rows)
        EXPECT_EQ(vc::VellomarGame::_cooldown_text(seconds), text);
}

}  // namespace
}  // namespace classic_test
