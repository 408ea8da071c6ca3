// The ad manager: consent, tracking permission, SDK start, and loading and showing adverts.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ads/ad_config.h"
#include "ads/ad_pacing.h"
#include "ads/ads_backend.h"
#include "ads/ads_environment.h"
#include "ads/vellomar_tracking.h"
#include "platform/node.h"
#include "platform/signal.h"
#include "platform/tween.h"

namespace vellomar {

// Works on iOS only; elsewhere it stays inert. Every call is safe in every state, and every
// callback of the package, the plug-in or a timer that arrives late, twice, for an older request
// or after shutdown does nothing. Its timers run on the scene tree, so it must be in the tree
// for failed loads to be retried; leaving the tree shuts it down for good.
class VellomarAdManager : public platform::Node {
  public:
    static constexpr std::array<double, 6> RETRY_DELAYS_SECONDS = {10.0, 20.0, 30.0,
                                                                   40.0, 50.0, 60.0};
    static constexpr std::array<std::string_view, 3> REWARD_PURPOSES = {
        VellomarAdPacing::REWARD_STORE_STARS, VellomarAdPacing::REWARD_ROUTE_HINT,
        VellomarAdPacing::REWARD_ADVENTURE_LIFE};
    static constexpr std::string_view REWARD_STORE_STARS = VellomarAdPacing::REWARD_STORE_STARS;
    static constexpr std::string_view REWARD_ROUTE_HINT = VellomarAdPacing::REWARD_ROUTE_HINT;
    static constexpr int64_t STORE_STAR_REWARD = VellomarAdPacing::STORE_STAR_REWARD;
    static constexpr double TRACKING_RETRY_SECONDS = 0.5;

    using EarnedCallback = VellomarAdPacing::EarnedCallback;
    using ClosedCallback = VellomarAdPacing::ClosedCallback;
    using BackendFactory = std::function<std::shared_ptr<AdsBackend>()>;
    using EnvironmentFactory = std::function<std::shared_ptr<AdsEnvironment>()>;

    // The front-ends make it without arguments: the back-end and the environment then come from
    // the factories below. Without a back-end the manager stays inert, since the advertising
    // package is not part of every build.
    VellomarAdManager();
    // The same, with the deployment's advert units for the platform's environment (a factory's
    // environment answers its own).
    explicit VellomarAdManager(AdUnitSettings deployment_units);
    VellomarAdManager(std::shared_ptr<AdsBackend> backend,
                      std::shared_ptr<AdsEnvironment> environment);
    ~VellomarAdManager() override;

    // What a manager made without arguments uses. By default: no back-end (this build carries
    // no advertising package) and the platform's environment over the executable's folder.
    // Tests of the front-ends set both. The getters answer what is set (empty: the default);
    // a test can wrap the one in force and put it back afterwards.
    static void set_default_backend_factory(BackendFactory factory);
    static void set_default_environment_factory(EnvironmentFactory factory);
    static const BackendFactory& default_backend_factory();
    static const EnvironmentFactory& default_environment_factory();

    // Interstitial pacing of this manager; pacing starts afresh with every manager.
    VellomarAdPacing pacing;

    // Emitted after each consent step with whether privacy options are required; the value may
    // repeat, so receivers act only on a change.
    platform::Signal<bool> privacy_options_availability_changed;

    void initialize();
    bool privacy_options_required() const;
    bool show_privacy_options();

    // on_done runs exactly once: before this returns, or when the interstitial shown for it
    // closes or fails to show. A start still waiting at shutdown is dropped.
    void start_with_interstitial(std::function<void()> on_done, int64_t now_msec = -1);
    bool is_interstitial_ready() const;
    bool is_rewarded_ready(std::string_view purpose = REWARD_STORE_STARS) const;
    // False: nothing shown, nothing called. True: on_earned at most once, then on_closed once.
    bool show_rewarded(std::string_view purpose, EarnedCallback on_earned,
                       ClosedCallback on_closed = nullptr);
    void shutdown();

    void notification(platform::Notification what) override;

  private:
    // A one-shot timer on the scene tree, restartable; it never fires after this manager is gone.
    class OneShotTimer {
      public:
        OneShotTimer(VellomarAdManager* owner, bool process_while_paused,
                     std::function<void()> on_timeout)
            : _owner(owner),
              _process_while_paused(process_while_paused),
              _on_timeout(std::move(on_timeout)) {}
        void start(double seconds);
        void stop();

