// The friends service: its node (profile, friend list, shared position) and its credential store,
// the iOS keychain plug-in behind a small interface that tests replace.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontends/adventure/adventure_friends_protocol.h"
#include "frontends/adventure/adventure_friends_transport.h"
#include "frontends/adventure/friend_entry.h"
#include "platform/node.h"
#include "platform/plugins.h"
#include "platform/signal.h"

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

// The friends service node, a child of the adventure front-end. It keeps an anonymous cloud
// identity and two small documents per player, shares the player's position under a friend code
// and follows up to MAX_FRIENDS codes. Each operation runs on the main thread as a chain of
// replies, one at a time, and ends with exactly one closing message (the status, and the notice
// unless said otherwise); `changed` is emitted when an operation starts and when it ends.
class Friends : public platform::Node {
  public:
    static constexpr const char* NODE_NAME = "Friends";
    // An id token is reused this long after it was obtained (the cloud's lifetime is an hour).
    static constexpr int64_t TOKEN_REUSE_MSEC = 3300 * 1000;

    // The messages an operation may close with, and the start-up states.
    static constexpr const char* UNAVAILABLE = "Friends are unavailable on this device.";
    static constexpr const char* LOCKED = "Unlock your phone to access your friend profile.";
    static constexpr const char* UNREADABLE = "The saved friend profile could not be read.";
    static constexpr const char* READY_TO_RECONNECT = "Your friend profile is ready to reconnect.";
    static constexpr const char* INVITE = "Share your progress with a friend code.";
    static constexpr const char* RECONNECT_FAILED =
        "Your friend profile could not reconnect. Try again when connected.";
    static constexpr const char* FINISH_DELETING_FIRST =
        "Finish deleting the previous profile before creating another.";
    static constexpr const char* SIGN_UP_FAILED =
        "Friends could not connect. Your game remains saved on this device.";
    static constexpr const char* STORE_FAILED = "The friend profile could not be stored securely.";
    static constexpr const char* CREATE_FAILED =
        "Friend sharing is not available yet. Your local progress is safe.";
    static constexpr const char* LOAD_FAILED =
        "Your friend profile could not be loaded. Try again when connected.";
    static constexpr const char* ENABLED =
        "Share your code only with people you want to see your progress.";
    static constexpr const char* DELETION_WAITING =
        "Profile deletion is waiting. Try deleting again when connected.";
    static constexpr const char* REFRESH_FAILED = "Your friend profile could not be refreshed.";
    static constexpr const char* REFRESHED = "Friend positions are up to date.";
    static constexpr const char* FETCH_FAILED =
        "Could not refresh friend positions. Showing the last update.";
    static constexpr const char* PUBLISH_FAILED =
        "Could not share the latest position. Local progress is safe.";
    static constexpr const char* PUBLISHED = "Progress shared with your code.";
    static constexpr const char* BAD_CODE = "Enter the full 20-character friend code.";
    static constexpr const char* CANNOT_FOLLOW =
        "That code is already yours or followed, or your list is full.";
    static constexpr const char* CODE_UNAVAILABLE =
        "That friend code is unavailable. Check it with your friend.";
    static constexpr const char* FOLLOW_FAILED =
        "Could not save this friend. Try again when connected.";
    static constexpr const char* FOLLOWED = "Friend added.";
    static constexpr const char* UNFOLLOW_FAILED =
        "Could not remove this friend. Try again when connected.";
    static constexpr const char* UNFOLLOWED = "Friend removed.";
    static constexpr const char* DELETE_START_FAILED =
        "Could not securely start deletion. Please try again.";
    static constexpr const char* DELETE_OFFLINE =
        "Deletion is waiting for a connection. Your local game is unchanged.";
    static constexpr const char* DELETE_UNSAFE =
        "The profile could not be safely deleted. Please try again.";
    static constexpr const char* DELETE_COMMIT_FAILED =
        "Deletion is waiting for a connection. Please try again.";
    static constexpr const char* DELETE_UNREACHABLE =
        "Deletion could not reach your profile. Please try again.";
    static constexpr const char* DELETE_MARK_FAILED =
        "Shared progress is removed. Secure deletion needs another try.";
    static constexpr const char* DELETE_ACCOUNT_FAILED =
        "Shared progress is removed. Account deletion needs another try.";
    static constexpr const char* DELETE_CLEAR_FAILED =
        "The account is deleted, but this device still needs to clear its credentials.";
    static constexpr const char* DELETED =
        "Friend profile deleted. Your local game progress is unchanged.";
    // The cloud account vanished before the shared documents were removed: nothing can reach
    // them any more, so the profile is removed from this device alone.
    static constexpr const char* DELETED_ORPHANED =
        "Friend profile deleted from this device. Its shared position could not be reached.";

