// Chooses between sample and production advert units.
#include "ads/ad_config.h"

#include "ads/ad_pacing.h"

namespace vellomar {

// Picks the advert unit id that a load request names. The receipt check yields a test flag, which
// the caller hands back to the id lookups together with its settings. Nothing is remembered
// between calls.
AdUnitSettings::AdUnitSettings()
    : production_interstitial_id(VellomarAdConfig::TEST_INTERSTITIAL_ID),
      production_store_rewarded_id(VellomarAdConfig::TEST_REWARDED_IOS_ID),
      production_route_rewarded_id(VellomarAdConfig::TEST_REWARDED_IOS_ID) {}

bool VellomarAdConfig::should_use_test_ads(bool is_debug_build, bool is_editor,
                                           std::string_view receipt_name) {
    // One reason is enough for sample units: an empty receipt name or "sandboxReceipt" gives true
    // even in a release build.
    return is_debug_build || is_editor || receipt_name != APP_STORE_RECEIPT_NAME;
}

std::string VellomarAdConfig::interstitial_ad_unit_id(bool use_test_ads,
                                                      const AdUnitSettings& production) {
    if (use_test_ads) {
        return std::string(TEST_INTERSTITIAL_ID);
    }
    return production.production_interstitial_id;
}

std::string VellomarAdConfig::rewarded_ad_unit_id(std::string_view purpose, bool use_test_ads,
                                                  const AdUnitSettings& production) {
    // Must come before the last return, which would otherwise answer the store unit for an unknown
    // purpose.
    if (!VellomarAdPacing::is_reward_purpose(purpose)) {
        return {};
    }
    if (use_test_ads) {
        return std::string(TEST_REWARDED_IOS_ID);
    }
    if (purpose == VellomarAdPacing::REWARD_ROUTE_HINT) {
        return production.production_route_rewarded_id;
    }
    return production.production_store_rewarded_id;
}

}  // namespace vellomar
