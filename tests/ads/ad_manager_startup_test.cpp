// The ad manager's start-up: consent paths crossed with tracking answers, re-asks, privacy options.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ad_manager_fixture.h"

namespace vellomar::testing {
namespace {

using Strings = std::vector<std::string>;

// One scripted way through consent gathering, with what the manager must show for it. The script
// calls initialize and plays the back-end's answers up to the tracking question, which the test
// itself then answers.
struct ConsentPath {
    const char* name;
    // Takes both objects as arguments and captures nothing, so one row can be replayed against a
    // fresh back-end and manager for each tracking answer.
    std::function<void(SimulatedAdsBackend&, VellomarAdManager&)> drive;
    bool allows;
    // Expected signals of privacy_options_availability_changed: one when the consent update is
    // answered, whether it succeeds or fails, and one more when a form closes or fails to load. A
    // path that shows a form therefore counts 2.
    size_t emissions;
    // The exact back-end log up to the tracking question; the test appends the SDK calls when a
    // start is expected.
    Strings calls;
};

// One answer to the tracking question. A set status is passed on as it is, including values
// outside the valid range.
struct TrackingAnswer {
    const char* name;
    // Null: the build has no tracking plug-in.
    std::optional<int64_t> status;
};

std::vector<ConsentPath> consent_paths() {
    using B = SimulatedAdsBackend;
    using M = VellomarAdManager;
    return {
        {"not required",
         [](B& b, M& m) {
             b.consent = ConsentStatus::NOT_REQUIRED;
             m.initialize();
             b.consent_updates.back().succeed();
         },
         true,
         1,
         {"update_consent"}},
        {"obtained earlier",
         [](B& b, M& m) {
             b.consent = ConsentStatus::OBTAINED;
             m.initialize();
             b.consent_updates.back().succeed();
         },
         true,
         1,
         {"update_consent"}},
        {"form shown and consent given",
         [](B& b, M& m) {
             b.consent = ConsentStatus::REQUIRED;
             b.form_available = true;
             m.initialize();
             b.consent_updates.back().succeed();
             b.consent_form_loads.back().succeed();
             // The new status is in place before the dismissal is reported, so whatever the
             // manager reads while handling the dismissal already shows the user's choice.
             b.consent = ConsentStatus::OBTAINED;
             b.consent_form_shows.back().dismiss();
         },
         true,
         2,
         {"update_consent", "load_consent_form", "show_consent_form"}},
        {"form closed with an error, consent still required",
         [](B& b, M& m) {
             b.consent = ConsentStatus::REQUIRED;
             b.form_available = true;
             m.initialize();
             b.consent_updates.back().succeed();
             b.consent_form_loads.back().succeed();
             // A close with an error still emits the second signal and goes on to the tracking
             // question. Consent stays REQUIRED, so the SDK must not start.
             b.consent_form_shows.back().dismiss(FormError{7, "closed"});
         },
         false,
         2,
         {"update_consent", "load_consent_form", "show_consent_form"}},
        {"required without a form",
         [](B& b, M& m) {
             // form_available keeps its default here, and the expected log has no
             // load_consent_form: with no form on offer the manager goes straight on to tracking.
             b.consent = ConsentStatus::REQUIRED;
             m.initialize();
             b.consent_updates.back().succeed();
         },
         false,
         1,
         {"update_consent"}},
        {"update failed, earlier consent held",
         [](B& b, M& m) {
             b.consent = ConsentStatus::OBTAINED;
             m.initialize();
             // A failed update does not block ads by itself. The status held from before still
             // counts, and OBTAINED lets the SDK start.
             b.consent_updates.back().fail();
         },
         true,
         1,
         {"update_consent"}},
        {"update failed, status unknown",
         [](B& b, M& m) {
             // No status is set, so the simulation's default applies; together with the failed
             // update it must not allow ads.
             m.initialize();
             b.consent_updates.back().fail();
         },
         false,
         1,
         {"update_consent"}},
        {"form failed to load",
         [](B& b, M& m) {
             b.consent = ConsentStatus::REQUIRED;
             b.form_available = true;
             m.initialize();
             b.consent_updates.back().succeed();
             b.consent_form_loads.back().fail();
         },
         false,
         2,
         {"update_consent", "load_consent_form"}},
        {"form loaded when consent is no longer required",
         [](B& b, M& m) {
             b.consent = ConsentStatus::REQUIRED;
             b.form_available = true;
             m.initialize();
             b.consent_updates.back().succeed();
             // The status changes between asking for the form and its arrival. The expected log
             // ends at load_consent_form, so the manager has to read the status again when the
             // load succeeds and skip showing the form.
             b.consent = ConsentStatus::NOT_REQUIRED;
             b.consent_form_loads.back().succeed();
         },
         true,
         1,
         {"update_consent", "load_consent_form"}},
    };
}

// Statuses 1 to 3 end the question; 4 and -1 lie outside the range and stand for an unusable
// answer. Status 0 is left out because it leads to a timed re-ask instead of an end, and it has
// its own test below.
const TrackingAnswer TRACKING_ANSWERS[] = {
    {"restricted", 1}, {"denied", 2},     {"authorized", 3},
    {"four", 4},       {"minus one", -1}, {"no plug-in", std::nullopt},
};

// Runs 9 consent paths against 6 tracking answers, 54 start-ups in all. The SDK is expected to
// start in 15 of them: 5 paths allow ads, and 3 statuses resolve.
TEST(AdManagerStartupTest, ConsentPathsCrossedWithTrackingAnswers) {
    for (const auto& path : consent_paths()) {
        for (const auto& answer : TRACKING_ANSWERS) {
            SCOPED_TRACE(std::string(path.name) + " / tracking " + answer.name);
            // The logs are compared whole further down, so each pair needs its own back-end and
            // environment; shared ones would carry over entries from the pair before.
            auto backend = std::make_shared<SimulatedAdsBackend>();
            auto env = std::make_shared<FakeAdsEnvironment>();
            // Has to happen before the path is driven, because the script runs right up to the
            // point where the manager looks for the plug-in.
            if (!answer.status) {
                env->tracking = nullptr;
            }
            VellomarAdManager manager(backend, env);
            std::vector<bool> emitted;
            manager.privacy_options_availability_changed.connect(
                [&](bool required) { emitted.push_back(required); });

            path.drive(*backend, manager);
            // Tracking is asked only once consent gathering is over.
            if (answer.status) {
                // One request is expected on refusing paths too: tracking is asked whatever
                // consent came to. The assertion also stops the test before it answers a request
                // that was not made.
                ASSERT_EQ(env->tracking->requests.size(), 1u);
                env->tracking->answer(*answer.status);
            }

            // A missing plug-in fails the first test, so the status is not read when there is
            // none. Denied (2) resolves just as authorized (3) does: the answer has to be known,
            // not favourable.
            const bool resolves = answer.status && *answer.status >= 1 && *answer.status <= 3;
            const bool starts = resolves && path.allows;
            Strings calls = path.calls;
            Strings lines;
            Strings warnings;
            // The line is logged whenever the status resolves, even if consent then stops the
            // start-up. "Required without a form" with status 3 gives this line and no
            // initializing line.
            if (resolves) {
                lines.push_back("Vellomar ATT resolved: " + std::to_string(*answer.status));
            } else {
                warnings.push_back(answer.status ? TRACKING_UNCHECKED : PLUGIN_MISSING);
            }
            // The comparison below covers order as well, so the request configuration has to reach
            // the back-end before the SDK is initialized.
            if (starts) {
                calls.push_back("set_request_configuration");
                calls.push_back("initialize");
                lines.push_back(INITIALIZING_LINE);
            }
            EXPECT_EQ(backend->calls, calls);
            EXPECT_EQ(env->lines, lines);
            EXPECT_EQ(env->warnings, warnings);
            EXPECT_EQ(emitted.size(), path.emissions);
            ASSERT_EQ(backend->consent_updates.size(), 1u);
            EXPECT_FALSE(backend->consent_updates[0].parameters.tag_for_under_age_of_consent);
            if (starts) {
                ASSERT_EQ(backend->request_configurations.size(), 1u);
                EXPECT_FALSE(backend->request_configurations[0].tag_for_child_directed_treatment);
                EXPECT_FALSE(backend->request_configurations[0].tag_for_under_age_of_consent);
            }

            // A start-up that stopped is idle and may be started again; one that reached the
            // SDK start is not.
            manager.initialize();
            EXPECT_EQ(backend->consent_updates.size(), starts ? 1u : 2u);
        }
    }
}

// Status 0 means no decision yet, so the manager waits half a second and asks again until it gets
// another answer.
TEST_F(AdManagerFixture, UndeterminedTrackingIsAskedAgainEveryHalfSecondEvenWhilePaused) {
    backend->consent = ConsentStatus::NOT_REQUIRED;
    manager->initialize();
    backend->consent_updates.back().succeed();
    env->tracking->answer(0);
    // 0.45 s stops short of the half second and the next 0.1 s passes it, so the request count
    // goes from 1 to 2 between the two checks.
    advance(0.45);
    EXPECT_EQ(env->tracking->requests.size(), 1u);
    advance(0.1);
    ASSERT_EQ(env->tracking->requests.size(), 2u);

    env->tracking->answer(0);
    // The timer is already running when the tree is paused. If it stopped with the tree, the third
    // request would not come within this half second.
    tree.set_paused(true);
    advance(0.5);
    ASSERT_EQ(env->tracking->requests.size(), 3u);
    tree.set_paused(false);

    env->tracking->answer(2);
    EXPECT_EQ(env->lines, (Strings{"Vellomar ATT resolved: 2", INITIALIZING_LINE}));
    EXPECT_TRUE(env->warnings.empty());
    // Ten seconds would hold twenty more re-asks; status 2 has ended them.
    advance(10);
    EXPECT_EQ(env->tracking->requests.size(), 3u);
}

// A resolved status is kept across start-ups, so the second one neither asks nor logs the status
// again.
TEST_F(AdManagerFixture, TrackingIsAskedOncePerRunOfTheApp) {
    backend->consent = ConsentStatus::REQUIRED;
    manager->initialize();
    backend->consent_updates.back().succeed();
    env->tracking->answer(3);
    // Tracking is resolved but consent is still REQUIRED, so this start-up stops and goes idle.
    // That is what lets the initialize call below begin a new one.
    EXPECT_EQ(count_calls("initialize"), 0u);

    // Later the user's consent arrives elsewhere; the next start-up goes straight to the SDK.
    backend->consent = ConsentStatus::OBTAINED;
    manager->initialize();
    backend->consent_updates.back().succeed();
    EXPECT_EQ(env->tracking->requests.size(), 1u);
    EXPECT_EQ(count_calls("initialize"), 1u);
    EXPECT_EQ(env->lines, (Strings{"Vellomar ATT resolved: 3", INITIALIZING_LINE}));
}

// Neither a missing plug-in nor an invalid status is remembered as an answer. Each such start-up
// warns and goes idle, and the next one tries again.
TEST_F(AdManagerFixture, MissingPluginWarnsAtEveryStartUpAndInvalidStatusAsksAgain) {
    env->tracking = nullptr;
    backend->consent = ConsentStatus::NOT_REQUIRED;
    for (int i = 0; i < 2; ++i) {
        manager->initialize();
        backend->consent_updates.back().succeed();
    }
    EXPECT_EQ(env->warnings, (Strings{PLUGIN_MISSING, PLUGIN_MISSING}));
    EXPECT_EQ(env->tracking_lookups, 2);

    // The plug-in appears between two start-ups. The manager finds it because an empty lookup is
    // not kept, unlike a successful one.
    env->tracking = std::make_shared<SimulatedTracking>();
    manager->initialize();
    backend->consent_updates.back().succeed();
    // 7 is out of range: it warns and ends this start-up, and the next one sends a second request
    // through the same plug-in. With two empty lookups and one successful one, the count stays at
    // 3.
    env->tracking->answer(7);
    manager->initialize();
    backend->consent_updates.back().succeed();
    EXPECT_EQ(env->tracking->requests.size(), 2u);
    env->tracking->answer(1);
    EXPECT_EQ(env->warnings, (Strings{PLUGIN_MISSING, PLUGIN_MISSING, TRACKING_UNCHECKED}));
    EXPECT_EQ(count_calls("initialize"), 1u);
    // The plug-in instance is made once and kept.
    EXPECT_EQ(env->tracking_lookups, 3);
}

// Calls initialize again at each stage: waiting for consent, for tracking and for the SDK, and
// after the SDK has started. None may send another consent update or tracking request.
TEST_F(AdManagerFixture, SecondInitializeDuringStartUpDoesNothing) {
    manager->initialize();
    manager->initialize();
    EXPECT_EQ(backend->consent_updates.size(), 1u);
    // Set after initialize but before the answer, which works because the manager reads the status
    // when the update is answered.
    backend->consent = ConsentStatus::NOT_REQUIRED;
    backend->consent_updates.back().succeed();
    manager->initialize();
    env->tracking->answer(3);
    manager->initialize();
    backend->initializations.back().complete();
    manager->initialize();
    EXPECT_EQ(backend->consent_updates.size(), 1u);
    EXPECT_EQ(env->tracking->requests.size(), 1u);
}

// Fires callbacks that were already used. The manager has to take the first answer of each step
// and drop the rest, whether they repeat it or contradict it.
TEST_F(AdManagerFixture, RepeatedAndLateAnswersDoNothing) {
    backend->consent = ConsentStatus::NOT_REQUIRED;
    manager->initialize();
    backend->consent_updates.back().succeed();
    backend->consent_updates.back().succeed();
    backend->consent_updates.back().fail();
    EXPECT_EQ(emitted.size(), 1u);
    EXPECT_EQ(env->tracking->requests.size(), 1u);

    env->tracking->answer(3);
    env->tracking->answer(3);
    env->tracking->answer(0);
    EXPECT_EQ(env->lines, (Strings{"Vellomar ATT resolved: 3", INITIALIZING_LINE}));
    // The late "undetermined" set no re-ask.
    advance(1);
    EXPECT_EQ(env->tracking->requests.size(), 1u);

    backend->initializations.back().complete();
    // If this second completion were accepted, the first loads would be asked for twice, giving 2
    // interstitial and 6 rewarded requests.
    backend->initializations.back().complete();
    EXPECT_EQ(backend->interstitial_loads.size(), 1u);
    EXPECT_EQ(backend->rewarded_loads.size(), 3u);
}

// Keeps the first start-up's callback and fires it during the second, so the manager has to tell
// the two apart and not merely check that it is waiting for consent.
TEST_F(AdManagerFixture, ConsentAnswerOfAnEarlierStartUpIsIgnored) {
    backend->consent = ConsentStatus::REQUIRED;
    manager->initialize();
    backend->consent_updates[0].succeed();
    env->tracking->answer(2);
    // That start-up stopped at the consent test; a second one asks afresh.
    manager->initialize();
    ASSERT_EQ(backend->consent_updates.size(), 2u);
    // Allowing consent before the stale answer gives the check its force: tracking is already
    // resolved, so accepting that answer would start the SDK at once.
    backend->consent = ConsentStatus::NOT_REQUIRED;
    backend->consent_updates[0].succeed();
    EXPECT_EQ(count_calls("initialize"), 0u);
    EXPECT_EQ(emitted.size(), 1u);
    backend->consent_updates[1].succeed();
    EXPECT_EQ(count_calls("initialize"), 1u);
    EXPECT_EQ(emitted.size(), 2u);
}

// Answers that arrive after shutdown are dropped, and shutdown is final: a later initialize sends
// no consent update.
TEST_F(AdManagerFixture, ShutdownDropsEveryStartUpAnswer) {
    backend->consent = ConsentStatus::NOT_REQUIRED;
    manager->initialize();
    backend->consent_updates.back().succeed();
    manager->shutdown();
    env->tracking->answer(3);
    EXPECT_TRUE(env->lines.empty());
    EXPECT_EQ(count_calls("initialize"), 0u);
    manager->initialize();
    EXPECT_EQ(backend->consent_updates.size(), 1u);

    // The same at every other step.
    auto other_backend = std::make_shared<SimulatedAdsBackend>();
    other_backend->consent = ConsentStatus::NOT_REQUIRED;
    VellomarAdManager other(other_backend, env);
    other.initialize();
    other_backend->consent_updates.back().succeed();
    env->tracking->answer(3);
    other.shutdown();
    // The SDK reports its start after the shutdown, and no ad may be requested in reply.
    other_backend->initializations.back().complete();
    EXPECT_TRUE(other_backend->interstitial_loads.empty());
    EXPECT_TRUE(other_backend->rewarded_loads.empty());
}

TEST_F(AdManagerFixture, ShutdownDuringTheTrackingReAskStopsIt) {
    backend->consent = ConsentStatus::NOT_REQUIRED;
    manager->initialize();
    backend->consent_updates.back().succeed();
    env->tracking->answer(0);
    manager->shutdown();
    // Five seconds cover ten re-ask periods, so a timer that outlived the shutdown would show up
    // as extra requests.
    advance(5);
    EXPECT_EQ(env->tracking->requests.size(), 1u);
}

TEST(AdManagerOffIosTest, InitializeDoesNothingAndNoPrivacyOptions) {
    // The lower-case "ios" and the empty name show that the platform name has to match exactly.
    for (const char* os : {"Linux", "macOS", "Windows", "Android", "ios", ""}) {
        SCOPED_TRACE(os);
        auto backend = std::make_shared<SimulatedAdsBackend>();
        // The back-end says options are required, so the false results below must come from the
        // platform check and not from the status.
        backend->privacy_options = PrivacyOptionsRequirementStatus::REQUIRED;
        auto env = std::make_shared<FakeAdsEnvironment>();
        env->os = os;
        VellomarAdManager manager(backend, env);
        int emissions = 0;
        manager.privacy_options_availability_changed.connect([&](bool) { ++emissions; });
        manager.initialize();
        EXPECT_FALSE(manager.privacy_options_required());
        EXPECT_FALSE(manager.show_privacy_options());
        EXPECT_TRUE(backend->calls.empty());
        EXPECT_EQ(emissions, 0);
        bool ran = false;
        // The caller's continuation runs before the call returns even though no ad can be shown,
        // so the game is not held up.
        manager.start_with_interstitial([&] { ran = true; });
        EXPECT_TRUE(ran);
        EXPECT_FALSE(manager.show_rewarded("store_stars", [](const RewardPurpose&) {}));
    }
}

// A null back-end has to behave like a platform without ads: queries return false, continuations
// still run, and tracking is not asked.
TEST(AdManagerWithoutBackendTest, EveryCallIsSafe) {
    auto env = std::make_shared<FakeAdsEnvironment>();
    VellomarAdManager manager(nullptr, env);
    manager.initialize();
    EXPECT_FALSE(manager.privacy_options_required());
    EXPECT_FALSE(manager.show_privacy_options());
    int runs = 0;
    for (int i = 0; i < 4; ++i) {
        manager.start_with_interstitial([&] { ++runs; });
    }
    EXPECT_EQ(runs, 4);
    EXPECT_FALSE(manager.is_interstitial_ready());
    EXPECT_FALSE(manager.is_rewarded_ready());
    EXPECT_FALSE(manager.show_rewarded("route_hint", [](const RewardPurpose&) {}));
    manager.shutdown();
    EXPECT_TRUE(env->tracking->requests.empty());
}

// Closing the privacy options form takes up a start-up that consent had stopped. The tracking
// status is already known, so the SDK starts straight from the dismissal with no further tracking
// answer.
TEST_F(AdManagerFixture, PrivacyOptionsBeforeTheSdkStartedRetryTheStartUp) {
    backend->consent = ConsentStatus::REQUIRED;
    backend->privacy_options = PrivacyOptionsRequirementStatus::REQUIRED;
    manager->initialize();
    backend->consent_updates.back().succeed();
    env->tracking->answer(3);
    EXPECT_EQ(count_calls("initialize"), 0u);
    EXPECT_EQ(emitted, (std::vector<bool>{true}));

    ASSERT_TRUE(manager->privacy_options_required());
    ASSERT_TRUE(manager->show_privacy_options());
    EXPECT_EQ(backend->privacy_form_shows.size(), 1u);
    // Both statuses change before the dismissal is reported, because the manager reads them while
    // handling it: one decides the SDK start, the other the signal's value.
    backend->consent = ConsentStatus::OBTAINED;
    backend->privacy_options = PrivacyOptionsRequirementStatus::NOT_REQUIRED;
    // The error has no effect: the signal still goes out and the SDK still starts, as the statuses
    // alone decide.
    backend->privacy_form_shows.back().dismiss(FormError{1, "whatever"});
    EXPECT_EQ(emitted, (std::vector<bool>{true, false}));
    EXPECT_EQ(count_calls("initialize"), 1u);
    // A second report of the same dismissal does nothing.
    backend->privacy_form_shows.back().dismiss();
    EXPECT_EQ(emitted.size(), 2u);

    EXPECT_FALSE(manager->show_privacy_options());
    // Set back to REQUIRED so that the refusal after shutdown cannot be put down to the status.
    backend->privacy_options = PrivacyOptionsRequirementStatus::REQUIRED;
    manager->shutdown();
    EXPECT_FALSE(manager->show_privacy_options());
    EXPECT_EQ(backend->privacy_form_shows.size(), 1u);
}

// One build and the receipt files it finds, given as paths relative to the executable, with
// whether the production units must be chosen.
struct UnitCase {
    const char* name;
    bool debug;
    Strings files;
    bool production;
};

// Production units need a release build, a receipt in either of the two folders, and no sandbox
// receipt. A sandbox receipt wins even when a store receipt lies beside it or in the other folder;
// in doubt the fallback units are used.
TEST(AdManagerUnitsTest, ReceiptProbeChoosesTheUnits) {
    const UnitCase cases[] = {
        {"release, store receipt", false, {"StoreKit/receipt"}, true},
        {"release, store receipt in the other folder", false, {"_MASReceipt/receipt"}, true},
        {"release, beta receipt", false, {"StoreKit/sandboxReceipt"}, false},
        {"release, both receipts", false, {"StoreKit/receipt", "StoreKit/sandboxReceipt"}, false},
        {"release, beta receipt first, store in the other folder",
         false,
         {"StoreKit/sandboxReceipt", "_MASReceipt/receipt"},
         false},
        {"release, no receipt", false, {}, false},
        {"release, receipt at the wrong place", false, {"receipt"}, false},
        {"debug, store receipt", true, {"StoreKit/receipt"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto backend = std::make_shared<SimulatedAdsBackend>();
        backend->consent = ConsentStatus::NOT_REQUIRED;
        auto env = std::make_shared<FakeAdsEnvironment>();
        env->debug_build = c.debug;
        env->files_beside_executable = {c.files.begin(), c.files.end()};
        // The three ids differ, so a unit used for the wrong placement shows up in the comparison.
        env->units.production_interstitial_id = "ca-app-pub-1/11";
        env->units.production_store_rewarded_id = "ca-app-pub-1/22";
        env->units.production_route_rewarded_id = "ca-app-pub-1/33";
        VellomarAdManager manager(backend, env);
        // The loads come at the end of a full start-up, so each step has to be answered in this
        // order before the log holds them.
        manager.initialize();
        backend->consent_updates.back().succeed();
        env->tracking->answer(3);
        backend->initializations.back().complete();
        // The order is the interstitial, then store_stars, route_hint and adventure_life. The last
        // shares the store unit, which is why 22 appears twice.
        const Strings expected =
            c.production
                ? Strings{"load_interstitial ca-app-pub-1/11", "load_rewarded ca-app-pub-1/22",
                          "load_rewarded ca-app-pub-1/33", "load_rewarded ca-app-pub-1/22"}
                : Strings{"load_interstitial ca-app-pub-3940256099942544/4411468910",
                          "load_rewarded ca-app-pub-3940256099942544/1712485313",
                          "load_rewarded ca-app-pub-3940256099942544/1712485313",
                          "load_rewarded ca-app-pub-3940256099942544/1712485313"};
        // Compares just the last four entries, the loads; the consent and SDK calls come before
        // them in the log.
        EXPECT_EQ(Strings(backend->calls.end() - 4, backend->calls.end()), expected);
    }
}

}  // namespace
}  // namespace vellomar::testing
