// A fake friends cloud for the loopback TLS server: anonymous accounts, token refresh and an
// in-memory document store that honours "currentDocument" and "updateMask", with faults scripted
// per route. Every request is recorded by the server.
#pragma once

#include <cctype>
#include <deque>
#include <map>
#include <optional>
#include <string>

#include "frontends/adventure/adventure_friends_protocol.h"
#include "platform/json.h"
#include "tests/support/tls_test_server.h"

namespace vellomar::test_support {

// The server calls this object for each request. A scripted reply wins over everything; otherwise
// the account routes check the API key and the document routes check a bearer token issued by
// sign-up or refresh. Tests may also read and fill `documents` and `users` directly.
class FriendsFakeCloud {
  public:
    static constexpr const char* API_KEY = "test-key";
    // `DOCS` and `_db()` spell this project out in their paths, so all three must change together.
    static constexpr const char* PROJECT = "p";

    // Settings that point at a server on port; the token service on another host name, as
    // deployments have it.
    static FriendsSettings settings(int port) {
        const std::string host = "https://127.0.0.1:" + std::to_string(port);
        FriendsSettings s;
        s.project = PROJECT;
        // Ends in a colon because the action follows directly, as in "accounts:signUp".
        s.auth_url = host + "/auth/v1/accounts:";
        s.token_url = "https://localhost:" + std::to_string(port) + "/token/v1/token";
        s.documents_url = host + "/docs/v1/projects/p/databases/(default)/documents/";
        s.api_key = API_KEY;
        return s;
    }

    // Routes: "signUp", "delete", "token", "get", "commit", "batchGet". The next request on that
    // route gets this answer instead of the store's.
    void script(const std::string& route, ServedReply reply) { _scripted[route].push_back(reply); }

    // The store's documents by path ("vellomar_shared/<code>"), as Firestore fields objects.
    std::map<std::string, platform::Variant> documents;
    // Users by id with their current refresh and id tokens.
    struct User {
        std::string refresh;
        std::string id_token;
    };
    // The key is the id handed out as "localId", such as "user1".
    std::map<std::string, User> users;

    ServedReply operator()(const SeenRequest& r) {
        const std::string path = r.path.substr(0, r.path.find('?'));
        const std::string query =
            r.path.find('?') == std::string::npos ? "" : r.path.substr(r.path.find('?') + 1);
        const std::string route = _route(r.method, path);
        // Taken before the key, token and body checks, so a scripted fault reaches the client
        // whatever it sent, and the store stays untouched. Each reply is used once; when the queue
        // is empty the route answers from the store again.
        if (auto it = _scripted.find(route); it != _scripted.end() && !it->second.empty()) {
            ServedReply reply = it->second.front();
            it->second.pop_front();
            return reply;
        }
        // The key must be the whole query: "key=test-key" passes, while a further parameter makes
        // it fail.
        const bool keyed = query == std::string("key=") + API_KEY;
        if (route == "signUp" && keyed) return _sign_up();
        if (route == "delete" && keyed) return _delete(r.body);
        if (route == "token" && keyed) return _token(r.body);
        // Catches unknown paths and account routes with a missing or wrong key. Past this point
        // the route is "get", "commit" or "batchGet".
        if (route.empty() || route == "signUp" || route == "delete" || route == "token") {
            return _error("400 Bad Request", "INVALID_REQUEST");
        }
        if (!_authorised(r)) return _error("401 Unauthorized", "UNAUTHENTICATED");
        if (route == "get") {
            // `_route` has already matched the prefix, so what remains is the key in `documents`,
            // such as "vellomar_shared/AB12CD34".
            const std::string doc = path.substr(std::string(DOCS).size());
            auto it = documents.find(doc);
            if (it == documents.end()) return _error("404 Not Found", "NOT_FOUND");
            return _json(platform::Dictionary{{"name", _name(doc)}, {"fields", it->second}});
        }
        std::optional<platform::Variant> body = platform::parse_json(r.body);
        if (!body || !body->is_dictionary()) return _error("400 Bad Request", "INVALID_ARGUMENT");
        if (route == "commit") return _commit(body->dictionary());
        return _batch_get(body->dictionary());
    }

  private:
    static constexpr const char* DOCS = "/docs/v1/projects/p/databases/(default)/documents/";