    // store and transport replace the keychain and HTTPS (tests); settings replace the file
    // beside the executable. The front-end passes nothing.
    explicit Friends(std::unique_ptr<FriendsCredentialStore> store = nullptr,
                     std::unique_ptr<FriendsTransport> transport = nullptr,
                     std::optional<FriendsSettings> settings = std::nullopt);
    ~Friends() override;

    // The [friends] section of vellomar_deployment.cfg beside the executable; nullopt when any
    // setting is missing or an address is not https://.
    static std::optional<FriendsSettings> read_settings();

    static std::string normalize_code(std::string_view value) {
        return vellomar::normalize_code(value);
    }
    static std::string display_code(std::string_view value) {
        return vellomar::display_code(value);
    }

    // A credential store exists and its record was read without error.
    bool available() const { return _available; }
    // A friend profile exists on this device.
    bool enabled() const { return _enabled; }
    bool busy() const { return _busy; }
    const std::string& status() const { return _status; }
    // The player's own code; empty until the account document was created or loaded.
    const std::string& code() const { return _code; }
    const std::vector<FriendEntry>& friends() const { return _friends; }
    const std::vector<std::string>& following() const { return _following; }
    // A deletion was started and has not completed.
    bool deletion_marked() const { return _session && _session->deleting.value_or(false); }

    void enable();
    void refresh();
    void publish(int level, int skin);
    void follow(const std::string& value);
    void unfollow(const std::string& value);
    // Deletes the shared and account documents, the cloud account and the credentials on this
    // device; an interrupted deletion resumes where it stopped.
    void disable();

    // busy, enabled, code, friends or status may have changed.
    platform::Signal<>& changed() { return changed_; }
    // A message for the player.
    platform::Signal<const std::string&>& notice() { return notice_; }

    void process(double delta) override;
    void notification(platform::Notification what) override;

  protected:
    void _on_enter_tree() override;

  private:
    platform::Signal<> changed_;
    platform::Signal<const std::string&> notice_;
    using Next = std::function<void()>;
    using Done = std::function<void(bool)>;
    using OnReply = std::function<void(const FriendsReply&)>;

    void _start_up();
    bool _begin();
    void _end(const std::string& message, bool announce = true, bool flush_pending = true);
    void _schedule_flush();
    void _flush();

    // Sends one request; next runs with its reply unless the node is gone first.
    void _send(const FriendsRequest& request, OnReply next);
    // An authorised request built afresh from the current id token. A 401 drops the token; the
    // token is then refreshed once and the request repeated once. When that refresh fails,
    // on_auth_failed runs instead of next (or next gets the 401 reply when it is empty).
    void _authorized(std::function<FriendsRequest()> build, OnReply next, Next on_auth_failed);
    void _authenticate(Done next);
    bool _accept_token(const platform::Variant& data, bool signup);
    bool _store_session(const FriendsSession& session);

    void _get_document(const std::string& path, OnReply next, Next on_auth_failed);
    void _commit(platform::Array writes, OnReply next, Next on_auth_failed);
    bool _load_account(const FriendsReply& reply);
    void _save_following(std::vector<std::string> next, Done done, Next on_auth_failed);
    void _fetch_friends(Done done);
    platform::Variant _progress_write(bool create) const;

    void _enable_connected();
    void _create_account();
    void _disable_authenticated();
    void _disable_unauthenticated();
    void _disable_account_deleted();
    void _disable_clear(const char* message);

    std::unique_ptr<FriendsCredentialStore> _store;
    std::unique_ptr<FriendsTransport> _transport;
    std::optional<FriendsSettings> _settings;
    bool _started = false;

    bool _available = false;
    bool _enabled = false;
    bool _busy = false;
    std::string _status = UNAVAILABLE;
    std::string _code;
    std::vector<FriendEntry> _friends;
    std::vector<std::string> _following;

    std::optional<FriendsSession> _session;
    std::string _id_token;
    // ticks_msec until which the id token is reused.
    int64_t _token_until = 0;
    std::string _auth_error;
    bool _account_missing = false;

    int _level = 0;
    int _skin = 0;
    bool _publish_pending = false;
    bool _flush_scheduled = false;
};

}  // namespace vellomar
