// Which builds use sample units, and which unit each advert kind and purpose asks for.
#include "ads/ad_config.h"

#include <gtest/gtest.h>

#include <string>

namespace vellomar {
namespace {

// Runs tables of inputs through the static choosers of VellomarAdConfig and compares the flag or
// unit that comes back. One test settles when sample units are used; the others pass that choice
// in as a bool and check the unit picked for it. deployment() supplies the production units,
// except in the last test, which leaves the settings out.
struct TestAdsCase {
    bool debug;
    bool editor;
    std::string receipt;
    bool expected;
};

TEST(AdConfigTest, OnlyAStoreReleaseBuildUsesProductionUnits) {
    // The receipt name must match "receipt" exactly, so "Receipt" and an empty name still mean
    // test adverts. Debug or editor alone turns them on even with the matching name.
    const TestAdsCase cases[] = {
        {false, false, "receipt", false}, {false, false, "sandboxReceipt", true},
        {false, false, "", true},         {false, false, "Receipt", true},
        {true, false, "receipt", true},   {false, true, "receipt", true},
        {true, true, "", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VellomarAdConfig::should_use_test_ads(c.debug, c.editor, c.receipt), c.expected)
            << "debug=" << c.debug << " editor=" << c.editor << " receipt='" << c.receipt << "'";
    }
}

// The three units differ in their last digit, so a mix-up between interstitial, store and route
// shows as a mismatch.
AdUnitSettings deployment() {
    AdUnitSettings s;
    s.production_interstitial_id = "ca-app-pub-1111111111111111/1000000001";
    s.production_store_rewarded_id = "ca-app-pub-1111111111111111/1000000002";
    s.production_route_rewarded_id = "ca-app-pub-1111111111111111/1000000003";
    return s;
}

TEST(AdConfigTest, InterstitialUnitFollowsTheChoice) {
    EXPECT_EQ(VellomarAdConfig::interstitial_ad_unit_id(true, deployment()),
              "ca-app-pub-3940256099942544/4411468910");
    EXPECT_EQ(VellomarAdConfig::interstitial_ad_unit_id(false, deployment()),
              "ca-app-pub-1111111111111111/1000000001");
}

struct RewardedCase {
    std::string purpose;
    bool test;
    std::string expected;
};

TEST(AdConfigTest, RewardedUnitByPurpose) {
    const std::string sample = "ca-app-pub-3940256099942544/1712485313";
    // adventure_life shares the store unit in production. An unknown or empty purpose gives an
    // empty string even when sample units are asked for, and letter case counts.
    const RewardedCase cases[] = {
        {"store_stars", true, sample},
        {"route_hint", true, sample},
        {"adventure_life", true, sample},
        {"store_stars", false, "ca-app-pub-1111111111111111/1000000002"},
        {"adventure_life", false, "ca-app-pub-1111111111111111/1000000002"},
        {"route_hint", false, "ca-app-pub-1111111111111111/1000000003"},
        {"", true, ""},
        {"", false, ""},
        {"coins", true, ""},
        {"STORE_STARS", false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VellomarAdConfig::rewarded_ad_unit_id(c.purpose, c.test, deployment()),
                  c.expected)
            << c.purpose << " test=" << c.test;
    }
}

TEST(AdConfigTest, WithoutDeploymentSettingsProductionFallsBackToSampleUnits) {
    EXPECT_EQ(VellomarAdConfig::interstitial_ad_unit_id(false),
              VellomarAdConfig::TEST_INTERSTITIAL_ID);
    for (const char* purpose : {"store_stars", "route_hint", "adventure_life"}) {
        EXPECT_EQ(VellomarAdConfig::rewarded_ad_unit_id(purpose, false),
                  VellomarAdConfig::TEST_REWARDED_IOS_ID)
            << purpose;
    }
}

}  // namespace
}  // namespace vellomar
