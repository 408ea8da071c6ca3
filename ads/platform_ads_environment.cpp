// The ad manager's environment over the platform's system services, plug-ins and config files.
#include "ads/platform_ads_environment.h"

#include <system_error>
#include <utility>

#include "platform/system.h"
#include "platform/user_files.h"

namespace vellomar {

AdUnitSettings ad_unit_settings_from_config(const platform::ConfigFile& config) {
    AdUnitSettings settings;
    auto read = [&](const char* key, std::string& field) {
        const platform::Variant* value = config.find_value(AD_DEPLOYMENT_SECTION, key);
        if (value != nullptr && value->is_string() && !value->string().empty()) {
            field = value->string();
        }
    };
    read("production_interstitial_id", settings.production_interstitial_id);
    read("production_store_rewarded_id", settings.production_store_rewarded_id);
    read("production_route_rewarded_id", settings.production_route_rewarded_id);
    return settings;
}

NativeTrackingBridge::NativeTrackingBridge(std::shared_ptr<platform::NativePlugin> plugin)
    : _plugin(std::move(plugin)) {
    std::weak_ptr<Pending> pending = _pending;
    _plugin->connect(ANSWER_SIGNAL, [pending](const platform::Array& args) {
        auto state = pending.lock();
        if (!state || !state->callback) {
            return;
        }
        // One answer per request; an answer nobody asked for is dropped.
        auto callback = std::move(state->callback);
        state->callback = nullptr;
        // Anything but an integer status cannot be checked.
        const int64_t status = !args.empty() && args[0].is_int() ? args[0].as_int() : -1;
        callback(status);
    });
}

void NativeTrackingBridge::request_authorization(std::function<void(int64_t status)> callback) {
    _pending->callback = std::move(callback);
    _plugin->call(REQUEST_METHOD, {});
}

PlatformAdsEnvironment::PlatformAdsEnvironment(std::filesystem::path executable_directory)
    : _executable_directory(std::move(executable_directory)) {}

std::string PlatformAdsEnvironment::os_name() const {
    return os_override ? *os_override : platform::System::os_name();
}

bool PlatformAdsEnvironment::is_debug_build() const {
    return platform::System::is_debug_build();
}

int64_t PlatformAdsEnvironment::ticks_msec() const {
    return platform::system_services().ticks_msec();
}

bool PlatformAdsEnvironment::file_exists_beside_executable(const std::string& relative_path) const {
    if (_executable_directory.empty()) {
        return false;
    }
    std::error_code error;
    return std::filesystem::is_regular_file(_executable_directory / relative_path, error);
}

AdUnitSettings PlatformAdsEnvironment::ad_unit_settings() const {
    if (_executable_directory.empty()) {
        return {};
    }
    platform::UserFiles files(_executable_directory);
    platform::ConfigFile config;
    if (!config.load(files, AD_DEPLOYMENT_FILE_NAME).ok()) {
        return {};
    }
    return ad_unit_settings_from_config(config);
}

std::shared_ptr<VellomarTracking> PlatformAdsEnvironment::create_tracking() const {
    auto plugin = platform::system_services().plugins().instantiate(
        std::string(VellomarTracking::CLASS_NAME));
    // A plug-in that cannot be asked is as good as none: it would never answer.
    if (!plugin || !plugin->has_method(NativeTrackingBridge::REQUEST_METHOD)) {
        return nullptr;
    }
    return std::make_shared<NativeTrackingBridge>(std::move(plugin));
}

}  // namespace vellomar
