// The scriptable advertising package and tracking plug-in: requests are recorded, tests fire them.
#include "ads/simulated_ads_backend.h"

#include <utility>

namespace vellomar {

namespace {

// Each fire copies the callback first: what it calls may record new requests or drop the caller.
template <typename F, typename... Args>
void fire(const F& callback, Args&&... args) {
    F copy = callback;
    // An empty callback is skipped, so a test can fire a report that nobody listens for.
    if (copy) {
        copy(std::forward<Args>(args)...);
    }
}

// Loading never answers by itself: the callback waits in interstitial_loads until a test calls
// succeed or fail on that entry. The loader holds a plain pointer, so the backend must outlive it.
class SimulatedInterstitialLoader : public InterstitialAdLoader {
  public:
    explicit SimulatedInterstitialLoader(SimulatedAdsBackend* backend) : _backend(backend) {}
    void load(const std::string& ad_unit_id, const AdRequest&,
              InterstitialAdLoadCallback callback) override {
        _backend->calls.push_back("load_interstitial " + ad_unit_id);
        _backend->interstitial_loads.push_back({_backend, ad_unit_id, std::move(callback)});
    }

  private:
    SimulatedAdsBackend* _backend;
};

// Works like the interstitial loader but records in rewarded_loads, and it too must not outlive
// the backend.
class SimulatedRewardedLoader : public RewardedAdLoader {
  public:
    explicit SimulatedRewardedLoader(SimulatedAdsBackend* backend) : _backend(backend) {}
    void load(const std::string& ad_unit_id, const AdRequest&,
              RewardedAdLoadCallback callback) override {
        _backend->calls.push_back("load_rewarded " + ad_unit_id);
        _backend->rewarded_loads.push_back({_backend, ad_unit_id, std::move(callback)});
    }

