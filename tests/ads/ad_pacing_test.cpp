// Interstitial pacing over sequences of room starts, reward cooldowns and the reward session.
#include "ads/ad_pacing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace vellomar {
namespace {

// Runs a VellomarAdPacing object through lists of room starts and compares each answer of
// register_start with the expected one, then checks the static reward rules and the RewardSession
// that makes the earned and closed callbacks. Order matters in the pacing part: a start changes
// the counters by which the next start is judged, and earned videos share one timestamp with the
// interstitials. The session tests pass the serial from begin back into earn and close, because a
// serial that is no longer current must change nothing. Times are handed in as plain numbers, so
// no test waits on a real clock.
struct Start {
    int64_t now_msec;
    bool ready;
    bool shows;
};

// Each case gets a fresh pacing object, so its starts depend only on one another and on
// rewarded_at.
struct PacingCase {
    const char* name;
    std::vector<Start> starts;
    // Whether a rewarded video is earned, and when, before the starts are run.
    int64_t rewarded_at = -1;
};

constexpr int64_t MIN = 60000;

// A show needs a ready advert, at least three starts counted since the last show (this one
// included) and 180000 ms since the last interstitial or earned video. After a show at 120000, the
// start at 299999 is 179999 ms later and is skipped; the one at 300000 shows. A due start without
// an advert keeps its count, so the next start can show at once.
TEST(AdPacingTest, InterstitialPacingOverStartSequences) {
    const PacingCase cases[] = {
        {"every third start when far apart",
         {{0, true, false},
          {10 * MIN, true, false},
          {20 * MIN, true, true},
          {30 * MIN, true, false},
          {40 * MIN, true, false},
          {50 * MIN, true, true},
          {60 * MIN, true, false}}},
        {"the first start never shows, even when due by count and time",
         {{0, true, false}, {1, true, false}, {2, false, false}, {10 * MIN, true, true}}},
        {"start three without an advert, start four with one",
         {{0, true, false},
          {10 * MIN, true, false},
          {20 * MIN, false, false},
          {30 * MIN, true, true},
          {40 * MIN, true, false}}},
        {"a start within three minutes of the last interstitial is skipped, the next shows",
         {{0, true, false},
          {1 * MIN, true, false},
          {2 * MIN, true, true},
          {3 * MIN, true, false},
          {4 * MIN, true, false},
          {4 * MIN + 59999, true, false},
          {5 * MIN, true, true}}},
        {"exactly three minutes is enough",
         {{0, true, false},
          {0, true, false},
          {0, true, true},
          {0, true, false},
          {0, true, false},
          {VellomarAdPacing::COOLDOWN_MSEC, true, true}}},
        {"an earned video a minute before a due start suppresses it",
         {{0, true, false},
          {10 * MIN, true, false},
          {11 * MIN, true, false},
          {12 * MIN, true, false},
          {13 * MIN, true, true}},
         10 * MIN},
        {"no advert ever loaded counts every start and shows nothing",
         {{0, false, false},
          {10 * MIN, false, false},
          {20 * MIN, false, false},
          {30 * MIN, false, false}}},
    };
    for (const auto& c : cases) {
        VellomarAdPacing pacing;
        // Zero would be a real time; only a negative value means that no video was earned.
        if (c.rewarded_at >= 0) {
            pacing.note_rewarded(c.rewarded_at);
        }
        int64_t n = 0;
        for (const auto& s : c.starts) {
            ++n;
            // register_start changes the counters, so it is called exactly once per start. A
            // mismatch does not stop the loop, and the later starts are still reported.
            EXPECT_EQ(pacing.register_start(s.now_msec, s.ready), s.shows)
                << c.name << ": start " << n << " at " << s.now_msec;
        }
        EXPECT_EQ(pacing.game_starts, n) << c.name;
    }
}

TEST(AdPacingTest, CountersAfterShowingAndSkipping) {
    VellomarAdPacing pacing;
    // -1 stands for no interstitial yet, not for a time: the three starts at 0 in the table above
    // show on the third, although 0 is only 1 ms after -1.
    EXPECT_EQ(pacing.last_interstitial_msec, -1);
    pacing.register_start(5, true);
    pacing.register_start(6, true);
    EXPECT_EQ(pacing.starts_since_interstitial, 2);
    EXPECT_TRUE(pacing.register_start(7, true));
    // The start that shows is not counted toward the next one, so the count begins again at zero
    // and three further starts are needed.
    EXPECT_EQ(pacing.starts_since_interstitial, 0);
    EXPECT_EQ(pacing.last_interstitial_msec, 7);
    // An earned video moves the interstitial's own timestamp from 7 to 99, which is how it holds
    // back the next interstitial. It is not a start, so game_starts stays at 3.
    pacing.note_rewarded(99);
    EXPECT_EQ(pacing.last_interstitial_msec, 99);
    EXPECT_EQ(pacing.game_starts, 3);
}

// Purposes match by exact text: a trailing space makes one invalid. An invalid purpose has a
// cooldown of 0, so zero alone does not tell that a reward is allowed.
TEST(AdPacingTest, PurposesAndCooldowns) {
    struct Row {
        std::string purpose;
        bool valid;
        int64_t cooldown;
    };
    const Row rows[] = {
        {"store_stars", true, 21600},
        {"route_hint", true, 3600},
        {"adventure_life", true, 10800},
        {"", false, 0},
        {"hearts", false, 0},
        {"store_stars ", false, 0},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(VellomarAdPacing::is_reward_purpose(r.purpose), r.valid) << r.purpose;
        EXPECT_EQ(VellomarAdPacing::reward_cooldown_seconds(r.purpose), r.cooldown) << r.purpose;
    }
    EXPECT_EQ(VellomarAdPacing::STORE_REWARD_COOLDOWN_SECONDS, 21600);
    EXPECT_EQ(VellomarAdPacing::ROUTE_REWARD_COOLDOWN_SECONDS, 3600);
    EXPECT_EQ(VellomarAdPacing::STORE_STAR_REWARD, 4);
}

// One row per purpose has every condition met; the remaining rows break a single condition each,
// so a failing row names the condition that was ignored.
TEST(AdPacingTest, CanStartReward) {
    struct Row {
        const char* purpose;
        bool earned_callback, active, loaded, expected;
    };
    const Row rows[] = {
        {"store_stars", true, false, true, true},    {"route_hint", true, false, true, true},
        {"adventure_life", true, false, true, true}, {"store_stars", false, false, true, false},
        {"store_stars", true, true, true, false},    {"store_stars", true, false, false, false},
        {"bogus", true, false, true, false},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(
            VellomarAdPacing::can_start_reward(r.purpose, r.earned_callback, r.active, r.loaded),
            r.expected)
            << r.purpose << " " << r.earned_callback << r.active << r.loaded;
    }
}

// What remains is the cooldown less the time since earning, held between 0 and the cooldown: 21600
// - 100 gives 21500. A last time of zero or less counts as never earned. These times are in
// seconds, unlike the milliseconds of the pacing.
TEST(AdPacingTest, RewardSecondsRemaining) {
    constexpr int64_t now = 1'700'000'000;
    constexpr int64_t big = std::numeric_limits<int64_t>::max();
    // With this as the current time, subtracting a last time of 1 would overflow int64_t, so the
    // function cannot simply subtract first and clamp afterwards.
    constexpr int64_t small = std::numeric_limits<int64_t>::min();
    struct Row {
        const char* purpose;
        int64_t now_unix, last_earned_unix, expected;
    };
    const Row rows[] = {
        {"store_stars", now, now - 100, 21500},
        {"store_stars", now, now, 21600},
        {"store_stars", now, now + 21601, 21600},  // clock set back: one cooldown at most
        {"store_stars", now, now - 21600, 0},
        {"store_stars", now, now - 21599, 1},
        {"store_stars", now, 0, 0},
        {"store_stars", now, -5, 0},
        {"route_hint", now, now - 100, 3500},
        {"adventure_life", now, now - 10799, 1},
        {"nothing", now, now - 100, 0},
        {"", now, now, 0},
        // Saved times are untrusted: the extremes must neither overflow nor leave the range.
        {"store_stars", big, 1, 0},
        {"store_stars", small, 1, 21600},
        {"store_stars", 0, big, 21600},
        {"store_stars", big, big, 21600},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(
            VellomarAdPacing::reward_seconds_remaining(r.purpose, r.now_unix, r.last_earned_unix),
            r.expected)
            << r.purpose << " now=" << r.now_unix << " last=" << r.last_earned_unix;
    }
}

// Records the callbacks a session makes, in order.
struct SessionLog {
    std::vector<std::string> calls;
    VellomarAdPacing::EarnedCallback earned() {
        // The callback holds a pointer to this log, so the log must stay alive and in place while
        // a session can still call it.
        return [this](const RewardPurpose& p) { calls.push_back("earned:" + p); };
    }
    VellomarAdPacing::ClosedCallback closed() {
        return [this](const RewardPurpose& p, bool e) {
            calls.push_back("closed:" + p + (e ? ":true" : ":false"));
        };
    }
};

TEST(RewardSessionTest, EarnThenCloseCallsEachOnceInOrder) {
    VellomarAdPacing::RewardSession session;
    SessionLog log;
    int64_t serial = session.begin("route_hint", log.earned(), log.closed());
    EXPECT_EQ(serial, 1);
    EXPECT_TRUE(session.active());
    session.earn(serial);
    // A repeated earn must not grant the reward twice, and neither may the one that arrives after
    // the close below.
    session.earn(serial);
    session.close(serial);
    session.close(serial);
    session.earn(serial);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"earned:route_hint", "closed:route_hint:true"}));
    EXPECT_FALSE(session.active());
    EXPECT_EQ(session.purpose(), "");
}

