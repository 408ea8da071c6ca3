// The ad manager's start-up (consent, tracking permission, SDK) and its advert slots.
#include "ads/ad_manager.h"

#include <string>
#include <utility>

#include "ads/platform_ads_environment.h"
#include "platform/scene_tree.h"
#include "platform/system.h"

namespace vellomar {

namespace {

// Runs adverts from consent to display. Start-up goes through the consent update, an optional
// consent form, the tracking prompt and the SDK start, and only then are one interstitial and one
// video for each reward purpose requested. Each asynchronous request records a fresh number from
// _next_serial before it is sent, and its answer counts only while that number is still the
// awaited one. A separate generation count marks loads made before a privacy change. Callers'
// callbacks may free the manager, so the code checks _life after running them.
constexpr std::string_view IOS = "iOS";
constexpr std::string_view INITIALIZING_LINE =
    "Vellomar ads: initializing after ATT and UMP permission checks";
constexpr std::string_view TRACKING_RESOLVED_LINE = "Vellomar ATT resolved: ";
constexpr std::string_view PLUGIN_MISSING_WARNING =
    "Ads disabled: the iOS tracking permission plugin is unavailable.";
constexpr std::string_view TRACKING_UNCHECKED_WARNING =
    "Ads disabled: tracking permission could not be checked.";
// Taken from the delay table, so a retry index below this limit is a valid index into it.
constexpr int64_t MAX_RETRIES = int64_t(VellomarAdManager::RETRY_DELAYS_SECONDS.size());

// The factory lives in a function-local static, built on first use, so it can be set or read
// during static initialization of another source file.
VellomarAdManager::BackendFactory& backend_factory_slot() {
    static VellomarAdManager::BackendFactory factory;
    return factory;
}

VellomarAdManager::EnvironmentFactory& environment_factory_slot() {
    static VellomarAdManager::EnvironmentFactory factory;
    return factory;
}

}  // namespace

void VellomarAdManager::OneShotTimer::start(double seconds) {
    // A restart replaces the pending countdown, so one OneShotTimer never has two timeouts
    // outstanding.
    stop();
    platform::SceneTree* tree = _owner->tree();
    if (tree == nullptr) {
        // Out of the tree nothing counts time; a retry then waits for the next demand.
        return;
    }
    _timer = tree->create_timer(seconds, _process_while_paused);
    _timer->timeout.connect(_owner->_life, [this] {
        // Cleared before the callback runs, because a failed load inside it may call start()
        // again, and clearing afterwards would drop the new timer.
        _timer.reset();
        // Called through a local copy, so the function object survives if the call destroys the
        // manager and this timer with it. Nothing here may touch a member after the call.
        auto on_timeout = _on_timeout;
        on_timeout();
    });
}

void VellomarAdManager::OneShotTimer::stop() {
    if (_timer) {
        _timer->cancel();
        _timer.reset();
    }
}

// The wrapper tests only whether the manager still exists. Shutdown and outdated answers are not
// covered, so each wrapped member has to check _shutting_down or its serial itself.
template <typename... Args, typename F>
std::function<void(Args...)> VellomarAdManager::_guard(F fn) {
    std::weak_ptr<int> life = _life;
    return [life, fn = std::move(fn)](Args... args) {
        if (!life.expired()) {
            fn(args...);
        }
    };
}

VellomarAdManager::VellomarAdManager() : VellomarAdManager(AdUnitSettings()) {}

// Each factory is used only if one is set. With an environment factory in force, deployment_units
// goes unused, and with no back-end factory the null back-end makes initialize() return at once.
VellomarAdManager::VellomarAdManager(AdUnitSettings deployment_units)
    : VellomarAdManager(backend_factory_slot() ? backend_factory_slot()() : nullptr,
                        environment_factory_slot() ? environment_factory_slot()()
                                                   : std::make_shared<PlatformAdsEnvironment>(
                                                         platform::System::executable_dir(),
                                                         std::move(deployment_units))) {}

VellomarAdManager::VellomarAdManager(std::shared_ptr<AdsBackend> backend,
                                     std::shared_ptr<AdsEnvironment> environment)
    : platform::Node("AdManager"),
      _backend(std::move(backend)),
      _environment(std::move(environment)) {}

VellomarAdManager::~VellomarAdManager() {
    // Does nothing if leaving the tree has already shut the manager down; otherwise the adverts
    // still held are destroyed here, while the members are intact.
    shutdown();
}

void VellomarAdManager::set_default_backend_factory(BackendFactory factory) {
    backend_factory_slot() = std::move(factory);
}

void VellomarAdManager::set_default_environment_factory(EnvironmentFactory factory) {
    environment_factory_slot() = std::move(factory);
}

const VellomarAdManager::BackendFactory& VellomarAdManager::default_backend_factory() {
    return backend_factory_slot();
}

const VellomarAdManager::EnvironmentFactory& VellomarAdManager::default_environment_factory() {
    return environment_factory_slot();
}

void VellomarAdManager::notification(platform::Notification what) {
    if (what == platform::Notification::EXIT_TREE) {
        shutdown();
    }
}

bool VellomarAdManager::_is_ios() const {
    return _environment && _environment->os_name() == IOS;
}

// Returns the first receipt found, searching StoreKit before _MASReceipt and, within a folder, the
// beta name before the store name. A folder holding both therefore counts as a beta install. With
// no receipt the result is empty, which also selects sample units.
std::string VellomarAdManager::_app_store_receipt_name() const {
    auto beside = [this](const char* folder, std::string_view name) {
        std::string path = folder;
        path += '/';
        path += name;
        return _environment->file_exists_beside_executable(path);
    };
    for (const char* folder : {"StoreKit", "_MASReceipt"}) {
        if (beside(folder, VellomarAdConfig::TESTFLIGHT_RECEIPT_NAME)) {
            return std::string(VellomarAdConfig::TESTFLIGHT_RECEIPT_NAME);
        }
        if (beside(folder, VellomarAdConfig::APP_STORE_RECEIPT_NAME)) {
            return std::string(VellomarAdConfig::APP_STORE_RECEIPT_NAME);
        }
    }
    return {};
}

bool VellomarAdManager::_emit_availability() {
    // This weak reference is a local, so it can still be read after a handler has destroyed the
    // manager. Callers must test the result before they read any member.
    std::weak_ptr<int> life = _life;
    privacy_options_availability_changed.emit(privacy_options_required());
    return !life.expired();
}

bool VellomarAdManager::_consent_allows_ads_now() const {
    // Consent alone is not enough: until the tracking question is settled this answers false
    // whatever the consent status, and so blocks every load.
    if (!_tracking_resolved || !_backend) {
        return false;
    }
    const ConsentStatus status = _backend->consent_status();
    return status == ConsentStatus::NOT_REQUIRED || status == ConsentStatus::OBTAINED;
}

// ---- Start-up -------------------------------------------------------------------------------

void VellomarAdManager::initialize() {
    // A start-up that gave up has _initializing false again, so a later call may retry. One that
    // is running, finished or shut down is left alone.
    if (!_backend || !_is_ios() || _initializing || _initialized || _shutting_down) {
        return;
    }
    _use_test_ads = VellomarAdConfig::should_use_test_ads(
        _environment->is_debug_build(), _environment->is_editor(), _app_store_receipt_name());
    _units = _environment->ad_unit_settings();
    // The timers are made once and kept across repeated start-ups. Each purpose needs its entry
    // here, because the failure handler looks its timer up with at(), which throws for a missing
    // key.
    if (!_retry_timer) {
        _retry_timer =
            std::make_unique<OneShotTimer>(this, false, [this] { _load_interstitial(); });
        for (std::string_view purpose : REWARD_PURPOSES) {
            RewardPurpose key(purpose);
            _reward_retry_timers[key] =
                std::make_unique<OneShotTimer>(this, false, [this, key] { _load_rewarded(key); });
            _reward_retry_indexes[key] = 0;
        }
    }
    _initializing = true;
    // Each start-up has its own serial number, so a consent answer to an earlier one is ignored.
    const int64_t startup = ++_next_serial;
    // Stored before the request goes out, since a back-end that answers within the call would
    // otherwise find no matching serial and its answer would be lost.
    _startup = startup;
    ConsentRequestParameters parameters;
    parameters.tag_for_under_age_of_consent = false;
    _backend->update_consent_information(
        parameters, _guard<>([this, startup] { _on_consent_info_updated(startup); }),
        _guard<const FormError&>(
            [this, startup](const FormError&) { _on_consent_gathering_failed(startup); }));
}

void VellomarAdManager::_on_consent_info_updated(int64_t startup) {
    if (_shutting_down || startup != _startup) {
        return;
    }
    // The update answers once; clearing the serial drops a second report of either kind.
    _startup = 0;
    // The order of the two tests matters: when the manager is gone, the short circuit keeps
    // _shutting_down from being read.
    if (!_emit_availability() || _shutting_down) {
        return;
    }
    if (_backend->consent_status() == ConsentStatus::REQUIRED &&
        _backend->is_consent_form_available()) {
        // Each consent step takes a new number but shares the _startup field, so just one step is
        // awaited at a time and an answer to the previous step no longer matches.
        const int64_t load = ++_next_serial;
        _startup = load;
        _backend->load_consent_form(
            _guard<std::shared_ptr<ConsentForm>>([this, load](std::shared_ptr<ConsentForm> form) {
                _on_consent_form_loaded(load, std::move(form));
            }),
            _guard<const FormError&>(
                [this, load](const FormError&) { _on_consent_gathering_failed(load); }));
        return;
    }
    _initialize_mobile_ads_if_allowed();
}

void VellomarAdManager::_on_consent_form_loaded(int64_t startup,
                                                std::shared_ptr<ConsentForm> form) {
    if (_shutting_down || startup != _startup) {
        return;
    }
    _startup = 0;
    // The status is read again because it may have changed while the form loaded. A null form, or
    // consent no longer required, skips the display and goes on to the permission checks.
    if (_backend->consent_status() == ConsentStatus::REQUIRED && form) {
        const int64_t shown = ++_next_serial;
        _startup = shown;
        // Kept until it is dismissed, so the package's form lives while it is on screen.
        _consent_form = form;
        form->show(_guard<const std::optional<FormError>&>(
            [this, shown](const std::optional<FormError>&) { _on_consent_form_dismissed(shown); }));
        return;
    }
    _initialize_mobile_ads_if_allowed();
}

void VellomarAdManager::_on_consent_form_dismissed(int64_t startup) {
    if (_shutting_down || startup != _startup) {
        return;
    }
    _startup = 0;
    // The form is released before the signal is emitted, so a handler that frees the manager
    // leaves nothing to do afterwards.
    _consent_form.reset();
    if (_emit_availability() && !_shutting_down) {
        _initialize_mobile_ads_if_allowed();
    }
}

void VellomarAdManager::_on_consent_gathering_failed(int64_t startup) {
    if (_shutting_down || startup != _startup) {
        return;
    }
    _startup = 0;
    // A failure does not end the start-up: the status the component still holds decides.
    if (_emit_availability() && !_shutting_down) {
        _initialize_mobile_ads_if_allowed();
    }
}

// Common gate for every route towards the SDK start: the consent steps, the tracking answer, the
// tracking timer and a closed privacy form. It may be called repeatedly; each call either advances
// one stage or returns.
void VellomarAdManager::_initialize_mobile_ads_if_allowed() {
    if (!_backend || _initialized || _initialization_listener != 0 || _shutting_down) {
        return;
    }
    // Tracking has to be settled before consent is judged, because _consent_allows_ads_now() is
    // false until then. The answer handler calls this method again to carry on.
    if (!_tracking_resolved) {
        _request_tracking_authorization();
        return;
    }
    if (!_consent_allows_ads_now()) {
        // The start-up stops without an error. Clearing the flag lets initialize() run again, and
        // a closed privacy form can also resume from here.
        _initializing = false;
        return;
    }
    RequestConfiguration configuration;
    configuration.tag_for_child_directed_treatment = false;
    configuration.tag_for_under_age_of_consent = false;
    _backend->set_request_configuration(configuration);
    const int64_t listener = ++_next_serial;
    // While this is non-zero the gate above refuses a second SDK start. It is set before the call
    // so that an immediate answer is recognised.
    _initialization_listener = listener;
    _environment->log_line(INITIALIZING_LINE);
    _backend->initialize(_guard<const InitializationStatus&>(
        [this, listener](const InitializationStatus&) { _on_mobile_ads_started(listener); }));
}

void VellomarAdManager::_request_tracking_authorization() {
    if (_tracking_pending || _shutting_down) {
        return;
    }
    // The bridge is created once and reused when the question is repeated. If none can be created,
    // this start-up ends, and a later initialize() tries to create it again.
    if (!_tracking_bridge) {
        _tracking_bridge = _environment->create_tracking();
        if (!_tracking_bridge) {
            _initializing = false;
            _environment->log_warning(PLUGIN_MISSING_WARNING);
            return;
        }
    }
    _tracking_pending = true;
    const int64_t request = ++_next_serial;
    _tracking_request = request;
    _tracking_bridge->request_authorization(_guard<int64_t>(
        [this, request](int64_t status) { _on_tracking_authorization_finished(request, status); }));
}

void VellomarAdManager::_on_tracking_authorization_finished(int64_t request, int64_t status) {
    // Only the answer to the request awaited counts; a second answer finds none awaited.
    if (request != _tracking_request) {
        return;
    }
    // Cleared before any branch below, since _request_tracking_authorization() refuses to ask
    // while a request is pending and the half-second repeat would then do nothing.
    _tracking_request = 0;
    _tracking_pending = false;
    if (_shutting_down) {
        return;
    }
    if (status == VellomarTracking::STATUS_NOT_DETERMINED) {
        // Asked again every half second until the user answers the system prompt, which may
        // come up while the game is paused.
        if (!_tracking_retry_timer) {
            _tracking_retry_timer = std::make_unique<OneShotTimer>(
                this, true, [this] { _initialize_mobile_ads_if_allowed(); });
        }
        _tracking_retry_timer->start(TRACKING_RETRY_SECONDS);
        return;
    }
    // The undetermined status has already returned above, so the accepted range starts at
    // restricted. Any other value leaves _tracking_resolved false and ends the start-up, which
    // keeps adverts off.
    if (status < VellomarTracking::STATUS_RESTRICTED ||
        status > VellomarTracking::STATUS_AUTHORIZED) {
        _initializing = false;
        _environment->log_warning(TRACKING_UNCHECKED_WARNING);
        return;
    }
    // Whatever the answer, the question is settled and adverts may start; the answer itself
    // stays with the system.
    _tracking_resolved = true;
    _environment->log_line(std::string(TRACKING_RESOLVED_LINE) + std::to_string(status));
    _initialize_mobile_ads_if_allowed();
}

void VellomarAdManager::_on_mobile_ads_started(int64_t listener) {
    if (_shutting_down || listener != _initialization_listener) {
        return;
    }
    _initializing = false;
    // Must be set before the loads below, which return at once while it is false.
    _initialized = true;
    _initialization_listener = 0;
    _load_interstitial();
    for (std::string_view purpose : REWARD_PURPOSES) {
        _load_rewarded(RewardPurpose(purpose));
    }
}

// ---- Privacy options ------------------------------------------------------------------------

bool VellomarAdManager::privacy_options_required() const {
    return _backend && _is_ios() &&
           _backend->privacy_options_requirement_status() ==
               PrivacyOptionsRequirementStatus::REQUIRED;
}

bool VellomarAdManager::show_privacy_options() {
    if (_shutting_down || !privacy_options_required()) {
        return false;
    }
    // Asking again before the first form closes replaces the awaited number, so only the dismissal
    // of the newest form is acted on. The true returned here means the form was requested, not
    // that it has closed.
    const int64_t request = ++_next_serial;
    _privacy_request = request;
    _backend->show_privacy_options_form(
        _guard<const std::optional<FormError>&>([this, request](const std::optional<FormError>&) {
            _on_privacy_options_dismissed(request);
        }));
    return true;
}

void VellomarAdManager::_on_privacy_options_dismissed(int64_t request) {
    if (_shutting_down || request != _privacy_request) {
        return;
    }
    _privacy_request = 0;
    if (!_emit_availability() || _shutting_down) {
        return;
    }
    // With the SDK running, adverts fetched under the old choices are replaced.
    if (_initialized) {
        _reload_ads_after_privacy_change();
    } else {
        // A start-up that stopped for want of consent may go on now.
        _initialize_mobile_ads_if_allowed();
    }
}

// ---- Interstitials --------------------------------------------------------------------------

bool VellomarAdManager::_is_kept_advert(const void* ad) const {
    // Null counts as kept, so callers can destroy whatever gets a false answer without a null
    // check of their own.
    if (ad == nullptr) {
        return true;
    }
    if (ad == _loaded_ad.get() || ad == _active_ad.get() || ad == _active_rewarded_ad.get()) {
        return true;
    }
    for (const auto& [purpose, kept] : _loaded_rewarded_ads) {
        if (ad == kept.get()) {
            return true;
        }
    }
    return false;
}

// Holds at most one loaded interstitial and one load in flight. Since every condition is checked
// here, timers and callbacks can call it freely and an unsuitable moment costs nothing.
void VellomarAdManager::_load_interstitial() {
    if (_shutting_down || !_initialized || !_consent_allows_ads_now() || _loading || _loaded_ad) {
        return;
    }
    _loading = true;
    // Captured with the request and compared when the answer comes. A privacy change in between
    // raises the count and so marks the answer as outdated.
    const int64_t generation = _ad_request_generation;
    const int64_t load = ++_next_serial;
    _interstitial_load = load;
    _interstitial_loader = _backend->create_interstitial_loader();
    std::weak_ptr<int> life = _life;
    InterstitialAdLoadCallback callback;
    // Not wrapped in _guard, which would silently drop an advert arriving after the manager is
    // gone; this version destroys it instead.
    callback.on_ad_loaded = [this, life, load, generation](std::shared_ptr<InterstitialAd> ad) {
        if (life.expired()) {
            // Nobody will show it: hand it back.
            if (ad) {
                ad->destroy();
            }
            return;
        }
        _on_interstitial_loaded(load, generation, std::move(ad));
    };
    callback.on_ad_failed_to_load = _guard<const AdError&>(
        [this, load, generation](const AdError&) { _on_interstitial_failed(load, generation); });
    // A copy of the loader, since a load that answers at once clears our reference.
    auto loader = _interstitial_loader;
    loader->load(VellomarAdConfig::interstitial_ad_unit_id(_use_test_ads, _units), AdRequest{},
                 std::move(callback));
}

void VellomarAdManager::_on_interstitial_loaded(int64_t load, int64_t generation,
                                                std::shared_ptr<InterstitialAd> ad) {
    // Shutdown leaves the awaited serial in place, so an advert arriving afterwards passes this
    // test and is destroyed in the branch for _shutting_down below.
    if (load != _interstitial_load) {
        // A second report of a load already answered: keep what we have, drop anything new.
        if (!_is_kept_advert(ad.get())) {
            ad->destroy();
        }
        return;
    }
    // The in-flight state is cleared first, because the reload and retry paths below end in
    // _load_interstitial(), which refuses while _loading is set.
    _interstitial_load = 0;
    _interstitial_loader.reset();
    _loading = false;
    if (!ad) {
        // A success without an advert is treated as a failure. The load number 0 tells the handler
        // that the in-flight state is already cleared.
        _on_interstitial_failed(0, generation);
        return;
    }
    if (_shutting_down || generation != _ad_request_generation) {
        // Asked for under choices the user has since changed: never show it.
        ad->destroy();
        if (!_shutting_down) {
            _load_interstitial();
        }
        return;
    }
    _retry_index = 0;
    _loaded_ad = std::move(ad);
    // The advert gets its own number, separate from that of its load. It moves to
    // _active_ad_serial when the advert is shown, so a closing report is matched to the advert on
    // screen.
    const int64_t serial = ++_next_serial;
    _loaded_ad_serial = serial;
    FullScreenContentCallback callback;
    callback.on_ad_dismissed_full_screen_content =
        _guard<>([this, serial] { _finish_interstitial(serial); });
    callback.on_ad_failed_to_show_full_screen_content =
        _guard<const AdError&>([this, serial](const AdError&) { _finish_interstitial(serial); });
    _loaded_ad->set_full_screen_content_callback(std::move(callback));
}

void VellomarAdManager::_on_interstitial_failed(int64_t load, int64_t generation) {
    if (load != 0) {
        if (load != _interstitial_load) {
            return;
        }
        _interstitial_load = 0;
        _interstitial_loader.reset();
        _loading = false;
    }
    // A failure from before a privacy change says nothing about the new choices, so a fresh load
    // starts at once and no retry is spent.
    if (generation != _ad_request_generation) {
        _load_interstitial();
        return;
    }
    if (_shutting_down || _retry_index >= MAX_RETRIES) {
        return;
    }
    // The first failure in a row waits 10 seconds, the second 20, up to 60 after the sixth. A
    // seventh sets no timer: the index stays at 6 until a load succeeds or the privacy choices
    // change, though a new start can still ask for one load.
    _retry_timer->start(RETRY_DELAYS_SECONDS[size_t(_retry_index)]);
    _retry_index += 1;
}

bool VellomarAdManager::is_interstitial_ready() const {
    // True even while another interstitial is on screen, so a ready advert does not guarantee that
    // the next start shows one.
    return _loaded_ad != nullptr;
}

void VellomarAdManager::start_with_interstitial(std::function<void()> on_done, int64_t now_msec) {
    const int64_t now = now_msec < 0 ? (_environment ? _environment->ticks_msec() : 0) : now_msec;
    // Only one interstitial may be on screen, so that no waiting start is ever overwritten.
    const bool ready = _loaded_ad != nullptr && _active_ad == nullptr;
    // Called for every start, whether or not an advert is available. The branch uses the advert
    // without a null check, so it relies on register_start() returning true only when ready is
    // true.
    if (pacing.register_start(now, ready)) {
        _pending_start = std::move(on_done);
        _active_ad = std::move(_loaded_ad);
        _active_ad_serial = _loaded_ad_serial;
        _loaded_ad_serial = 0;
        // The pending start and the active advert are recorded before show(), which may report
        // back at once. The local copy keeps the advert alive while _finish_interstitial() clears
        // the member.
        auto ad = _active_ad;
        ad->show();
        return;
    }
    // Without an advert the start continues immediately. on_done may free the manager, hence the
    // check before the members are used again.
    std::weak_ptr<int> life = _life;
    if (on_done) {
        on_done();
    }
    // This demand gives loading another chance after the timed retries have run out.
    if (!life.expired() && _initialized && !_loaded_ad) {
        _load_interstitial();
    }
}

void VellomarAdManager::_finish_interstitial(int64_t serial) {
    // Only the advert on screen may finish; a report of an earlier one changes nothing.
    if (_shutting_down || !_active_ad || serial != _active_ad_serial) {
        return;
    }
    auto ad = std::move(_active_ad);
    _active_ad_serial = 0;
    ad->destroy();
    // Moved out and cleared before it runs, because the callback may begin another start that
    // stores its own function in _pending_start.
    auto pending = std::move(_pending_start);
    _pending_start = nullptr;
    std::weak_ptr<int> life = _life;
    if (pending) {
        pending();
    }
    if (!life.expired()) {
        _load_interstitial();
    }
}

// ---- Rewarded videos ------------------------------------------------------------------------

void VellomarAdManager::_load_rewarded(const RewardPurpose& purpose) {
    // The entry in _reward_loaders serves as the loading flag, one for each purpose, so a slow
    // load for one does not hold up the others.
    if (_shutting_down || !_initialized || !_consent_allows_ads_now() ||
        !VellomarAdPacing::is_reward_purpose(purpose) || _reward_loaders.contains(purpose) ||
        _loaded_rewarded_ads.contains(purpose)) {
        return;
    }
    const int64_t generation = _ad_request_generation;
    const int64_t load = ++_next_serial;
    auto loader = _backend->create_rewarded_loader();
    // Recorded before load() so that an immediate answer finds its entry. The local loader keeps
    // the object alive when that answer erases the entry.
    _reward_loaders[purpose] = RewardLoad{loader, load};
    std::weak_ptr<int> life = _life;
    RewardedAdLoadCallback callback;
    callback.on_ad_loaded = [this, life, purpose, load,
                             generation](std::shared_ptr<RewardedAd> ad) {
        if (life.expired()) {
            if (ad) {
                ad->destroy();
            }
            return;
        }
        _on_rewarded_loaded(purpose, load, generation, std::move(ad));
    };
    callback.on_ad_failed_to_load =
        _guard<const AdError&>([this, purpose, load, generation](const AdError&) {
            _on_rewarded_failed(purpose, load, generation);
        });
    loader->load(VellomarAdConfig::rewarded_ad_unit_id(purpose, _use_test_ads, _units), AdRequest{},
                 std::move(callback));
}

void VellomarAdManager::_on_rewarded_loaded(const RewardPurpose& purpose, int64_t load,
                                            int64_t generation, std::shared_ptr<RewardedAd> ad) {
    auto in_flight = _reward_loaders.find(purpose);
    if (in_flight == _reward_loaders.end() || in_flight->second.serial != load) {
        if (!_is_kept_advert(ad.get())) {
            ad->destroy();
        }
        return;
    }
    // Erased before the paths that load again, which would otherwise see this purpose as still
    // loading.
    _reward_loaders.erase(in_flight);
    if (!ad) {
        _on_rewarded_failed(purpose, 0, generation);
        return;
    }
    if (_shutting_down || generation != _ad_request_generation) {
        ad->destroy();
        if (!_shutting_down) {
            _load_rewarded(purpose);
        }
        return;
    }
    _reward_retry_indexes[purpose] = 0;
    // No screen callbacks are attached yet, unlike for interstitials: they need the session
    // number, which exists only once show_rewarded() begins a session.
    _loaded_rewarded_ads[purpose] = std::move(ad);
}

void VellomarAdManager::_on_rewarded_failed(const RewardPurpose& purpose, int64_t load,
                                            int64_t generation) {
    if (load != 0) {
        auto in_flight = _reward_loaders.find(purpose);
        if (in_flight == _reward_loaders.end() || in_flight->second.serial != load) {
            return;
        }
        _reward_loaders.erase(in_flight);
    }
    if (generation != _ad_request_generation) {
        _load_rewarded(purpose);
        return;
    }
    // Retries are counted for each purpose, so six failures for route hints leave the attempts for
    // store stars untouched.
    int64_t& retries = _reward_retry_indexes[purpose];
    if (_shutting_down || retries >= MAX_RETRIES) {
        return;
    }
    _reward_retry_timers.at(purpose)->start(RETRY_DELAYS_SECONDS[size_t(retries)]);
    retries += 1;
}

bool VellomarAdManager::is_rewarded_ready(std::string_view purpose) const {
    return VellomarAdPacing::is_reward_purpose(purpose) && _loaded_rewarded_ads.contains(purpose) &&
           !_reward_session.active();
}

bool VellomarAdManager::show_rewarded(std::string_view purpose_text, EarnedCallback on_earned,
                                      ClosedCallback on_closed) {
    const RewardPurpose purpose(purpose_text);
    const bool loaded = _loaded_rewarded_ads.contains(purpose);
    if (!VellomarAdPacing::can_start_reward(purpose, bool(on_earned), _reward_session.active(),
                                            loaded)) {
        // A refused request still prompts a load if the video is absent, which restarts loading
        // after the retries are used up. An unknown purpose is turned away inside
        // _load_rewarded().
        if (_initialized && !loaded) {
            _load_rewarded(purpose);
        }
        return false;
    }
    // The session begins before anything is shown, so reports made during show() already carry a
    // current serial.
    const int64_t serial =
        _reward_session.begin(purpose, std::move(on_earned), std::move(on_closed));
    // The iterator is used unchecked, which relies on can_start_reward() refusing when loaded is
    // false.
    auto found = _loaded_rewarded_ads.find(purpose);
    _active_rewarded_ad = std::move(found->second);
    _loaded_rewarded_ads.erase(found);
    _active_reward_purpose = purpose;
    FullScreenContentCallback callback;
    callback.on_ad_dismissed_full_screen_content =
        _guard<>([this, serial] { _finish_rewarded(serial); });
    callback.on_ad_failed_to_show_full_screen_content =
        _guard<const AdError&>([this, serial](const AdError&) { _finish_rewarded(serial); });
    // As with interstitials, a local copy outlives a closing report that arrives inside show() and
    // empties the member.
    auto ad = _active_rewarded_ad;
    ad->set_full_screen_content_callback(std::move(callback));
    ad->show(_guard<const RewardedItem&>(
        [this, serial](const RewardedItem&) { _earn_rewarded(serial); }));
    return true;
}

void VellomarAdManager::_earn_rewarded(int64_t serial) {
    if (_shutting_down || !_reward_session.can_earn(serial)) {
        return;
    }
    // An earned video counts as a full-screen advert for the interstitial cooldown.
    pacing.note_rewarded(_environment ? _environment->ticks_msec() : 0);
    // Kept last because the caller's code may free the manager; nothing here reads a member
    // afterwards.
    _reward_session.earn(serial);
}

void VellomarAdManager::_finish_rewarded(int64_t serial) {
    if (_shutting_down || !_reward_session.is_current(serial)) {
        return;
    }
    // Copied because the member is cleared before the replacement video is requested.
    const RewardPurpose purpose = _active_reward_purpose;
    auto ad = std::move(_active_rewarded_ad);
    _active_rewarded_ad.reset();
    // The advert and purpose are cleared before the session closes, so a caller that opens another
    // video from its closing callback does not have its new state wiped.
    _active_reward_purpose.clear();
    if (ad) {
        ad->destroy();
    }
    std::weak_ptr<int> life = _life;
    _reward_session.close(serial);
    if (!life.expired()) {
        _load_rewarded(purpose);
    }
}

void VellomarAdManager::_reload_ads_after_privacy_change() {
    // Loads in flight cannot be recalled, so they are made outdated instead. A load sent at
    // generation 0 and answered at generation 1 has its advert destroyed and is requested again.
    _ad_request_generation += 1;
    if (_retry_timer) {
        _retry_timer->stop();
    }
    _retry_index = 0;
    // Only adverts waiting to be shown are thrown away; one already on screen keeps its state and
    // finishes normally.
    if (_loaded_ad) {
        _loaded_ad->destroy();
        _loaded_ad.reset();
        _loaded_ad_serial = 0;
    }
    for (std::string_view purpose : REWARD_PURPOSES) {
        const RewardPurpose key(purpose);
        if (auto timer = _reward_retry_timers.find(key); timer != _reward_retry_timers.end()) {
            timer->second->stop();
        }
        _reward_retry_indexes[key] = 0;
        if (auto kept = _loaded_rewarded_ads.find(key); kept != _loaded_rewarded_ads.end()) {
            kept->second->destroy();
        }
    }
    _loaded_rewarded_ads.clear();
    // With consent withdrawn the slots stay empty. Loads still in flight end the same way, because
    // their reload is refused by the same check.
    if (!_consent_allows_ads_now()) {
        return;
    }
    // A load in flight is left to answer; its outdated generation then triggers the new request.
    if (!_loading) {
        _load_interstitial();
    }
    for (std::string_view purpose : REWARD_PURPOSES) {
        const RewardPurpose key(purpose);
        if (!_reward_loaders.contains(key)) {
            _load_rewarded(key);
        }
    }
}

// ---- Shutdown -------------------------------------------------------------------------------

void VellomarAdManager::shutdown() {
    if (_shutting_down) {
        return;
    }
    // Set before anything is destroyed, so a closing report raised by destroy() returns early and
    // cannot run callbacks or start a load. It is never cleared, so the manager cannot be started
    // again.
    _shutting_down = true;
    // Dropped, never called: the screen that asked for it is going away.
    _pending_start = nullptr;
    if (_tracking_retry_timer) {
        _tracking_retry_timer->stop();
    }
    if (_retry_timer) {
        _retry_timer->stop();
    }
    for (auto& [purpose, timer] : _reward_retry_timers) {
        timer->stop();
    }
    // All adverts are destroyed before any reference is dropped. Loads in flight keep their
    // entries, so an advert that arrives later is still recognised and destroyed by its load
    // handler.
    if (_loaded_ad) {
        _loaded_ad->destroy();
    }
    if (_active_ad) {
        _active_ad->destroy();
    }
    for (auto& [purpose, ad] : _loaded_rewarded_ads) {
        ad->destroy();
    }
    if (_active_rewarded_ad) {
        _active_rewarded_ad->destroy();
    }
    _loaded_ad.reset();
    _active_ad.reset();
    _loaded_ad_serial = 0;
    _active_ad_serial = 0;
    _loaded_rewarded_ads.clear();
    _active_rewarded_ad.reset();
    _active_reward_purpose.clear();
    _reward_session.clear();
    _consent_form.reset();
}

}  // namespace vellomar
