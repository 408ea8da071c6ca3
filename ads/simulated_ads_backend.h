// A scriptable stand-in for the advertising package and the tracking plug-in.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/ads_backend.h"
#include "ads/vellomar_tracking.h"

namespace vellomar {

// Nothing here answers by itself: every request is recorded and waits until a test fires it.
// Firing never removes the record, so a test can fire it late, twice, out of order or after the
// manager has gone. Records sit in deques so that a callback which makes a new request never
// moves the record being fired.
class SimulatedAdsBackend : public AdsBackend {
  public:
    struct ConsentUpdate {
        ConsentRequestParameters parameters;
        ConsentSuccessCallback on_success;
        FormErrorCallback on_failure;
        void succeed() const;
        void fail(const FormError& error = {1, "consent update failed"}) const;
    };

    class SimulatedConsentForm;

    struct ConsentFormLoad {
        SimulatedAdsBackend* backend = nullptr;
        std::function<void(std::shared_ptr<ConsentForm>)> on_loaded;
        FormErrorCallback on_failure;
        // Hands a new form to the manager; its show is recorded in consent_form_shows.
        void succeed() const;
        void fail(const FormError& error = {2, "consent form failed to load"}) const;
    };

    // A form shown (consent form or privacy options form), waiting to be dismissed.
    struct FormShow {
        FormDismissedCallback on_dismissed;
        void dismiss(const std::optional<FormError>& error = std::nullopt) const;
    };

    class SimulatedConsentForm : public ConsentForm {
      public:
        explicit SimulatedConsentForm(SimulatedAdsBackend* backend) : _backend(backend) {}
        void show(FormDismissedCallback on_dismissed) override;

      private:
        SimulatedAdsBackend* _backend;
    };

    struct Initialization {
        InitializationCompleteCallback on_complete;
        void complete() const;
    };

    class SimulatedInterstitialAd : public InterstitialAd {
      public:
        explicit SimulatedInterstitialAd(std::string unit_id) : unit_id(std::move(unit_id)) {}
        void set_full_screen_content_callback(FullScreenContentCallback callback) override;
        void show() override;
        void destroy() override;

        // Reports as the package would; they fire whatever state the advert is in.
        void dismiss() const;
        void fail_to_show(const AdError& error = {3, "failed to show"}) const;

        std::string unit_id;
        int64_t shows = 0;
        bool destroyed = false;
        FullScreenContentCallback callback;
    };

    class SimulatedRewardedAd : public RewardedAd {
      public:
        explicit SimulatedRewardedAd(std::string unit_id) : unit_id(std::move(unit_id)) {}
        void set_full_screen_content_callback(FullScreenContentCallback callback) override;
        void show(OnUserEarnedRewardListener listener) override;
        void destroy() override;

        void earn(const RewardedItem& item = {"coins", 10}) const;
        void dismiss() const;
        void fail_to_show(const AdError& error = {3, "failed to show"}) const;

        std::string unit_id;
        int64_t shows = 0;
        bool destroyed = false;
        FullScreenContentCallback callback;
        OnUserEarnedRewardListener listener;
    };

    struct InterstitialLoad {
        SimulatedAdsBackend* backend = nullptr;
        std::string unit_id;
        InterstitialAdLoadCallback callback;
        // Hands a new advert to the manager and returns it; it also joins the backend's list.
        std::shared_ptr<SimulatedInterstitialAd> succeed() const;
        void fail(const AdError& error = {4, "no fill"}) const;
    };

    struct RewardedLoad {
        SimulatedAdsBackend* backend = nullptr;
        std::string unit_id;
        RewardedAdLoadCallback callback;
        std::shared_ptr<SimulatedRewardedAd> succeed() const;
        void fail(const AdError& error = {4, "no fill"}) const;
    };

    // What the consent component reports; tests set these as the user's answers would.
    ConsentStatus consent = ConsentStatus::UNKNOWN;
    bool form_available = false;
    PrivacyOptionsRequirementStatus privacy_options = PrivacyOptionsRequirementStatus::NOT_REQUIRED;

    // Every request, in the order made.
    std::deque<ConsentUpdate> consent_updates;
    std::deque<ConsentFormLoad> consent_form_loads;
    std::deque<FormShow> consent_form_shows;
    std::deque<FormShow> privacy_form_shows;
    std::vector<RequestConfiguration> request_configurations;
    std::deque<Initialization> initializations;
    std::deque<InterstitialLoad> interstitial_loads;
    std::deque<RewardedLoad> rewarded_loads;
    // Every advert handed out, so tests can check that each dropped one was destroyed.
    std::vector<std::shared_ptr<SimulatedInterstitialAd>> interstitial_ads;
    std::vector<std::shared_ptr<SimulatedRewardedAd>> rewarded_ads;
    // A line per call in order ("update_consent", "load_consent_form", "show_consent_form",
    // "show_privacy_options", "set_request_configuration", "initialize",
    // "load_interstitial <unit>", "load_rewarded <unit>"), for checking the order of start-up.
    std::vector<std::string> calls;

    void update_consent_information(const ConsentRequestParameters& parameters,
                                    ConsentSuccessCallback on_success,
                                    FormErrorCallback on_failure) override;
    ConsentStatus consent_status() const override { return consent; }
    bool is_consent_form_available() const override { return form_available; }
    PrivacyOptionsRequirementStatus privacy_options_requirement_status() const override {
        return privacy_options;
    }
    void load_consent_form(std::function<void(std::shared_ptr<ConsentForm> form)> on_loaded,
                           FormErrorCallback on_failure) override;
    void show_privacy_options_form(FormDismissedCallback on_dismissed) override;
    void set_request_configuration(const RequestConfiguration& configuration) override;
    void initialize(InitializationCompleteCallback on_complete) override;
    std::shared_ptr<InterstitialAdLoader> create_interstitial_loader() override;
    std::shared_ptr<RewardedAdLoader> create_rewarded_loader() override;
};

// The tracking plug-in's stand-in: every request waits for a test's answer.
class SimulatedTracking : public VellomarTracking {
  public:
    std::deque<std::function<void(int64_t)>> requests;

    void request_authorization(std::function<void(int64_t status)> callback) override;
    // Answers the latest request (or the one at index); answering never removes it.
    void answer(int64_t status) const;
    void answer_at(size_t index, int64_t status) const;
};

}  // namespace vellomar