  private:
    SimulatedAdsBackend* _backend;
};

}  // namespace

void SimulatedAdsBackend::ConsentUpdate::succeed() const {
    // Firing leaves the stored callback in place, so calling succeed twice reports twice; that
    // lets a test play a package that answers more than once.
    fire(on_success);
}

void SimulatedAdsBackend::ConsentUpdate::fail(const FormError& error) const {
    fire(on_failure, error);
}

void SimulatedAdsBackend::ConsentFormLoad::succeed() const {
    // The form is given the backend so that its show() can record there.
    std::shared_ptr<ConsentForm> form = std::make_shared<SimulatedConsentForm>(backend);
    fire(on_loaded, form);
}

void SimulatedAdsBackend::ConsentFormLoad::fail(const FormError& error) const {
    fire(on_failure, error);
}

void SimulatedAdsBackend::FormShow::dismiss(const std::optional<FormError>& error) const {
    // An empty optional reports a dismissal without an error.
    fire(on_dismissed, error);
}

void SimulatedAdsBackend::SimulatedConsentForm::show(FormDismissedCallback on_dismissed) {
    _backend->calls.push_back("show_consent_form");
    // Showing the form does not end it. The test ends it by calling dismiss on the entry added
    // here.
    _backend->consent_form_shows.push_back({std::move(on_dismissed)});
}

void SimulatedAdsBackend::Initialization::complete() const {
    fire(on_complete, InitializationStatus{"ready"});
}

void SimulatedAdsBackend::SimulatedInterstitialAd::set_full_screen_content_callback(
    FullScreenContentCallback cb) {
    // Replaces any earlier set, so dismiss and fail_to_show reach only the callbacks set last.
    callback = std::move(cb);
}

void SimulatedAdsBackend::SimulatedInterstitialAd::show() {
    // Only counts. The caller hears nothing until the test fires dismiss or fail_to_show.
    shows += 1;
}

void SimulatedAdsBackend::SimulatedInterstitialAd::destroy() {
    // Only raises a flag and keeps the callbacks, so a test can still deliver a late report from a
    // destroyed advert.
    destroyed = true;
}

void SimulatedAdsBackend::SimulatedInterstitialAd::dismiss() const {
    fire(callback.on_ad_dismissed_full_screen_content);
}

void SimulatedAdsBackend::SimulatedInterstitialAd::fail_to_show(const AdError& error) const {
    fire(callback.on_ad_failed_to_show_full_screen_content, error);
}

void SimulatedAdsBackend::SimulatedRewardedAd::set_full_screen_content_callback(
    FullScreenContentCallback cb) {
    callback = std::move(cb);
}

void SimulatedAdsBackend::SimulatedRewardedAd::show(OnUserEarnedRewardListener l) {
    shows += 1;
    // The listener arrives with show, so earn does nothing before the first show, and a second
    // show replaces the listener.
    listener = std::move(l);
}

void SimulatedAdsBackend::SimulatedRewardedAd::destroy() {
    destroyed = true;
}

void SimulatedAdsBackend::SimulatedRewardedAd::earn(const RewardedItem& item) const {
    // Independent of dismiss: a test can close the video without a reward, or send the reward
    // after the dismissal.
    fire(listener, item);
}

void SimulatedAdsBackend::SimulatedRewardedAd::dismiss() const {
    fire(callback.on_ad_dismissed_full_screen_content);
}

void SimulatedAdsBackend::SimulatedRewardedAd::fail_to_show(const AdError& error) const {
    fire(callback.on_ad_failed_to_show_full_screen_content, error);
}

std::shared_ptr<SimulatedAdsBackend::SimulatedInterstitialAd>
SimulatedAdsBackend::InterstitialLoad::succeed() const {
    auto ad = std::make_shared<SimulatedInterstitialAd>(unit_id);
    // Listed before the callback runs, so code reached from on_ad_loaded already finds the advert
    // in interstitial_ads. Each call makes a new advert, so succeeding twice hands over two
    // different ones.
    backend->interstitial_ads.push_back(ad);
    // Past this call only the local ad is used, because the callback may request another load and
    // so change the list this record sits in.
    fire(callback.on_ad_loaded, ad);
    return ad;
}

void SimulatedAdsBackend::InterstitialLoad::fail(const AdError& error) const {
    fire(callback.on_ad_failed_to_load, error);
}

std::shared_ptr<SimulatedAdsBackend::SimulatedRewardedAd>
SimulatedAdsBackend::RewardedLoad::succeed() const {
    auto ad = std::make_shared<SimulatedRewardedAd>(unit_id);
    backend->rewarded_ads.push_back(ad);
    // As with interstitials, the advert is listed before this call and no field of the record is
    // read after it.
    fire(callback.on_ad_loaded, ad);
    return ad;
}

void SimulatedAdsBackend::RewardedLoad::fail(const AdError& error) const {
    fire(callback.on_ad_failed_to_load, error);
}

void SimulatedAdsBackend::update_consent_information(const ConsentRequestParameters& parameters,
                                                     ConsentSuccessCallback on_success,
                                                     FormErrorCallback on_failure) {
    // All kinds of request share this one log in the order they came, so a test can check, for
    // example, that set_request_configuration precedes initialize.
    calls.push_back("update_consent");
    consent_updates.push_back({parameters, std::move(on_success), std::move(on_failure)});
}

void SimulatedAdsBackend::load_consent_form(
    std::function<void(std::shared_ptr<ConsentForm> form)> on_loaded,
    FormErrorCallback on_failure) {
    calls.push_back("load_consent_form");
    // The record keeps this backend because succeed needs it to build the form.
    consent_form_loads.push_back({this, std::move(on_loaded), std::move(on_failure)});
}

void SimulatedAdsBackend::show_privacy_options_form(FormDismissedCallback on_dismissed) {
    calls.push_back("show_privacy_options");
    privacy_form_shows.push_back({std::move(on_dismissed)});
}

void SimulatedAdsBackend::set_request_configuration(const RequestConfiguration& configuration) {
    calls.push_back("set_request_configuration");
    // There is no callback to fire here, so the settings themselves are kept for the test to
    // inspect.
    request_configurations.push_back(configuration);
}

void SimulatedAdsBackend::initialize(InitializationCompleteCallback on_complete) {
    calls.push_back("initialize");
    initializations.push_back({std::move(on_complete)});
}

std::shared_ptr<InterstitialAdLoader> SimulatedAdsBackend::create_interstitial_loader() {
    // Creating a loader is not logged; only its load calls appear in calls.
    return std::make_shared<SimulatedInterstitialLoader>(this);
}

std::shared_ptr<RewardedAdLoader> SimulatedAdsBackend::create_rewarded_loader() {
    return std::make_shared<SimulatedRewardedLoader>(this);
}

void SimulatedTracking::request_authorization(std::function<void(int64_t status)> callback) {
    // Earlier requests stay in the list, so answer_at can still answer one after a newer request
    // came.
    requests.push_back(std::move(callback));
}

void SimulatedTracking::answer(int64_t status) const {
    if (!requests.empty()) {
        // Answers the newest request: with three recorded, this fires index 2, while answer_at(0,
        // status) fires the first.
        fire(requests.back(), status);
    }
}

void SimulatedTracking::answer_at(size_t index, int64_t status) const {
    // An index past the end is ignored, just as answer does nothing when no request was made.
    if (index < requests.size()) {
        fire(requests[index], status);
    }
}

}  // namespace vellomar