TEST(RewardSessionTest, CloseWithoutEarn) {
    VellomarAdPacing::RewardSession session;
    SessionLog log;
    // A null closed callback is allowed; closing then ends the session silently.
    int64_t serial = session.begin("store_stars", log.earned(), nullptr);
    session.close(serial);
    session.earn(serial);
    EXPECT_TRUE(log.calls.empty());
    serial = session.begin("store_stars", log.earned(), log.closed());
    session.close(serial);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"closed:store_stars:false"}));
}

TEST(RewardSessionTest, OldSerialsAndClearedSessionsChangeNothing) {
    VellomarAdPacing::RewardSession session;
    SessionLog old_log;
    SessionLog new_log;
    int64_t first = session.begin("store_stars", old_log.earned(), old_log.closed());
    session.close(first);
    int64_t second = session.begin("route_hint", new_log.earned(), new_log.closed());
    EXPECT_EQ(second, first + 1);
    // Late events of the first advert carry serial 1 while the session is at 2, so they reach
    // neither log.
    session.earn(first);
    session.close(first);
    EXPECT_TRUE(session.is_current(second));
    EXPECT_TRUE(session.can_earn(second));
    EXPECT_TRUE(new_log.calls.empty());

    // Clearing drops the session without a closed callback. The serial keeps its value, so a late
    // event cannot match a session numbered from the beginning again.
    session.clear();
    EXPECT_FALSE(session.is_current(second));
    session.earn(second);
    session.close(second);
    EXPECT_TRUE(new_log.calls.empty());
    EXPECT_EQ(session.serial(), second);
    EXPECT_EQ(old_log.calls, (std::vector<std::string>{"closed:store_stars:false"}));
}