      private:
        VellomarAdManager* _owner;
        bool _process_while_paused;
        std::function<void()> _on_timeout;
        std::shared_ptr<platform::SceneTimer> _timer;
    };

    // Wraps a member call so that it does nothing once this manager is gone.
    template <typename... Args, typename F>
    std::function<void(Args...)> _guard(F fn);

    bool _is_ios() const;
    std::string _app_store_receipt_name() const;
    // False when a handler freed this manager.
    bool _emit_availability();
    bool _consent_allows_ads_now() const;

    void _on_consent_info_updated(int64_t startup);
    void _on_consent_form_loaded(int64_t startup, std::shared_ptr<ConsentForm> form);
    void _on_consent_form_dismissed(int64_t startup);
    void _on_consent_gathering_failed(int64_t startup);
    void _initialize_mobile_ads_if_allowed();
    void _request_tracking_authorization();
    void _on_tracking_authorization_finished(int64_t request, int64_t status);
    void _on_privacy_options_dismissed(int64_t request);
    void _on_mobile_ads_started(int64_t listener);

    void _load_interstitial();
    void _on_interstitial_loaded(int64_t load, int64_t generation,
                                 std::shared_ptr<InterstitialAd> ad);
    void _on_interstitial_failed(int64_t load, int64_t generation);
    void _finish_interstitial(int64_t serial);

    void _load_rewarded(const RewardPurpose& purpose);
    void _on_rewarded_loaded(const RewardPurpose& purpose, int64_t load, int64_t generation,
                             std::shared_ptr<RewardedAd> ad);
    void _on_rewarded_failed(const RewardPurpose& purpose, int64_t load, int64_t generation);
    void _earn_rewarded(int64_t serial);
    void _finish_rewarded(int64_t serial);
    void _reload_ads_after_privacy_change();
    bool _is_kept_advert(const void* ad) const;

    std::shared_ptr<AdsBackend> _backend;
    std::shared_ptr<AdsEnvironment> _environment;
    // Callbacks handed out hold a weak reference to this, so none reaches a freed manager.
    std::shared_ptr<int> _life = std::make_shared<int>(0);

    AdUnitSettings _units;
    bool _use_test_ads = true;
    int64_t _ad_request_generation = 0;
    bool _initializing = false;
    bool _initialized = false;
    bool _loading = false;
    bool _shutting_down = false;
    std::function<void()> _pending_start;

    // Serial numbers that tie each callback to the request it answers; 0 means none awaited.
    int64_t _next_serial = 0;
    int64_t _startup = 0;
    int64_t _initialization_listener = 0;
    int64_t _tracking_request = 0;
    int64_t _privacy_request = 0;
    int64_t _interstitial_load = 0;
    std::shared_ptr<ConsentForm> _consent_form;

    std::shared_ptr<VellomarTracking> _tracking_bridge;
    bool _tracking_pending = false;
    bool _tracking_resolved = false;
    std::unique_ptr<OneShotTimer> _tracking_retry_timer;

    std::shared_ptr<InterstitialAdLoader> _interstitial_loader;
    std::shared_ptr<InterstitialAd> _loaded_ad;
    int64_t _loaded_ad_serial = 0;
    std::shared_ptr<InterstitialAd> _active_ad;
    int64_t _active_ad_serial = 0;
    std::unique_ptr<OneShotTimer> _retry_timer;
    int64_t _retry_index = 0;

    struct RewardLoad {
        std::shared_ptr<RewardedAdLoader> loader;
        int64_t serial = 0;
    };
    std::map<RewardPurpose, RewardLoad, std::less<>> _reward_loaders;
    std::map<RewardPurpose, std::shared_ptr<RewardedAd>, std::less<>> _loaded_rewarded_ads;
    std::map<RewardPurpose, std::unique_ptr<OneShotTimer>, std::less<>> _reward_retry_timers;
    std::map<RewardPurpose, int64_t, std::less<>> _reward_retry_indexes;
    std::shared_ptr<RewardedAd> _active_rewarded_ad;
    RewardPurpose _active_reward_purpose;
    VellomarAdPacing::RewardSession _reward_session;
};

}  // namespace vellomar
