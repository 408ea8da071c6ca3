// A test environment for the ad manager: forced OS name, files, a clock on the scene tree, a log.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ads/ads_environment.h"
#include "ads/simulated_ads_backend.h"
#include "platform/scene_tree.h"

namespace vellomar::testing {

class FakeAdsEnvironment : public AdsEnvironment {
  public:
    std::string os = "iOS";
    bool debug_build = true;
    bool editor = false;
    // The millisecond clock follows the tree's virtual time from this start.
    const platform::SceneTree* tree = nullptr;
    int64_t base_msec = 1'000'000;
    std::set<std::string> files_beside_executable;
    AdUnitSettings units;
    // The plug-in handed out for "VellomarTracking"; null stands for a build without it.
    std::shared_ptr<SimulatedTracking> tracking = std::make_shared<SimulatedTracking>();
    mutable int64_t tracking_lookups = 0;
    std::vector<std::string> lines;
    std::vector<std::string> warnings;

    std::string os_name() const override { return os; }
    bool is_debug_build() const override { return debug_build; }
    bool is_editor() const override { return editor; }
    int64_t ticks_msec() const override {
        return base_msec + (tree ? std::llround(tree->time() * 1000.0) : 0);
    }
    bool file_exists_beside_executable(const std::string& path) const override {
        return files_beside_executable.contains(path);
    }
    AdUnitSettings ad_unit_settings() const override { return units; }
    std::shared_ptr<VellomarTracking> create_tracking() const override {
        tracking_lookups += 1;
        return tracking;
    }
    void log_line(std::string_view line) override { lines.emplace_back(line); }
    void log_warning(std::string_view line) override { warnings.emplace_back(line); }
};

}  // namespace vellomar::testing
