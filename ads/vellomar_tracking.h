// The native tracking-permission plug-in, as the ad manager calls it.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace vellomar {

// The plug-in is found by this class name in the platform's native plug-in registry.
class VellomarTracking {
  public:
    static constexpr std::string_view CLASS_NAME = "VellomarTracking";

    // App Tracking Transparency statuses the plug-in answers with.
    static constexpr int64_t STATUS_NOT_DETERMINED = 0;
    static constexpr int64_t STATUS_RESTRICTED = 1;
    static constexpr int64_t STATUS_DENIED = 2;
    static constexpr int64_t STATUS_AUTHORIZED = 3;

    virtual ~VellomarTracking() = default;
    // Shows the system prompt while the status is still undetermined, then calls back once
    // with the status.
    virtual void request_authorization(std::function<void(int64_t status)> callback) = 0;
};

}  // namespace vellomar
