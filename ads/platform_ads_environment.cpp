// The ad manager's environment over the platform's system services and plug-ins.
#include "ads/platform_ads_environment.h"

#include <system_error>
#include <utility>

#include "platform/system.h"

namespace vellomar {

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

PlatformAdsEnvironment::PlatformAdsEnvironment(std::filesystem::path executable_directory,
                                               AdUnitSettings units)
    : _executable_directory(std::move(executable_directory)), _units(std::move(units)) {}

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
    return _units;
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
