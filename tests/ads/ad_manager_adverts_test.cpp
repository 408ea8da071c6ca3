// Loading, retrying, pacing and showing adverts through the ad manager, and its shutdown.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ad_manager_fixture.h"

namespace vellomar::testing {
namespace {

using Strings = std::vector<std::string>;
using InterstitialPtr = std::shared_ptr<SimulatedAdsBackend::SimulatedInterstitialAd>;
using RewardedPtr = std::shared_ptr<SimulatedAdsBackend::SimulatedRewardedAd>;

// Drives the ad manager against a simulated backend whose load requests and adverts the tests
// answer by hand. SetUp starts the SDK, so a test begins with one interstitial load and three
// rewarded loads in flight, the latter in the order store_stars, route_hint, adventure_life. From
// there a test succeeds or fails loads, moves the clock with advance, and reports what happens to
// a shown advert. The callbacks built here append to the shared events list, so its contents and
// order tell what ran and when. The sizes of the backend's load lists tell whether the manager
// asked again.
class AdvertsTest : public AdManagerFixture {
  protected:
    void SetUp() override {
        AdManagerFixture::SetUp();
        start_sdk();
    }

    // Records the continuation's runs and the reward callbacks, in order.
    Strings events;
    // The name is copied into the callback, which may run long after this call returns. An entry
    // not yet in events means the manager is still holding the continuation back.
    std::function<void()> continuation(const std::string& name) {
        return [this, name] { events.push_back("start " + name); };
    }
    VellomarAdManager::EarnedCallback earned() {
        return [this](const RewardPurpose& p) { events.push_back("earned " + p); };
    }
    // The flag is whether the reward was earned, so "closed store_stars false" is a video that was
    // shut without one.
    VellomarAdManager::ClosedCallback closed() {
        return [this](const RewardPurpose& p, bool e) {
            events.push_back("closed " + p + (e ? " true" : " false"));
        };
    }