    // The resource name used inside JSON bodies. It is the URL path in `DOCS` without the leading
    // "/docs/v1/".
    static std::string _db() { return "projects/p/databases/(default)/documents/"; }
    static std::string _name(const std::string& doc) { return _db() + doc; }

    static std::string _route(const std::string& method, const std::string& path) {
        // Drops the final slash, because the actions attach to the collection root as
        // "documents:commit", while a single document follows the slash.
        const std::string docs_base = std::string(DOCS).substr(0, std::string(DOCS).size() - 1);
        if (method == "POST" && path == "/auth/v1/accounts:signUp") return "signUp";
        if (method == "POST" && path == "/auth/v1/accounts:delete") return "delete";
        if (method == "POST" && path == "/token/v1/token") return "token";
        if (method == "POST" && path == docs_base + ":commit") return "commit";
        if (method == "POST" && path == docs_base + ":batchGet") return "batchGet";
        if (method == "GET" && path.rfind(DOCS, 0) == 0) return "get";
        return {};
    }

    static ServedReply _json(const platform::Variant& v) {
        return {"200 OK", platform::to_json(v)};
    }
    static ServedReply _error(const std::string& status, const std::string& message) {
        return {status, platform::to_json(platform::Dictionary{
                            {"error", platform::Dictionary{{"message", message}}}})};
    }

    bool _authorised(const SeenRequest& r) const {
        auto it = r.headers.find("authorization");
        // The header is looked up in lower case, so the request's header map must hold lower-case
        // names.
        if (it == r.headers.end() || it->second.rfind("Bearer ", 0) != 0) return false;
        const std::string token = it->second.substr(7);
        for (const auto& [uid, user] : users) {
            // Any current user's token opens every document; there are no rules per owner. An
            // empty token never matches, even if a test stored a user without one.
            if (!token.empty() && user.id_token == token) return true;
        }
        return false;
    }

    ServedReply _sign_up() {
        // With the counter at 0 the first account is "user1" with "refresh-1" and "id-1".
        const std::string uid = "user" + std::to_string(++_serial);
        users[uid] = {"refresh-" + std::to_string(_serial), "id-" + std::to_string(_serial)};
        return _json(platform::Dictionary{{"localId", uid},
                                          {"refreshToken", users[uid].refresh},
                                          {"idToken", users[uid].id_token}});
    }

    ServedReply _delete(const std::string& text) {
        std::optional<platform::Variant> body = platform::parse_json(text);
        // An unreadable body gives an empty token, which matches no user and ends in the error
        // below.
        const std::string token =
            body && body->is_dictionary() ? body->dictionary().get("idToken", "").as_string() : "";
        for (auto it = users.begin(); it != users.end(); ++it) {
            if (!token.empty() && it->second.id_token == token) {
                // Returning at once matters, as erasing invalidates the loop's iterator. The
                // account's documents stay in the store.
                users.erase(it);
                return _json(platform::Dictionary{});
            }
        }
        return _error("400 Bad Request", "USER_NOT_FOUND");
    }

    static std::string _decode(const std::string& text) {
        std::string out;
        for (size_t i = 0; i < text.size(); ++i) {
            // A percent sign without two hex digits after it is copied as it stands. "a%2Db"
            // becomes "a-b", and "%4" at the end stays "%4". A plus sign is not turned into a
            // space.
            if (text[i] == '%' && i + 2 < text.size() &&
                std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
                out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                out += text[i];
            }
        }
        return out;
    }

    ServedReply _token(const std::string& body) {
        const std::string prefix = "grant_type=refresh_token&refresh_token=";
        // The form is matched as text, so the two fields must come in exactly this order.
        if (body.rfind(prefix, 0) != 0) return _error("400 Bad Request", "INVALID_GRANT_TYPE");
        const std::string refresh = _decode(body.substr(prefix.size()));
        for (auto& [uid, user] : users) {
            if (!refresh.empty() && user.refresh == refresh) {
                ++_serial;
                // Both tokens are replaced, so the old refresh token and the old id token stop
                // working at once. The counter is shared with sign-up: after "user1" refreshes to
                // "refresh-2", the next account is "user3".
                user = {"refresh-" + std::to_string(_serial), "id-" + std::to_string(_serial)};
                return _json(platform::Dictionary{{"user_id", uid},
                                                  {"refresh_token", user.refresh},
                                                  {"id_token", user.id_token}});
            }
        }
        return _error("400 Bad Request", "USER_NOT_FOUND");
    }

