// Advert unit ids: sample units, the deployment's production units, and which a build uses.
#pragma once

#include <string>
#include <string_view>

namespace vellomar {

// The production unit ids belong to a deployment, so they are settings read at start-up rather
// than constants. Until a deployment names its own units, every field holds the matching sample
// unit, so a build without settings can never show a real advert by mistake.
struct AdUnitSettings {
    std::string production_interstitial_id;
    // Shared by "store_stars" and "adventure_life".
    std::string production_store_rewarded_id;
    std::string production_route_rewarded_id;

    AdUnitSettings();
};

class VellomarAdConfig {
  public:
    // The advertising network's published sample units for iOS.
    static constexpr std::string_view TEST_INTERSTITIAL_ID =
        "ca-app-pub-3940256099942544/4411468910";
    static constexpr std::string_view TEST_REWARDED_IOS_ID =
        "ca-app-pub-3940256099942544/1712485313";
    // Receipt file names beside the executable: a store install and a beta-test install.
    static constexpr std::string_view APP_STORE_RECEIPT_NAME = "receipt";
    static constexpr std::string_view TESTFLIGHT_RECEIPT_NAME = "sandboxReceipt";

    // Only a release build, outside the editor, installed from the store shows real adverts.
    static bool should_use_test_ads(bool is_debug_build, bool is_editor,
                                    std::string_view receipt_name);
    static std::string interstitial_ad_unit_id(bool use_test_ads,
                                               const AdUnitSettings& production = {});
    // The empty string for a value that is no purpose, with sample units too.
    static std::string rewarded_ad_unit_id(std::string_view purpose, bool use_test_ads,
                                           const AdUnitSettings& production = {});
};

}  // namespace vellomar
