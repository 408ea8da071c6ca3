// What the ad manager needs of the system around it: OS, build, clock, files, plug-ins, log.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "ads/ad_config.h"
#include "ads/vellomar_tracking.h"

namespace vellomar {

// Kept apart from the manager so that it can run over the platform in the game and over a fake
// in tests; the console lines and warnings go through log_line and log_warning, which tests read.
class AdsEnvironment {
  public:
    virtual ~AdsEnvironment() = default;

    virtual std::string os_name() const = 0;
    virtual bool is_debug_build() const = 0;
    // Our engine has no editor, but the choice of advert units still asks.
    virtual bool is_editor() const { return false; }
    // The monotonic millisecond clock.
    virtual int64_t ticks_msec() const = 0;
    // Whether a file exists at this path relative to the directory that holds the executable.
    virtual bool file_exists_beside_executable(const std::string& relative_path) const = 0;
    // The deployment's advert units, read at start-up; sample units where it names none.
    virtual AdUnitSettings ad_unit_settings() const { return {}; }
    // A new instance of the tracking plug-in, or null when no plug-in of that class is known.
    virtual std::shared_ptr<VellomarTracking> create_tracking() const = 0;

    // Console output: stdout and stderr unless a subclass routes them elsewhere.
    virtual void log_line(std::string_view line);
    virtual void log_warning(std::string_view line);
};

}  // namespace vellomar