    // All writes or none.
    ServedReply _commit(const platform::Dictionary& body) {
        const platform::Variant* writes = body.find("writes");
        if (!writes || !writes->is_array()) return _error("400 Bad Request", "INVALID_ARGUMENT");
        // The writes work on a copy, so an error return in the middle leaves `documents` as it
        // was.
        std::map<std::string, platform::Variant> next = documents;
        for (const platform::Variant& w : *writes->array_if()) {
            if (!w.is_dictionary()) return _error("400 Bad Request", "INVALID_ARGUMENT");
            const platform::Dictionary& write = w.dictionary();
            if (const platform::Variant* del = write.find("delete")) {
                // Erasing a document that isn't there does nothing and is no error.
                next.erase(del->as_string().substr(_db().size()));
                continue;
            }
            const platform::Variant update = write.get("update", platform::Variant());
            if (!update.is_dictionary()) return _error("400 Bad Request", "INVALID_ARGUMENT");
            const std::string name = update.dictionary().get("name", "").as_string();
            if (name.rfind(_db(), 0) != 0) return _error("400 Bad Request", "INVALID_ARGUMENT");
            const std::string doc = name.substr(_db().size());
            // Read from the copy, so a write sees what earlier writes of the same commit created
            // or deleted.
            const bool exists = next.count(doc) > 0;
            if (const platform::Variant* current = write.find("currentDocument")) {
                // True asks for an existing document and answers 404 without one; false asks for a
                // new one and answers 409 if it is taken.
                const bool wanted = current->dictionary().get("exists", true).as_bool();
                if (wanted && !exists) return _error("404 Not Found", "NOT_FOUND");
                if (!wanted && exists) return _error("409 Conflict", "ALREADY_EXISTS");
            }
            // Without a mask these fields replace the whole document.
            platform::Variant fields = update.dictionary().get("fields", platform::Dictionary{});
            if (const platform::Variant* mask = write.find("updateMask")) {
                platform::Variant merged =
                    exists ? next[doc] : platform::Variant(platform::Dictionary{});
                const platform::Variant paths =
                    mask->dictionary().get("fieldPaths", platform::Array{});
                for (const platform::Variant& path :
                     paths.is_array() ? paths.array() : platform::Array{}) {
                    // A masked field missing from the update is deleted. With {a: 1, b: 2, c: 3}
                    // stored, a mask of a and b and an update of {a: 5}, the result is {a: 5, c:
                    // 3}.
                    if (const platform::Variant* v = fields.dictionary().find(path)) {
                        merged.dictionary().set(path, *v);
                    } else {
                        merged.dictionary().erase(path);
                    }
                }
                fields = merged;
            }
            // Only the presence of the key counts; its contents are not read, and "updated_at" is
            // the one field stamped.
            if (write.find("updateTransforms")) {
                fields.dictionary().set(
                    "updated_at",
                    platform::Dictionary{
                        {"timestampValue",
                         "2026-12-31T05:00:" + std::to_string(10 + _serial % 50) + "Z"}});
            }
            next[doc] = fields;
        }
        documents = std::move(next);
        // Moves the stamp on for the next commit; all writes of one commit share the same one.
        ++_serial;
        return _json(platform::Dictionary{{"writeResults", platform::Array{}}});
    }

    ServedReply _batch_get(const platform::Dictionary& body) {
        platform::Array results;
        const platform::Variant names = body.get("documents", platform::Array{});
        if (!names.is_array()) return _error("400 Bad Request", "INVALID_ARGUMENT");
        for (const platform::Variant& name : names.array()) {
            const std::string doc = name.as_string().substr(_db().size());
            auto it = documents.find(doc);
            if (it == documents.end()) {
                // An absent document is an entry in a successful reply, not an error. Results keep
                // the order of the request, and a repeated name is answered twice.
                results.push_back(platform::Dictionary{{"missing", name}});
            } else {
                results.push_back(platform::Dictionary{
                    {"found", platform::Dictionary{{"name", name}, {"fields", it->second}}}});
            }
        }
        return _json(results);
    }

    std::map<std::string, std::deque<ServedReply>> _scripted;
    // Shared by user ids, tokens and time stamps, and never reset, so no token is issued twice.
    int _serial = 0;
};

}  // namespace vellomar::test_support
