// The deployment's settings: vellomar_deployment.cfg, which a distributed build places beside the
// executable (the privacy-policy link, the friends service, the production advert units), read
// in one place with one rule for the links it may open.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "ads/ad_config.h"
#include "platform/config_file.h"

namespace vellomar::frontend {

inline constexpr const char* DEPLOYMENT_FILE_NAME = "vellomar_deployment.cfg";

class DeploymentSettings {
  public:
    // No file: every setting at its default (no privacy link, no friends service).
    DeploymentSettings() = default;
    // Reads the file in folder; an empty folder, or a file that is missing or cannot be read,
    // gives the defaults.
    static DeploymentSettings load(const std::filesystem::path& folder);
    // From the folder that holds the running executable.
    static DeploymentSettings beside_executable();

    bool found() const { return _found; }
    const platform::ConfigFile& file() const { return _file; }

    // [links] privacy_policy_url when it is a link we may open (is_openable_web_link), else
    // empty.
    std::string privacy_policy_url() const;

    // [ads] production_interstitial_id, production_store_rewarded_id and
    // production_route_rewarded_id; a key that is missing, empty or not a text keeps its sample
    // unit. The ad manager takes them from here.
    AdUnitSettings ad_units() const;

  private:
    platform::ConfigFile _file;
    bool _found = false;
};

// Whether a link from the settings may be handed to the system's opener: https:// and a host,
// and none of the characters (spaces, quotes, angle brackets, backslashes, control characters)
// that an opener, a shell or a markup would read as something else. A file, a program or
// another scheme is never opened.
bool is_openable_web_link(std::string_view url);

}  // namespace vellomar::frontend
