// Interstitial pacing, reward cooldowns and the bookkeeping of the rewarded video on screen.
#include "ads/ad_pacing.h"

#include <algorithm>
#include <utility>

namespace vellomar {

// Decides whether a room start may show an interstitial, how long a reward must still wait, and
// which reports about a rewarded video still count. register_start asks _should_show before it
// changes the counters that the answer depends on. note_rewarded writes the same timestamp, so
// both kinds of advert share one cooldown. A session goes through begin, earn and close, and the
// later calls must pass the serial that begin returned. The reward checks are static and keep no
// state: callers supply the clock and the saved time.
int64_t VellomarAdPacing::RewardSession::begin(RewardPurpose purpose, EarnedCallback on_earned,
                                               ClosedCallback on_closed) {
    // Nothing resets the serial, so the first showing is 1 and a caller still holding 0 never
    // matches.
    _serial += 1;
    _active = true;
    _earned = false;
    _purpose = std::move(purpose);
    _on_earned = std::move(on_earned);
    _on_closed = std::move(on_closed);
    return _serial;
}

bool VellomarAdPacing::RewardSession::is_current(int64_t serial) const {
    return _active && serial == _serial;
}

bool VellomarAdPacing::RewardSession::can_earn(int64_t serial) const {
    return is_current(serial) && !_earned;
}

void VellomarAdPacing::RewardSession::earn(int64_t serial) {
    if (!can_earn(serial)) {
        return;
    }
    // Set before the callback runs, so a nested earn with the same serial stops at can_earn.
    _earned = true;
    // Copies, because the callback may clear or restart this session while it runs.
    EarnedCallback callback = _on_earned;
    RewardPurpose purpose = _purpose;
    if (callback) {
        callback(purpose);
    }
}

void VellomarAdPacing::RewardSession::close(int64_t serial) {
    if (!is_current(serial)) {
        return;
    }
    // Purpose, flag and callback are taken out first because clear() wipes all three.
    RewardPurpose purpose = std::move(_purpose);
    bool earned = _earned;
    ClosedCallback callback = std::move(_on_closed);
    clear();
    if (callback) {
        callback(purpose, earned);
    }
}

void VellomarAdPacing::RewardSession::clear() {
    _active = false;
    _earned = false;
    _purpose.clear();
    _on_earned = nullptr;
    _on_closed = nullptr;
}

bool VellomarAdPacing::_should_show(int64_t now_msec, bool is_ad_ready) const {
    if (game_starts == 0 || !is_ad_ready) {
        return false;
    }
    // The + 1 counts the start being asked about: with an interval of 3, stored counts 0 and 1 are
    // refused and 2 passes, so the third start is the first that can show.
    if (starts_since_interstitial + 1 < START_INTERVAL) {
        return false;
    }
    // A negative time means no advert yet, so there is no wait. After one at 100000, 279999 is
    // still refused and 280000 passes.
    return last_interstitial_msec < 0 || now_msec - last_interstitial_msec >= COOLDOWN_MSEC;
}

bool VellomarAdPacing::register_start(int64_t now_msec, bool is_ad_ready) {
    bool show = _should_show(now_msec, is_ad_ready);
    game_starts += 1;
    if (show) {
        starts_since_interstitial = 0;
        last_interstitial_msec = now_msec;
    } else {
        // A refused start still counts, so once the interval is reached a missing advert or a
        // running cooldown only delays the interstitial to a later start.
        starts_since_interstitial += 1;
    }
    return show;
}

void VellomarAdPacing::note_rewarded(int64_t now_msec) {
    // Only the time moves; the count of starts since the last interstitial stays as it was.
    last_interstitial_msec = now_msec;
}

bool VellomarAdPacing::is_reward_purpose(std::string_view purpose) {
    return purpose == REWARD_STORE_STARS || purpose == REWARD_ROUTE_HINT ||
           purpose == REWARD_ADVENTURE_LIFE;
}

bool VellomarAdPacing::can_start_reward(std::string_view purpose, bool has_earned_callback,
                                        bool session_active, bool ad_loaded) {
    return is_reward_purpose(purpose) && has_earned_callback && !session_active && ad_loaded;
}

int64_t VellomarAdPacing::reward_cooldown_seconds(std::string_view purpose) {
    if (purpose == REWARD_ADVENTURE_LIFE) {
        return 10800;
    }
    if (purpose == REWARD_STORE_STARS) {
        return STORE_REWARD_COOLDOWN_SECONDS;
    }
    if (purpose == REWARD_ROUTE_HINT) {
        return ROUTE_REWARD_COOLDOWN_SECONDS;
    }
    return 0;
}

int64_t VellomarAdPacing::reward_seconds_remaining(std::string_view purpose, int64_t now_unix,
                                                   int64_t last_earned_unix) {
    int64_t cooldown = reward_cooldown_seconds(purpose);
    if (cooldown <= 0 || last_earned_unix <= 0) {
        return 0;
    }
    // The saved time comes from a save file, so it may be anything: compare before subtracting
    // so no sum or difference can overflow.
    if (last_earned_unix >= now_unix) {
        return cooldown;
    }
    // Both times are positive here and the saved one is smaller, so the unsigned difference is
    // exact.
    uint64_t elapsed = uint64_t(now_unix) - uint64_t(last_earned_unix);
    if (elapsed >= uint64_t(cooldown)) {
        return 0;
    }
    // For store_stars saved at 1000 and asked at 8200, 7200 seconds have passed and 21600 - 7200 =
    // 14400 remain.
    return std::clamp<int64_t>(cooldown - int64_t(elapsed), 0, cooldown);
}

}  // namespace vellomar
