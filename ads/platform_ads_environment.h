// The ad manager's environment over the platform: OS, clock, plug-ins, and the deployment's
// advert units as the front-end read them.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "ads/ads_environment.h"
#include "platform/plugins.h"

namespace vellomar {

// The tracking plug-in as the platform's registry hands it out: a native instance whose
// "request_authorization" method answers later through its "authorization_finished" signal,
// with the status as the first argument.
class NativeTrackingBridge : public VellomarTracking {
  public:
    static constexpr const char* REQUEST_METHOD = "request_authorization";
    static constexpr const char* ANSWER_SIGNAL = "authorization_finished";

    explicit NativeTrackingBridge(std::shared_ptr<platform::NativePlugin> plugin);
    void request_authorization(std::function<void(int64_t status)> callback) override;

  private:
    struct Pending {
        std::function<void(int64_t)> callback;
    };
    std::shared_ptr<platform::NativePlugin> _plugin;
    std::shared_ptr<Pending> _pending = std::make_shared<Pending>();
};

class PlatformAdsEnvironment : public AdsEnvironment {
  public:
    // executable_directory: the folder that holds the app's executable, where the store puts
    // its receipt; empty when unknown (then no receipt is found). The ad manager's default
    // passes platform::System::executable_dir().
    // units: the deployment's advert units, which the front-ends read with the rest of the
    // deployment settings; the sample units when it names none.
    explicit PlatformAdsEnvironment(std::filesystem::path executable_directory = {},
                                    AdUnitSettings units = {});

    // Stands in for the system's name for this one environment. Tests should prefer
    // platform::System::set_os_name_override, which the front-ends read as well; when both are
    // set this one wins.
    std::optional<std::string> os_override;

    std::string os_name() const override;
    bool is_debug_build() const override;
    int64_t ticks_msec() const override;
    bool file_exists_beside_executable(const std::string& relative_path) const override;
    AdUnitSettings ad_unit_settings() const override;
    std::shared_ptr<VellomarTracking> create_tracking() const override;

  private:
    std::filesystem::path _executable_directory;
    AdUnitSettings _units;
};

}  // namespace vellomar
