// The default console output of the ad manager's environment.
#include "ads/ads_environment.h"

#include <cstdio>

namespace vellomar {

void AdsEnvironment::log_line(std::string_view line) {
    std::fprintf(stdout, "%.*s\n", int(line.size()), line.data());
    std::fflush(stdout);
}

void AdsEnvironment::log_warning(std::string_view line) {
    std::fprintf(stderr, "WARNING: %.*s\n", int(line.size()), line.data());
    std::fflush(stderr);
}

}  // namespace vellomar
