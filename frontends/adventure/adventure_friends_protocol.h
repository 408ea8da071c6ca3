// The friends service's cloud protocol: settings, requests, typed document values, friend codes and
// the readers that turn replies into state, all without side effects.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frontends/adventure/friend_entry.h"
#include "platform/config_file.h"
#include "platform/variant.h"

namespace vellomar {

// The result of one web request.
struct FriendsReply {
    // The transfer completed, the status lies in 200..299 and the body is a JSON object or array.
    bool ok = false;
    // The reply's HTTP status; 0 when none arrived.
    int status = 0;
    // False when the request never started; then data is null.
    bool has_data = false;
    // The parsed body, or null when it was empty or not JSON.
    platform::Variant data;
};

// The credentials record, kept by the credential store as compact JSON. The id token never is.
struct FriendsSession {
    std::string uid;
    std::string refresh;
    std::optional<bool> deleting;
    std::optional<bool> profile_removed;
    std::optional<bool> auth_deleted;
    bool operator==(const FriendsSession&) const = default;
};

enum class FriendsMethod { GET, POST };

using FriendsHeaders = std::vector<std::pair<std::string, std::string>>;

// One request as it goes to the transport.
struct FriendsRequest {
    FriendsMethod method = FriendsMethod::GET;
    std::string url;
    FriendsHeaders headers;
    std::string payload;
};

// The deployment's settings, from the [friends] section of vellomar_deployment.cfg beside the
// executable.
struct FriendsSettings {
    static constexpr double REQUEST_SECONDS = 12.0;
    static constexpr size_t MAX_REPLY_BYTES = 262144;

    std::string project;
    // Ends in "v1/accounts:".
    std::string auth_url;
    // Ends in "v1/token".
    std::string token_url;
    // Ends in "/".
    std::string documents_url;
    std::string api_key;
    // A deployment (or a test) may shorten the whole-request time, never lengthen it.
    double request_seconds = REQUEST_SECONDS;
};

// Every key present as a text and every address https://; otherwise nullopt and the service
// stays unavailable.
std::optional<FriendsSettings> friends_settings_from_config(const platform::ConfigFile& config);
std::optional<FriendsSettings> load_friends_settings(const std::filesystem::path& directory);

constexpr size_t MAX_FRIENDS = 12;
constexpr int MAX_FRIEND_LEVEL = 1000;
constexpr int MAX_FRIEND_SKIN = 8;

// Without "-" and spaces, upper-cased; the result when it is 20 hexadecimal digits, else "".
std::string normalize_code(std::string_view value);
// Groups of five joined by "-".
std::string display_code(std::string_view value);

namespace friends_protocol {

// The typed value of a document field: integers as "integerValue" text, lists as "arrayValue",
// anything else as "stringValue".
platform::Variant value(const platform::Variant& value);
// The value under type in the field's object; null when absent or of another type.
platform::Variant field(const platform::Variant& fields, std::string_view name,
                        std::string_view type);

// A whole integer text: an optional sign and digits only, within 64 bits.
std::optional<int64_t> parse_integer_text(std::string_view text);

// "projects/<project>/databases/(default)/documents/".
std::string database(const FriendsSettings& settings);
std::string account_path(std::string_view uid);
std::string shared_path(std::string_view code);

// The address up to and including the first "/" after the host.
std::string base_address(std::string_view url);

// Builds one request: a form request when url begins with the token service's base address, else
// JSON; authorised requests carry the id token. A GET sends an empty payload.
FriendsRequest make_request(const FriendsSettings& settings, FriendsMethod method, std::string url,
                            const platform::Variant& body, bool authorized,
                            std::string_view id_token);

FriendsRequest sign_up(const FriendsSettings& settings);
FriendsRequest delete_account(const FriendsSettings& settings, std::string_view id_token);
FriendsRequest refresh_token(const FriendsSettings& settings, std::string_view refresh);
FriendsRequest get_document(const FriendsSettings& settings, std::string_view path,
                            std::string_view id_token);
FriendsRequest commit(const FriendsSettings& settings, platform::Array writes,
                      std::string_view id_token);
FriendsRequest batch_get(const FriendsSettings& settings, const std::vector<std::string>& codes,
                         std::string_view id_token);

// The writes of a commit.
platform::Variant progress_write(const FriendsSettings& settings, std::string_view uid,
                                 std::string_view code, int64_t level, int64_t skin, bool create);
platform::Variant account_create_write(const FriendsSettings& settings, std::string_view uid,
                                       std::string_view code);
platform::Variant following_write(const FriendsSettings& settings, std::string_view uid,
                                  const std::vector<std::string>& following);
platform::Array deletion_writes(const FriendsSettings& settings, std::string_view uid,
                                std::string_view code);

// A reply's transport outcome reduced: ok only for a completed 2xx whose body is an object or
// array.
FriendsReply reduce_reply(bool completed, int status, std::string_view body);

struct AccountDocument {
    std::string code;
    std::vector<std::string> following;
    bool operator==(const AccountDocument&) const = default;
};

// The account document of a GET reply, when it is well formed.
std::optional<AccountDocument> load_account(const FriendsReply& reply);
// The friends of a batch-get reply, in the reply's order, when every result is well formed.
std::optional<std::vector<FriendEntry>> fetch_friends(const FriendsReply& reply,
                                                      const std::vector<std::string>& following);

struct TokenGrant {
    FriendsSession session;
    std::string id_token;
};
// The record and id token a sign-up (signup true) or token-refresh reply grants; the record keeps
// current's deletion marks, and a reply for another user than current's is refused.
std::optional<TokenGrant> accept_token(const platform::Variant& data, bool signup,
                                       const std::optional<FriendsSession>& current);
// The text under "error" then "message", or "".
std::string error_code(const FriendsReply& reply);

bool session_valid(const FriendsSession& session);
std::string session_to_json(const FriendsSession& session);
std::optional<FriendsSession> session_from_json(std::string_view text);

}  // namespace friends_protocol
}  // namespace vellomar
