// A manager over the simulated back-end and a fake environment forced to iOS, with helpers.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/ad_manager.h"
#include "ads/simulated_ads_backend.h"
#include "fake_ads_environment.h"

namespace vellomar::testing {

inline constexpr const char* INITIALIZING_LINE =
    "Vellomar ads: initializing after ATT and UMP permission checks";
inline constexpr const char* PLUGIN_MISSING =
    "Ads disabled: the iOS tracking permission plugin is unavailable.";
inline constexpr const char* TRACKING_UNCHECKED =
    "Ads disabled: tracking permission could not be checked.";

class AdManagerFixture : public ::testing::Test {
  protected:
    std::shared_ptr<SimulatedAdsBackend> backend = std::make_shared<SimulatedAdsBackend>();
    std::shared_ptr<FakeAdsEnvironment> env = std::make_shared<FakeAdsEnvironment>();
    std::unique_ptr<VellomarAdManager> manager;
    std::vector<bool> emitted;

    void make_manager() {
        manager = std::make_unique<VellomarAdManager>(backend, env);
        manager->connect_privacy_options_availability_changed(
            [this](bool required) { emitted.push_back(required); });
    }

    void SetUp() override { make_manager(); }

    // Consent not required, tracking authorised, SDK started: the first loads are asked for.
    void start_sdk() {
        backend->consent = ConsentStatus::NOT_REQUIRED;
        manager->initialize();
        backend->consent_updates.back().succeed();
        env->tracking->answer(VellomarTracking::STATUS_AUTHORIZED);
        ASSERT_FALSE(backend->initializations.empty());
        backend->initializations.back().complete();
        // One interstitial, then one video per purpose.
        ASSERT_EQ(backend->interstitial_loads.size(), 1u);
        ASSERT_EQ(backend->rewarded_loads.size(), 3u);
    }

    // Answers the first loads: index 0 store_stars, 1 route_hint, 2 adventure_life.
    void load_everything() {
        backend->interstitial_loads.back().succeed();
        for (size_t i = 0; i < 3; ++i) {
            backend->rewarded_loads[i].succeed();
        }
    }

    size_t count_calls(const std::string& prefix) const {
        size_t n = 0;
        for (const auto& c : backend->calls) {
            n += c.rfind(prefix, 0) == 0 ? 1 : 0;
        }
        return n;
    }
};

}  // namespace vellomar::testing