    // Two starts that only count, so the third is due.
    void count_two_starts() {
        // Empty continuations keep events untouched, so tests can compare the whole list
        // afterwards. The two starts stay below the count of three, so they show nothing even with
        // an interstitial loaded.
        manager->start_with_interstitial([] {});
        manager->start_with_interstitial([] {});
    }
};

TEST_F(AdvertsTest, FirstLoadsComeInOrder) {
    // The last four calls are compared because start-up makes its own calls before them. The three
    // rewarded loads share one sample unit, so this list fixes their number and place, not which
    // purpose each belongs to.
    EXPECT_EQ(Strings(backend->calls.end() - 4, backend->calls.end()),
              (Strings{"load_interstitial ca-app-pub-3940256099942544/4411468910",
                       "load_rewarded ca-app-pub-3940256099942544/1712485313",
                       "load_rewarded ca-app-pub-3940256099942544/1712485313",
                       "load_rewarded ca-app-pub-3940256099942544/1712485313"}));
    EXPECT_FALSE(manager->is_interstitial_ready());
    load_everything();
    EXPECT_TRUE(manager->is_interstitial_ready());
    for (const char* p : {"store_stars", "route_hint", "adventure_life"}) {
        EXPECT_TRUE(manager->is_rewarded_ready(p)) << p;
    }
    EXPECT_TRUE(manager->is_rewarded_ready());
    EXPECT_FALSE(manager->is_rewarded_ready("coins"));
}

// Fails the latest interstitial load over and over, checking the wait before each retry.
TEST_F(AdvertsTest, InterstitialRetriesWaitTenToSixtySecondsThenRest) {
    // The load from SetUp is the first, and each of the six failures here leads to one retry, so
    // seven loads exist when the loop ends.
    const double delays[] = {10, 20, 30, 40, 50, 60};
    for (double delay : delays) {
        const size_t before = backend->interstitial_loads.size();
        backend->interstitial_loads.back().fail();
        // Stopping 0.01 s before the delay and then going 0.01 s past it catches a retry that
        // comes early as well as one that comes late.
        advance(delay - 0.01);
        EXPECT_EQ(backend->interstitial_loads.size(), before) << delay;
        advance(0.02);
        EXPECT_EQ(backend->interstitial_loads.size(), before + 1) << delay;
    }
    // The seventh failure in a row sets no timer.
    backend->interstitial_loads.back().fail();
    advance(3600);
    EXPECT_EQ(backend->interstitial_loads.size(), 7u);

    // A room start asks again, without a timer after it fails.
    manager->start_with_interstitial(continuation("a"));
    ASSERT_EQ(backend->interstitial_loads.size(), 8u);
    backend->interstitial_loads.back().fail();
    advance(3600);
    EXPECT_EQ(backend->interstitial_loads.size(), 8u);
    manager->start_with_interstitial(continuation("b"));
    ASSERT_EQ(backend->interstitial_loads.size(), 9u);

    // A success sets the count back: the next failure waits 10 s again.
    backend->interstitial_loads.back().succeed();
    // Starts a and b found nothing loaded but were still counted, so c is the third and shows the
    // interstitial. Dismissing it asks for load number ten.
    manager->start_with_interstitial(continuation("c"));
    backend->interstitial_ads.back()->dismiss();
    ASSERT_EQ(backend->interstitial_loads.size(), 10u);
    backend->interstitial_loads.back().fail();
    advance(10);
    EXPECT_EQ(backend->interstitial_loads.size(), 11u);
}

TEST_F(AdvertsTest, EachPurposeRetriesOnItsOwn) {
    // route_hint (index 1) fails, the others load.
    backend->rewarded_loads[0].succeed();
    backend->rewarded_loads[2].succeed();
    const double delays[] = {10, 20, 30, 40, 50, 60};
    // Index of the route_hint load now in flight. A retry is appended to the list, so its index is
    // the size before the failure: 1, then 3, 4 and so on up to 8.
    size_t route_load = 1;
    for (double delay : delays) {
        const size_t before = backend->rewarded_loads.size();
        backend->rewarded_loads[route_load].fail();
        route_load = before;
        advance(delay - 0.01);
        EXPECT_EQ(backend->rewarded_loads.size(), before) << delay;
        advance(0.02);
        EXPECT_EQ(backend->rewarded_loads.size(), before + 1) << delay;
    }
    backend->rewarded_loads.back().fail();
    advance(3600);
    // Three first loads plus six retries make nine; the failure just before set no timer, so an
    // hour adds none.
    EXPECT_EQ(backend->rewarded_loads.size(), 9u);
    EXPECT_FALSE(manager->is_rewarded_ready("route_hint"));
    EXPECT_TRUE(manager->is_rewarded_ready("store_stars"));

    // Asking for the video refuses and loads one at once.
    EXPECT_FALSE(manager->show_rewarded("route_hint", earned(), closed()));
    ASSERT_EQ(backend->rewarded_loads.size(), 10u);
    backend->rewarded_loads.back().succeed();
    EXPECT_TRUE(manager->is_rewarded_ready("route_hint"));
    EXPECT_TRUE(events.empty());
}

TEST_F(AdvertsTest, RetriesOfDifferentKindsRunSideBySide) {
    backend->interstitial_loads.back().fail();
    backend->rewarded_loads[0].fail();
    // At 10 s both retries go out, making two interstitial loads and four rewarded ones. The
    // interstitial then fails again, so its next retry is due at 30 s, not at 20 s.
    advance(10);
    backend->interstitial_loads.back().fail();
    advance(10);
    // store_stars has waited its 10 s; the interstitial waits 20 s from its second failure.
    EXPECT_EQ(backend->interstitial_loads.size(), 2u);
    EXPECT_EQ(backend->rewarded_loads.size(), 4u);
    advance(10);
    EXPECT_EQ(backend->interstitial_loads.size(), 3u);
}

TEST_F(AdvertsTest, PrivacyChangeDuringALoadMakesItsResultStale) {
    backend->privacy_options = PrivacyOptionsRequirementStatus::REQUIRED;
    // store_stars loaded; interstitial and the other purposes still in flight.
    RewardedPtr old_store = backend->rewarded_loads[0].succeed();
    ASSERT_TRUE(manager->show_privacy_options());
    // The change takes effect when the form closes. Adverts already loaded are destroyed then,
    // since they were requested under the earlier choice.
    backend->privacy_form_shows.back().dismiss();
    EXPECT_TRUE(old_store->destroyed);
    EXPECT_FALSE(manager->is_rewarded_ready("store_stars"));
    // Only the purpose without a load in flight asks again now.
    ASSERT_EQ(backend->interstitial_loads.size(), 1u);
    ASSERT_EQ(backend->rewarded_loads.size(), 4u);

    // The late interstitial is never kept: it is destroyed and a new load starts at once.
    InterstitialPtr stale = backend->interstitial_loads[0].succeed();
    EXPECT_TRUE(stale->destroyed);
    EXPECT_FALSE(manager->is_interstitial_ready());
    ASSERT_EQ(backend->interstitial_loads.size(), 2u);
    // A stale failure retries at once, without a timer.
    backend->rewarded_loads[1].fail();
    ASSERT_EQ(backend->rewarded_loads.size(), 5u);
    RewardedPtr stale_life = backend->rewarded_loads[2].succeed();
    EXPECT_TRUE(stale_life->destroyed);
    ASSERT_EQ(backend->rewarded_loads.size(), 6u);

    // Everything kept now was asked for after the change.
    InterstitialPtr fresh = backend->interstitial_loads[1].succeed();
    // Loads 3, 4 and 5 are the ones that replaced store_stars, route_hint and adventure_life, in
    // the order in which each was asked for above.
    for (size_t i = 3; i < 6; ++i) {
        backend->rewarded_loads[i].succeed();
    }
    EXPECT_FALSE(fresh->destroyed);
    EXPECT_TRUE(manager->is_interstitial_ready());
    for (const char* p : {"store_stars", "route_hint", "adventure_life"}) {
        EXPECT_TRUE(manager->is_rewarded_ready(p)) << p;
    }
    // No retry timer was left behind.
    advance(120);
    EXPECT_EQ(backend->interstitial_loads.size(), 2u);
    EXPECT_EQ(backend->rewarded_loads.size(), 6u);
}

TEST_F(AdvertsTest, PrivacyChangeReplacesLoadedAdvertsAndResetsRetries) {
    backend->privacy_options = PrivacyOptionsRequirementStatus::REQUIRED;
    load_everything();
    manager->show_privacy_options();
    backend->privacy_form_shows.back().dismiss();
    // No replacement load has been answered yet, so both lists hold just the adverts from before
    // the change.
    for (const auto& ad : backend->interstitial_ads) {
        EXPECT_TRUE(ad->destroyed);
    }
    for (const auto& ad : backend->rewarded_ads) {
        EXPECT_TRUE(ad->destroyed);
    }
    EXPECT_EQ(backend->interstitial_loads.size(), 2u);
    EXPECT_EQ(backend->rewarded_loads.size(), 6u);

    // Retry counts start again from 10 s.
    backend->interstitial_loads.back().fail();
    advance(10);
    // This second failure in a row leaves a 20 s timer running when the form is opened. The change
    // must cancel it as well as reset the count.
    backend->interstitial_loads.back().fail();
    manager->show_privacy_options();
    backend->privacy_form_shows.back().dismiss();
    EXPECT_EQ(backend->interstitial_loads.size(), 4u);
    // The old timer would have fired by now and made a fifth load. The count stays at four because
    // the load started by the change is still in flight.
    advance(20);
    EXPECT_EQ(backend->interstitial_loads.size(), 4u);
    backend->interstitial_loads.back().fail();
    advance(10);
    EXPECT_EQ(backend->interstitial_loads.size(), 5u);
}

TEST_F(AdvertsTest, PrivacyChangeWithdrawingConsentLoadsNothing) {
    backend->privacy_options = PrivacyOptionsRequirementStatus::REQUIRED;
    load_everything();
    manager->show_privacy_options();
    // Consent is withdrawn while the form is open, so the manager finds the new status when the
    // form closes.
    backend->consent = ConsentStatus::REQUIRED;
    backend->privacy_form_shows.back().dismiss();
    EXPECT_FALSE(manager->is_interstitial_ready());
    EXPECT_FALSE(manager->is_rewarded_ready("store_stars"));
    EXPECT_EQ(backend->interstitial_loads.size(), 1u);
    EXPECT_EQ(backend->rewarded_loads.size(), 3u);
    // Room starts neither load nor show, and run at once.
    for (int i = 0; i < 4; ++i) {
        manager->start_with_interstitial(continuation(std::to_string(i)));
    }
    EXPECT_EQ(events.size(), 4u);
    EXPECT_EQ(backend->interstitial_loads.size(), 1u);

    // Consent given back: the next privacy change loads everything again.
    manager->show_privacy_options();
    backend->consent = ConsentStatus::OBTAINED;
    backend->privacy_form_shows.back().dismiss();
    EXPECT_EQ(backend->interstitial_loads.size(), 2u);
    EXPECT_EQ(backend->rewarded_loads.size(), 6u);
}

// One room start in the pacing table. The clock moves by seconds_later first, then loaded_before
// says whether an interstitial must be ready. Where it is true the test answers the pending load
// if needed; where it is false the test relies on that load being unanswered.
struct StartStep {
    double seconds_later;
    bool loaded_before;
    // "now": the continuation ran before the call returned; "shown": an interstitial is up.
    const char* outcome;
};

TEST_F(AdvertsTest, InterstitialPacingBeforeRoomStarts) {
    // clang-format off
    const StartStep steps[] = {
        {0, true, "now"},      // the first start never shows
        {1, true, "now"},      // nor the second
        {1, true, "shown"},    // the third does, at t = 2 s
        {1, true, "now"},
        {1, true, "now"},
        {1, true, "now"},      // due by count, 3 s after the last one
        {176, true, "now"},    // 179 s after it
        {1, true, "shown"},    // 180 s after it
        {0, false, "now"},
        {0, false, "now"},
        {200, false, "now"},   // due, but nothing loaded
        {100, true, "shown"},  // the next start with one loaded shows it
    };
    // clang-format on
    backend->interstitial_loads.back().succeed();
    int n = 0;
    for (const auto& step : steps) {
        ++n;
        SCOPED_TRACE("start " + std::to_string(n));
        advance(step.seconds_later);
        // An interstitial that was not shown stays loaded for later starts, so the latest load is
        // answered just when nothing is ready. Answering it again would deliver a second advert
        // for one request.
        if (step.loaded_before && !manager->is_interstitial_ready()) {
            backend->interstitial_loads.back().succeed();
        }
        // Guards the table itself: after a shown step the replacement load is in flight, which is
        // what makes the following rows start with nothing loaded.
        ASSERT_EQ(manager->is_interstitial_ready(), step.loaded_before);
        events.clear();
        manager->start_with_interstitial(continuation(std::to_string(n)));
        if (std::string(step.outcome) == "now") {
            EXPECT_EQ(events, (Strings{"start " + std::to_string(n)}));
        } else {
            // While the advert is up the room start is held back; it runs on dismissal, in the
            // same call.
            EXPECT_TRUE(events.empty());
            ASSERT_EQ(backend->interstitial_ads.back()->shows, 1);
            backend->interstitial_ads.back()->dismiss();
            EXPECT_EQ(events, (Strings{"start " + std::to_string(n)}));
            EXPECT_TRUE(backend->interstitial_ads.back()->destroyed);
        }
    }
}

TEST_F(AdvertsTest, ExplicitTimeOverridesTheClock) {
    backend->interstitial_loads.back().succeed();
    manager->start_with_interstitial(continuation("1"), 0);
    manager->start_with_interstitial(continuation("2"), 0);
    manager->start_with_interstitial(continuation("3"), 5);
    // The time given with the third start, in milliseconds, is recorded as soon as the advert is
    // shown, before it reports anything. A later failure to show still releases the continuation.
    EXPECT_EQ(manager->pacing.last_interstitial_msec, 5);
    backend->interstitial_ads.back()->fail_to_show();
    EXPECT_EQ(events, (Strings{"start 1", "start 2", "start 3"}));
}

TEST_F(AdvertsTest, ContinuationRunsExactlyOnceWhateverTheAdvertReports) {
    struct Case {
        const char* name;
        std::function<void(const InterstitialPtr&)> report;
    };
    const Case cases[] = {
        {"dismissed", [](const InterstitialPtr& ad) { ad->dismiss(); }},
        {"failed to show", [](const InterstitialPtr& ad) { ad->fail_to_show(); }},
        {"dismissed twice",
         [](const InterstitialPtr& ad) {
             ad->dismiss();
             ad->dismiss();
         }},
        {"failed, then dismissed",
         [](const InterstitialPtr& ad) {
             ad->fail_to_show();
             ad->dismiss();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        // The clock does not move between cases, so without fresh pacing the 180 s cooldown from
        // the previous case would keep the next interstitial from showing.
        manager->pacing = VellomarAdPacing{};
        if (!manager->is_interstitial_ready()) {
            backend->interstitial_loads.back().succeed();
        }
        count_two_starts();
        const size_t loads = backend->interstitial_loads.size();
        manager->start_with_interstitial(continuation("due"));
        EXPECT_TRUE(events.empty());
        // The shared pointer keeps the advert alive after the manager lets go of it, so a case can
        // report on it a second time.
        InterstitialPtr ad = backend->interstitial_ads.back();
        c.report(ad);
        EXPECT_EQ(events, (Strings{"start due"}));
        EXPECT_TRUE(ad->destroyed);
        // The next interstitial is asked for once.
        EXPECT_EQ(backend->interstitial_loads.size(), loads + 1);
    }
}

TEST_F(AdvertsTest, LateReportOfAnEarlierInterstitialLeavesTheCurrentOneAlone) {
    backend->interstitial_loads.back().succeed();
    count_two_starts();
    manager->start_with_interstitial(continuation("first"));
    InterstitialPtr first = backend->interstitial_ads.back();
    first->dismiss();
    backend->interstitial_loads.back().succeed();
    // Ten minutes puts the next start well past the 180 s cooldown, so the second interstitial is
    // due as soon as the count reaches three.
    advance(600);
    count_two_starts();
    manager->start_with_interstitial(continuation("second"));
    InterstitialPtr second = backend->interstitial_ads.back();
    ASSERT_NE(first, second);
    // These reports arrive while the second advert is on screen. They must neither run its
    // continuation nor destroy it, so the manager has to tell which advert a report came from.
    first->dismiss();
    first->fail_to_show();
    EXPECT_EQ(events, (Strings{"start first"}));
    EXPECT_FALSE(second->destroyed);
    second->dismiss();
    EXPECT_EQ(events, (Strings{"start first", "start second"}));
}

TEST_F(AdvertsTest, NoSecondInterstitialWhileOneIsOnScreen) {
    backend->interstitial_loads.back().succeed();
    count_two_starts();
    manager->start_with_interstitial(continuation("shown"));
    // A privacy change while the advert is up loads a new one behind it.
    backend->privacy_options = PrivacyOptionsRequirementStatus::REQUIRED;
    manager->show_privacy_options();
    backend->privacy_form_shows.back().dismiss();
    backend->interstitial_loads.back().succeed();
    ASSERT_TRUE(manager->is_interstitial_ready());
    advance(600);
    count_two_starts();
    // This start is due by count and by time, and an interstitial is loaded, so the advert on
    // screen is the one thing that stops it. Its continuation runs immediately instead of waiting.
    manager->start_with_interstitial(continuation("third"));
    EXPECT_EQ(events, (Strings{"start third"}));
    // The privacy change replaced the loaded adverts but left the shown one's continuation in
    // place, so dismissing it still starts its room.
    backend->interstitial_ads[0]->dismiss();
    EXPECT_EQ(events, (Strings{"start third", "start shown"}));
}

// reports plays back what the advert signals after it is shown, and expected is the full list of
// callbacks that may result, in order.
struct RewardCase {
    const char* name;
    std::function<void(const RewardedPtr&)> reports;
    Strings expected;
};

TEST_F(AdvertsTest, RewardedEarnAndCloseOrders) {
    // Closing settles the outcome: a reward after it is ignored, and a reward before it stands
    // even if the advert then reports a failure to show. Repeated signals call nothing more.
    const RewardCase cases[] = {
        {"earned, dismissed",
         [](const RewardedPtr& ad) {
             ad->earn();
             ad->dismiss();
         },
         {"earned store_stars", "closed store_stars true"}},
        {"dismissed before the reward, then a late reward",
         [](const RewardedPtr& ad) {
             ad->dismiss();
             ad->earn();
         },
         {"closed store_stars false"}},
        {"earned twice, dismissed twice",
         [](const RewardedPtr& ad) {
             ad->earn();
             ad->earn();
             ad->dismiss();
             ad->dismiss();
         },
         {"earned store_stars", "closed store_stars true"}},
        {"failed to show",
         [](const RewardedPtr& ad) { ad->fail_to_show(); },
         {"closed store_stars false"}},
        {"earned, then failed to show, then dismissed",
         [](const RewardedPtr& ad) {
             ad->earn();
             ad->fail_to_show();
             ad->dismiss();
         },
         {"earned store_stars", "closed store_stars true"}},
    };
    // The first store_stars load is the first rewarded one; later ones follow each close.
    size_t store_load = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        backend->rewarded_loads[store_load].succeed();
        // The next store_stars load is appended when this video closes, so its index is the
        // current size. The cases therefore use loads 0, 3, 4, 5 and 6.
        store_load = backend->rewarded_loads.size();
        const size_t loads = backend->rewarded_loads.size();
        ASSERT_TRUE(manager->show_rewarded("store_stars", earned(), closed()));
        RewardedPtr ad = backend->rewarded_ads.back();
        EXPECT_EQ(ad->shows, 1);
        c.reports(ad);
        EXPECT_EQ(events, c.expected);
        EXPECT_TRUE(ad->destroyed);
        // The next video of that purpose is asked for once it closes.
        EXPECT_EQ(backend->rewarded_loads.size(), loads + 1);
    }
}

TEST_F(AdvertsTest, StaleRewardSerialsTouchNothing) {
    load_everything();
    ASSERT_TRUE(manager->show_rewarded("route_hint", earned(), closed()));
    // Index 1 is route_hint, the second purpose in load order.
    RewardedPtr first = backend->rewarded_ads[1];
    first->dismiss();
    backend->rewarded_loads.back().succeed();
    ASSERT_TRUE(manager->show_rewarded("route_hint", earned(), closed()));
    RewardedPtr second = backend->rewarded_ads.back();
    ASSERT_NE(first, second);
    // The first video reports again while the second one, of the same purpose, is on screen.
    // Matching on the purpose alone would credit the second video with this reward, or close it
    // early.
    first->earn();
    first->dismiss();
    EXPECT_EQ(events, (Strings{"closed route_hint false"}));
    EXPECT_FALSE(second->destroyed);
    second->earn();
    second->dismiss();
    EXPECT_EQ(events,
              (Strings{"closed route_hint false", "earned route_hint", "closed route_hint true"}));
}

TEST_F(AdvertsTest, OneRewardedVideoAtATime) {
    load_everything();
    ASSERT_TRUE(manager->show_rewarded("store_stars", earned(), closed()));
    for (const char* p : {"store_stars", "route_hint", "adventure_life"}) {
        // The other two purposes are still loaded, but readiness also depends on no video being on
        // screen, so it agrees with what show_rewarded would answer.
        EXPECT_FALSE(manager->is_rewarded_ready(p)) << p;
        EXPECT_FALSE(manager->show_rewarded(p, earned(), closed())) << p;
    }
    backend->rewarded_ads[0]->dismiss();
    // route_hint is ready again without a new load, so the refusals above did not use up its
    // advert.
    EXPECT_TRUE(manager->is_rewarded_ready("route_hint"));
    EXPECT_EQ(events, (Strings{"closed store_stars false"}));
}

TEST_F(AdvertsTest, RefusalsCallNothing) {
    load_everything();
    // The advert is loaded, so the null earned callback is what causes the refusal: without it a
    // reward could not be delivered.
    EXPECT_FALSE(manager->show_rewarded("store_stars", nullptr, closed()));
    EXPECT_FALSE(manager->show_rewarded("coins", earned(), closed()));
    EXPECT_FALSE(manager->show_rewarded("", earned(), closed()));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(backend->rewarded_ads[0]->shows, 0);
    // Refusing for a purpose that is loaded asks for no new load.
    EXPECT_EQ(backend->rewarded_loads.size(), 3u);
    // on_closed may be left out.
    ASSERT_TRUE(manager->show_rewarded("adventure_life", earned()));
    backend->rewarded_ads[2]->earn();
    backend->rewarded_ads[2]->dismiss();
    EXPECT_EQ(events, (Strings{"earned adventure_life"}));
}

TEST_F(AdvertsTest, ClosedCallbackMayStartTheNextVideo) {
    load_everything();
    bool second_shown = false;
    ASSERT_TRUE(manager->show_rewarded("store_stars", earned(), [&](const RewardPurpose&, bool) {
        // This runs inside the dismissal of the first video. It can succeed only if the manager
        // has already stopped treating that video as on screen before it calls back.
        second_shown = manager->show_rewarded("route_hint", earned(), closed());
    }));
    backend->rewarded_ads[0]->dismiss();
    EXPECT_TRUE(second_shown);
    backend->rewarded_ads[1]->earn();
    backend->rewarded_ads[1]->dismiss();
    EXPECT_EQ(events, (Strings{"earned route_hint", "closed route_hint true"}));
}

TEST_F(AdvertsTest, EarnedVideoRestartsTheInterstitialCooldown) {
    load_everything();
    count_two_starts();
    advance(60);
    ASSERT_TRUE(manager->show_rewarded("route_hint", earned(), closed()));
    backend->rewarded_ads[1]->earn();
    backend->rewarded_ads[1]->dismiss();
    events.clear();
    // No interstitial has been shown yet, so the earned video is the sole source of the cooldown.
    // It was earned at 60 s; this start comes at 239.5 s, due by count but half a second early,
    // and the next at 240 s shows.
    advance(179.5);
    manager->start_with_interstitial(continuation("skipped"));
    EXPECT_EQ(events, (Strings{"start skipped"}));
    advance(0.5);
    manager->start_with_interstitial(continuation("shown"));
    EXPECT_EQ(events, (Strings{"start skipped"}));
    EXPECT_EQ(backend->interstitial_ads[0]->shows, 1);

    // A video closed without the reward restarts nothing.
    backend->interstitial_ads[0]->dismiss();
    backend->interstitial_loads.back().succeed();
    backend->rewarded_loads.back().succeed();
    advance(600);
    count_two_starts();
    ASSERT_TRUE(manager->show_rewarded("route_hint", earned(), closed()));
    backend->rewarded_ads.back()->dismiss();
    events.clear();
    manager->start_with_interstitial(continuation("after unearned"));
    // The empty list means the continuation is waiting behind an interstitial. Had the unearned
    // video restarted the cooldown, the start would have run immediately.
    EXPECT_TRUE(events.empty());
}

TEST_F(AdvertsTest, ShutdownWithAnInterstitialOnScreen) {
    load_everything();
    count_two_starts();
    manager->start_with_interstitial(continuation("waiting"));
    manager->shutdown();
    // A second shutdown must be harmless.
    manager->shutdown();
    // After shutdown the held room start is dropped, not run late, and the dismissal does not ask
    // for another interstitial.
    backend->interstitial_ads[0]->dismiss();
    EXPECT_TRUE(events.empty());
    for (const auto& ad : backend->interstitial_ads) {
        EXPECT_TRUE(ad->destroyed);
    }
    for (const auto& ad : backend->rewarded_ads) {
        EXPECT_TRUE(ad->destroyed);
    }
    EXPECT_FALSE(manager->is_interstitial_ready());
    EXPECT_FALSE(manager->is_rewarded_ready());
    EXPECT_EQ(backend->interstitial_loads.size(), 1u);
}

TEST_F(AdvertsTest, ShutdownWithARewardedVideoOnScreenAndLoadsInFlight) {
    backend->rewarded_loads[0].succeed();
    // Leaves a 10 s retry timer pending. Shutdown then meets a video on screen, two rewarded loads
    // in flight and a timer together.
    backend->interstitial_loads[0].fail();
    ASSERT_TRUE(manager->show_rewarded("store_stars", earned(), closed()));
    manager->shutdown();
    backend->rewarded_ads[0]->earn();
    backend->rewarded_ads[0]->dismiss();
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(backend->rewarded_ads[0]->destroyed);

    // Loads answering after shutdown hand their adverts straight back; timers never fire.
    RewardedPtr late = backend->rewarded_loads[1].succeed();
    EXPECT_TRUE(late->destroyed);
    backend->rewarded_loads[2].fail();
    advance(3600);
    EXPECT_EQ(backend->interstitial_loads.size(), 1u);
    EXPECT_EQ(backend->rewarded_loads.size(), 3u);
    // Before shutdown a refusal for an unloaded purpose asks for a load; afterwards it must not,
    // so the count stays at three.
    EXPECT_FALSE(manager->show_rewarded("route_hint", earned(), closed()));
    EXPECT_EQ(backend->rewarded_loads.size(), 3u);

    // A room start after shutdown still runs, at once.
    manager->start_with_interstitial(continuation("after"));
    EXPECT_EQ(events, (Strings{"start after"}));
}

TEST_F(AdvertsTest, FreedManagerIgnoresEveryLateCallback) {
    backend->rewarded_loads[0].succeed();
    ASSERT_TRUE(manager->show_rewarded("store_stars", earned(), closed()));
    // Out of the tree and freed.
    root->remove_child(manager).reset();
    manager = nullptr;
    // None of these may reach the freed manager; adverts loaded now go straight back.
    InterstitialPtr late = backend->interstitial_loads[0].succeed();
    EXPECT_TRUE(late->destroyed);
    // A failure normally sets a retry timer. With the manager gone it must set none, which the
    // hour at the end of the test would reveal.
    backend->rewarded_loads[1].fail();
    backend->rewarded_ads[0]->earn();
    backend->rewarded_ads[0]->dismiss();
    backend->consent_updates[0].succeed();
    backend->initializations[0].complete();
    advance(3600);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(backend->rewarded_ads[0]->destroyed);
}

TEST_F(AdvertsTest, ContinuationMayShutTheManagerDown) {
    backend->interstitial_loads.back().succeed();
    count_two_starts();
    manager->start_with_interstitial([this] {
        events.push_back("start due");
        // Shuts down from within the manager's own handling of the dismissal. The manager has to
        // check for this after the continuation returns, because the next step would be to load
        // another interstitial; the load count of one shows that it does not.
        manager->shutdown();
    });
    backend->interstitial_ads[0]->dismiss();
    EXPECT_EQ(events, (Strings{"start due"}));
    EXPECT_EQ(backend->interstitial_loads.size(), 1u);
}

}  // namespace
}  // namespace vellomar::testing
