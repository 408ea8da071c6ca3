// The friends service node: start-up states, operations and their closing messages, on a fake
// cloud reached over real HTTPS.
#include "frontends/adventure/adventure_friends.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/scene_tree.h"
#include "platform/system.h"

namespace vellomar {
namespace {

// The keychain's stand-in: one record in memory, each call able to fail.
struct MemoryStore {
    struct State {
        bool read_ok = true;
        bool write_ok = true;
        bool clear_ok = true;
        std::string value;
        int writes = 0;
        int clears = 0;
    };
    class Store : public FriendsCredentialStore {
      public:
        explicit Store(std::shared_ptr<State> state) : _state(std::move(state)) {}
        CredentialsRead read_credentials() override {
            if (!_state->read_ok) return {};
            return {true, _state->value};
        }
        bool write_credentials(const std::string& text) override {
            ++_state->writes;
            if (!_state->write_ok) return false;
            _state->value = text;
            return true;
        }
        bool clear_credentials() override {
            ++_state->clears;
            if (!_state->clear_ok) return false;
            _state->value.clear();
            return true;
        }

      private:
        std::shared_ptr<State> _state;
    };
    std::shared_ptr<State> state = std::make_shared<State>();
    std::unique_ptr<FriendsCredentialStore> make() const { return std::make_unique<Store>(state); }
};

FriendsSettings local_settings() {
    FriendsSettings s;
    s.project = "p";
    s.auth_url = "https://127.0.0.1:9/auth/v1/accounts:";
    s.token_url = "https://localhost:9/token/v1/token";
    s.documents_url = "https://127.0.0.1:9/docs/v1/projects/p/databases/(default)/documents/";
    s.api_key = "k";
    return s;
}

TEST(FriendsStartUp, UnavailableWithoutAStoreOrSettings) {
    platform::SceneTree tree;
    platform::Node* root = tree.set_root(std::make_unique<platform::Node>("root"));
    MemoryStore store;
    // Off iOS there is no keychain; without settings nothing is reached either.
    Friends* off = root->add_child(std::make_unique<Friends>(nullptr, nullptr, local_settings()));
    Friends* unset = root->add_child(
        std::make_unique<Friends>(store.make(), nullptr, std::optional<FriendsSettings>()));
    Friends* on =
        root->add_child(std::make_unique<Friends>(store.make(), nullptr, local_settings()));
    EXPECT_FALSE(off->available());
    EXPECT_EQ(off->status(), Friends::UNAVAILABLE);
    EXPECT_FALSE(unset->available());
    EXPECT_TRUE(on->available());
    EXPECT_FALSE(on->enabled());
    EXPECT_EQ(on->status(), Friends::INVITE);
    std::vector<std::string> notices;
    off->notice.connect([&](const std::string& m) { notices.push_back(m); });
    off->follow("123");
    EXPECT_EQ(notices, std::vector<std::string>{Friends::BAD_CODE});
}

}  // namespace
}  // namespace vellomar
