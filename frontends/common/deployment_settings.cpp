// The deployment's settings file, read once per caller, and the rule for links it may open.
#include "frontends/common/deployment_settings.h"

#include "platform/system.h"
#include "platform/user_files.h"

namespace vellomar::frontend {

// The result counts as found only after the file has loaded, so an empty folder or a failed load
// both return plain defaults. Callers cannot tell the two apart.
DeploymentSettings DeploymentSettings::load(const std::filesystem::path& folder) {
    DeploymentSettings settings;
    if (folder.empty()) return settings;
    platform::UserFiles files(folder);
    platform::ConfigFile config;
    if (!config.load(files, DEPLOYMENT_FILE_NAME).ok()) return settings;
    settings._file = std::move(config);
    settings._found = true;
    return settings;
}

DeploymentSettings DeploymentSettings::beside_executable() {
    return load(platform::System::executable_dir());
}

std::string DeploymentSettings::privacy_policy_url() const {
    if (!_found) return {};
    const platform::Variant v = _file.get_value("links", "privacy_policy_url");
    // is_string() is tested first, so string() is reached only for a text value.
    if (!v.is_string() || !is_openable_web_link(v.string())) return {};
    return v.string();
}

AdUnitSettings DeploymentSettings::ad_units() const {
    AdUnitSettings units;
    if (!_found) return units;
    // Writes the field only for a non-empty text, which is how the value AdUnitSettings starts
    // with survives a missing or blank key.
    const auto read = [this](const char* key, std::string& field) {
        const platform::Variant* value = _file.find_value("ads", key);
        if (value != nullptr && value->is_string() && !value->string().empty())
            field = value->string();
    };
    read("production_interstitial_id", units.production_interstitial_id);
    read("production_store_rewarded_id", units.production_store_rewarded_id);
    read("production_route_rewarded_id", units.production_route_rewarded_id);
    return units;
}

bool is_openable_web_link(std::string_view url) {
    constexpr std::string_view SCHEME = "https://";
    if (url.substr(0, SCHEME.size()) != SCHEME || url.size() <= SCHEME.size()) return false;
    for (char c : url) {
        // Plain char may be signed. Without the cast a UTF-8 byte such as 0xC3 would be negative,
        // fall below 0x20 and be refused as a control character.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return false;
        if (std::string_view(" \"'<>\\").find(c) != std::string_view::npos) return false;
    }
    return true;
}

}  // namespace vellomar::frontend
