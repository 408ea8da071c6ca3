// Reward purposes, interstitial pacing, reward cooldowns and the rewarded-video session.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vellomar {

// The kind of a rewarded video: one of the three purpose names below; any other text is no purpose.
using RewardPurpose = std::string;

// Pacing lives in memory only: every launch of the app starts counting afresh.
class VellomarAdPacing {
  public:
    static constexpr std::string_view REWARD_STORE_STARS = "store_stars";
    static constexpr std::string_view REWARD_ROUTE_HINT = "route_hint";
    static constexpr std::string_view REWARD_ADVENTURE_LIFE = "adventure_life";

    // An interstitial shows at most once in every this many room starts.
    static constexpr int64_t START_INTERVAL = 3;
    // Least time between two full-screen adverts; an earned rewarded video counts as one.
    static constexpr int64_t COOLDOWN_MSEC = 180000;
    // Stars one store video earns; the classic front-end credits them.
    static constexpr int64_t STORE_STAR_REWARD = 4;
    static constexpr int64_t STORE_REWARD_COOLDOWN_SECONDS = 21600;
    static constexpr int64_t ROUTE_REWARD_COOLDOWN_SECONDS = 3600;

    using EarnedCallback = std::function<void(const RewardPurpose& purpose)>;
    using ClosedCallback = std::function<void(const RewardPurpose& purpose, bool earned)>;

    // The one rewarded video that may be on screen. Every showing gets a fresh serial number and
    // every later event names it, so a late report of an older video never touches a newer one.
    class RewardSession {
      public:
        bool active() const { return _active; }
        bool earned() const { return _earned; }
        int64_t serial() const { return _serial; }
        const RewardPurpose& purpose() const { return _purpose; }

        int64_t begin(RewardPurpose purpose, EarnedCallback on_earned, ClosedCallback on_closed);
        bool is_current(int64_t serial) const;
        bool can_earn(int64_t serial) const;
        // Calls the earned callback at most once per showing.
        void earn(int64_t serial);
        // Goes idle first and only then calls the closed callback, so it may start another video.
        void close(int64_t serial);
        // Goes idle without calling anything; the serial number stays.
        void clear();

      private:
        bool _active = false;
        bool _earned = false;
        int64_t _serial = 0;
        RewardPurpose _purpose;
        EarnedCallback _on_earned;
        ClosedCallback _on_closed;
    };

    // Room starts counted since launch.
    int64_t game_starts = 0;
    // Room starts since the last interstitial (or since launch).
    int64_t starts_since_interstitial = 0;
    // Monotonic milliseconds of the last interstitial shown or rewarded video earned; -1 for never.
    int64_t last_interstitial_msec = -1;

    // Counts one room start and says whether an interstitial is to be shown before it.
    bool register_start(int64_t now_msec, bool is_ad_ready);
    // An earned rewarded video restarts the full-screen cooldown.
    void note_rewarded(int64_t now_msec);

    static bool is_reward_purpose(std::string_view purpose);
    static bool can_start_reward(std::string_view purpose, bool has_earned_callback,
                                 bool session_active, bool ad_loaded);
    static int64_t reward_cooldown_seconds(std::string_view purpose);
    // Seconds a reward must still wait; never more than one full cooldown, so a clock set back
    // cannot stretch the wait.
    static int64_t reward_seconds_remaining(std::string_view purpose, int64_t now_unix,
                                            int64_t last_earned_unix);

  private:
    bool _should_show(int64_t now_msec, bool is_ad_ready) const;
};

}  // namespace vellomar
