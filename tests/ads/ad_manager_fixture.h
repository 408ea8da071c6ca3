// A manager in a scene tree over the simulated back-end and a fake environment forced to iOS.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ads/ad_manager.h"
#include "ads/simulated_ads_backend.h"
#include "fake_ads_environment.h"
#include "platform/node.h"
#include "platform/scene_tree.h"

namespace vellomar::testing {

inline constexpr const char* INITIALIZING_LINE =
    "Vellomar ads: initializing after ATT and UMP permission checks";
inline constexpr const char* PLUGIN_MISSING =
    "Ads disabled: the iOS tracking permission plugin is unavailable.";
inline constexpr const char* TRACKING_UNCHECKED =
    "Ads disabled: tracking permission could not be checked.";

class AdManagerFixture : public ::testing::Test {
  protected:
    platform::SceneTree tree;
    platform::Node* root = tree.set_root(std::make_unique<platform::Node>("Root"));
    std::shared_ptr<SimulatedAdsBackend> backend = std::make_shared<SimulatedAdsBackend>();
    std::shared_ptr<FakeAdsEnvironment> env = std::make_shared<FakeAdsEnvironment>();
    // Owned by the tree.
    VellomarAdManager* manager = nullptr;
    std::vector<bool> emitted;

    void SetUp() override {
        env->tree = &tree;
        manager = root->add_child(std::make_unique<VellomarAdManager>(backend, env));
        manager->privacy_options_availability_changed.connect(
            [this](bool required) { emitted.push_back(required); });
    }

    // Runs frames of the virtual clock, none longer than a tenth of a second. The last frame
    // runs a microsecond long, so a timer due exactly at the end fires despite rounding in the
    // sum of the frames.
    void advance(double seconds) {
        while (seconds > 0.1) {
            tree.process_frame(0.1);
            seconds -= 0.1;
        }
        tree.process_frame(seconds + 1e-6);
    }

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
        return size_t(std::count_if(backend->calls.begin(), backend->calls.end(),
                                    [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }
};

}  // namespace vellomar::testing