// The session must be idle before the closed callback runs. If close reset it afterwards, it would
// wipe out the session that the callback has just begun.
TEST(RewardSessionTest, ClosedCallbackSeesAnIdleSessionAndMayStartAnother) {
    VellomarAdPacing::RewardSession session;
    std::vector<std::string> calls;
    int64_t next = 0;
    int64_t first = session.begin(
        "store_stars", [](const RewardPurpose&) {},
        [&](const RewardPurpose& p, bool earned) {
            calls.push_back(std::string("closed active=") + (session.active() ? "1" : "0"));
            next = session.begin(
                "route_hint", [](const RewardPurpose&) {},
                [&](const RewardPurpose& q, bool) { calls.push_back(q); });
        });
    session.close(first);
    EXPECT_TRUE(session.is_current(next));
    session.close(next);
    EXPECT_EQ(calls, (std::vector<std::string>{"closed active=0", "route_hint"}));
}

TEST(RewardSessionTest, EarnedCallbackMayClearTheSession) {
    VellomarAdPacing::RewardSession session;
    std::vector<std::string> calls;
    int64_t serial = session.begin(
        "store_stars",
        [&](const RewardPurpose& p) {
            // The purpose is read after the clear, so the callback's argument must not refer to
            // text that clear empties. The later close finds no current session and logs nothing.
            session.clear();
            calls.push_back("earned:" + p);
        },
        [&](const RewardPurpose&, bool) { calls.push_back("closed"); });
    session.earn(serial);
    session.close(serial);
    EXPECT_EQ(calls, (std::vector<std::string>{"earned:store_stars"}));
}

}  // namespace
}  // namespace vellomar
