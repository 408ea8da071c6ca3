// The friends service's credential store over the keychain plug-in.
#include "frontends/adventure/adventure_friends.h"

namespace vellomar {

namespace {

constexpr const char* READ = "read_credentials";
constexpr const char* WRITE = "write_credentials";
constexpr const char* CLEAR = "clear_credentials";

// Only an integer 0 is success; a missing or odd answer is a failure.
bool succeeded(const platform::Variant& answer) {
    return answer.is_int() && answer.as_int() == 0;
}

}  // namespace

CredentialsRead KeychainCredentialStore::read_credentials() {
    const platform::Variant answer = _plugin->call(READ, {});
    const platform::Dictionary* record = answer.dictionary_if();
    if (!record) return {};
    const platform::Variant* error = record->find("error");
    if (!error || !succeeded(*error)) return {};
    const platform::Variant* value = record->find("value");
    if (!value) return {true, {}};
    // A value that is not text cannot be a record of ours.
    if (!value->is_string()) return {};
    return {true, value->string()};
}

bool KeychainCredentialStore::write_credentials(const std::string& text) {
    return succeeded(_plugin->call(WRITE, {text}));
}

bool KeychainCredentialStore::clear_credentials() {
    return succeeded(_plugin->call(CLEAR, {}));
}

std::unique_ptr<FriendsCredentialStore> make_keychain_store(
    const std::string& os_name, const platform::PluginRegistry& plugins) {
    if (os_name != "iOS") return nullptr;
    std::shared_ptr<platform::NativePlugin> plugin =
        plugins.instantiate(KeychainCredentialStore::CLASS_NAME);
    if (!plugin) return nullptr;
    for (const char* method : {READ, WRITE, CLEAR}) {
        if (!plugin->has_method(method)) return nullptr;
    }
    return std::make_unique<KeychainCredentialStore>(std::move(plugin));
}

}  // namespace vellomar
