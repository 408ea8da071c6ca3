// The friends service's credential store: the iOS keychain plug-in behind a small interface that
// tests replace.
#pragma once

#include <memory>
#include <string>

#include "platform/plugins.h"

namespace vellomar {

struct CredentialsRead {
    bool ok = false;
    // The stored record; empty when nothing is stored.
    std::string value;
};

class FriendsCredentialStore {
  public:
    virtual ~FriendsCredentialStore() = default;
    virtual CredentialsRead read_credentials() = 0;
    // True when the store answered success.
    virtual bool write_credentials(const std::string& text) = 0;
    virtual bool clear_credentials() = 0;
};

// Over the native class "AdventureKeychain": each call synchronous, 0 meaning success.
class KeychainCredentialStore : public FriendsCredentialStore {
  public:
    static constexpr const char* CLASS_NAME = "AdventureKeychain";
    explicit KeychainCredentialStore(std::shared_ptr<platform::NativePlugin> plugin)
        : _plugin(std::move(plugin)) {}

    CredentialsRead read_credentials() override;
    bool write_credentials(const std::string& text) override;
    bool clear_credentials() override;

  private:
    std::shared_ptr<platform::NativePlugin> _plugin;
};

// The keychain store on iOS when the plug-in exists and offers its three methods; null
// elsewhere, which leaves the service unavailable. os_name is passed in (normally
// System::os_name()) so tests can play any system.
std::unique_ptr<FriendsCredentialStore> make_keychain_store(
    const std::string& os_name, const platform::PluginRegistry& plugins);

}  // namespace vellomar
