// The mobile advertising package and its consent component, as the ad manager talks to them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vellomar {

// What the consent component knows of the user's advertising consent.
enum class ConsentStatus { UNKNOWN, REQUIRED, NOT_REQUIRED, OBTAINED };

// Whether the consent component wants an entry point to its privacy options in the app.
enum class PrivacyOptionsRequirementStatus { UNKNOWN, NOT_REQUIRED, REQUIRED };

// An error of the consent component (update, form load, form show).
struct FormError {
    int64_t code = 0;
    std::string message;
};

// An error of an advert (load or show). The manager only notes that one came.
struct AdError {
    int64_t code = 0;
    std::string message;
};

struct ConsentRequestParameters {
    bool tag_for_under_age_of_consent = false;
};

// Set before the SDK starts.
struct RequestConfiguration {
    bool tag_for_child_directed_treatment = false;
    bool tag_for_under_age_of_consent = false;
};

// A fresh request goes with every load; we add nothing to it.
struct AdRequest {};

// What the SDK reports when it has started; the manager ignores its content.
struct InitializationStatus {
    std::string description;
};

// The reward a rewarded advert grants; its type and amount are ignored, we grant our own.
struct RewardedItem {
    std::string type;
    int64_t amount = 0;
};

using ConsentSuccessCallback = std::function<void()>;
using FormErrorCallback = std::function<void(const FormError& error)>;
// A form's dismissal, with the error that ended it, if any.
using FormDismissedCallback = std::function<void(const std::optional<FormError>& error)>;
using InitializationCompleteCallback = std::function<void(const InitializationStatus& status)>;
using OnUserEarnedRewardListener = std::function<void(const RewardedItem& item)>;

// Reports of an advert on screen.
struct FullScreenContentCallback {
    std::function<void()> on_ad_dismissed_full_screen_content;
    std::function<void(const AdError& error)> on_ad_failed_to_show_full_screen_content;
};

class InterstitialAd {
  public:
    virtual ~InterstitialAd() = default;
    virtual void set_full_screen_content_callback(FullScreenContentCallback callback) = 0;
    virtual void show() = 0;
    // Releases the advert; every advert the manager drops goes through here.
    virtual void destroy() = 0;
};

class RewardedAd {
  public:
    virtual ~RewardedAd() = default;
    virtual void set_full_screen_content_callback(FullScreenContentCallback callback) = 0;
    virtual void show(OnUserEarnedRewardListener listener) = 0;
    virtual void destroy() = 0;
};

// A load reports exactly one of the two, once.
struct InterstitialAdLoadCallback {
    std::function<void(std::shared_ptr<InterstitialAd> ad)> on_ad_loaded;
    std::function<void(const AdError& error)> on_ad_failed_to_load;
};

struct RewardedAdLoadCallback {
    std::function<void(std::shared_ptr<RewardedAd> ad)> on_ad_loaded;
    std::function<void(const AdError& error)> on_ad_failed_to_load;
};

// Each loader is asked once.
class InterstitialAdLoader {
  public:
    virtual ~InterstitialAdLoader() = default;
    virtual void load(const std::string& ad_unit_id, const AdRequest& request,
                      InterstitialAdLoadCallback callback) = 0;
};

class RewardedAdLoader {
  public:
    virtual ~RewardedAdLoader() = default;
    virtual void load(const std::string& ad_unit_id, const AdRequest& request,
                      RewardedAdLoadCallback callback) = 0;
};

class ConsentForm {
  public:
    virtual ~ConsentForm() = default;
    virtual void show(FormDismissedCallback on_dismissed) = 0;
};

// Everything the ad manager uses of the package. All calls and callbacks happen on the main
// thread; a callback may come at once, later, or (from a faulty package) twice, and the manager
// copes with each.
class AdsBackend {
  public:
    virtual ~AdsBackend() = default;

    virtual void update_consent_information(const ConsentRequestParameters& parameters,
                                            ConsentSuccessCallback on_success,
                                            FormErrorCallback on_failure) = 0;
    virtual ConsentStatus consent_status() const = 0;
    virtual bool is_consent_form_available() const = 0;
    virtual PrivacyOptionsRequirementStatus privacy_options_requirement_status() const = 0;
    virtual void load_consent_form(std::function<void(std::shared_ptr<ConsentForm> form)> on_loaded,
                                   FormErrorCallback on_failure) = 0;
    virtual void show_privacy_options_form(FormDismissedCallback on_dismissed) = 0;

    virtual void set_request_configuration(const RequestConfiguration& configuration) = 0;
    // Starts the SDK; the listener runs once it has started.
    virtual void initialize(InitializationCompleteCallback on_complete) = 0;
    virtual std::shared_ptr<InterstitialAdLoader> create_interstitial_loader() = 0;
    virtual std::shared_ptr<RewardedAdLoader> create_rewarded_loader() = 0;
};

}  // namespace vellomar
