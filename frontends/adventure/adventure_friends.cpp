// The friends service node and its credential store over the keychain plug-in.
#include "frontends/adventure/adventure_friends.h"

#include <algorithm>
#include <utility>

#include "platform/system.h"

namespace vellomar {

namespace {

// The same three constants serve the probe in make_keychain_store and the calls in the store, so a
// method that was probed is exactly the one called later.
constexpr const char* READ = "read_credentials";
constexpr const char* WRITE = "write_credentials";
constexpr const char* CLEAR = "clear_credentials";

// Only an integer 0 is success; a missing or odd answer is a failure.
bool succeeded(const platform::Variant& answer) {
    return answer.is_int() && answer.as_int() == 0;
}

}  // namespace

// Three results must stay apart, because _start_up acts on each: a failed read gives ok false and
// closes the service as LOCKED, success without a "value" entry gives ok with empty text and leads
// to INVITE, and success with text is parsed as a session.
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
    // All three methods are checked before a store exists, so a plug-in that offers only some of
    // them counts as no plug-in, and no operation finds a method absent halfway.
    for (const char* method : {READ, WRITE, CLEAR}) {
        if (!plugin->has_method(method)) return nullptr;
    }
    return std::make_unique<KeychainCredentialStore>(std::move(plugin));
}

// The service node ------------------------------------------------------------------------------

namespace fp = friends_protocol;
using platform::Array;
using platform::Variant;

namespace {

constexpr const char* ACCOUNT_MISSING = "USER_NOT_FOUND";
constexpr size_t CODE_BYTES = 10;

// _token_until is set from and compared with this one clock, so its values mean nothing outside
// the current run and are not stored.
int64_t now_msec() {
    return platform::system_services().ticks_msec();
}

// Each byte gives two digits, the high half first: 0x3F becomes "3F" and 0x05 becomes "05". The
// ten bytes of a new friend code therefore make 20 characters, the length that BAD_CODE asks for.
std::string hex_upper(const platform::ByteArray& bytes) {
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        out += DIGITS[b >> 4];
        out += DIGITS[b & 0x0F];
    }
    return out;
}

// Settings handed in directly meet the file's rules too: every value, and https:// addresses.
bool usable(const FriendsSettings& s) {
    for (const std::string* text :
         {&s.project, &s.auth_url, &s.token_url, &s.documents_url, &s.api_key}) {
        if (text->empty()) return false;
    }
    for (const std::string* url : {&s.auth_url, &s.token_url, &s.documents_url}) {
        if (url->rfind("https://", 0) != 0) return false;
    }
    return true;
}

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

Friends::Friends(std::unique_ptr<FriendsCredentialStore> store,
                 std::unique_ptr<FriendsTransport> transport,
                 std::optional<FriendsSettings> settings)
    : platform::Node(NODE_NAME),
      _store(std::move(store)),
      _transport(std::move(transport)),
      _settings(std::move(settings)) {
    // Replies keep arriving while the game is paused.
    set_process_mode(platform::ProcessMode::ALWAYS);
}

// Outstanding requests are cancelled while the members still exist, since their reply handlers
// work on this node.
Friends::~Friends() {
    if (_transport) _transport->cancel_all();
}

std::optional<FriendsSettings> Friends::read_settings() {
    return load_friends_settings(platform::System::executable_dir());
}

// Start-up runs once per node. Leaving the tree and entering it again keeps the session, code and
// lists already in memory.
void Friends::_on_enter_tree() {
    if (_started) return;
    _started = true;
    _start_up();
}

// Each gate that fails returns with _available still false, and _begin then refuses every
// operation. The status stays UNAVAILABLE unless the store itself was the reason, which sets
// LOCKED or UNREADABLE.
void Friends::_start_up() {
    if (!_settings) _settings = read_settings();
    if (!_settings || !usable(*_settings)) return;
    if (!_store)
        _store =
            make_keychain_store(platform::System::os_name(), platform::system_services().plugins());
    if (!_store) return;
    const CredentialsRead read = _store->read_credentials();
    if (!read.ok) {
        _status = LOCKED;
        return;
    }
    if (!read.value.empty()) {
        std::optional<FriendsSession> session = fp::session_from_json(read.value);
        if (!session) {
            _status = UNREADABLE;
            return;
        }
        _session = std::move(session);
        // Enabled means only that an identity is stored here. _code stays empty until enable() or
        // refresh() loads the account document, and until then publishing and following are held
        // back.
        _enabled = true;
    }
    if (!_transport) _transport = make_https_friends_transport(*_settings);
    _available = true;
    _status = _enabled ? READY_TO_RECONNECT : INVITE;
    // An interrupted deletion goes on by itself.
    if (deletion_marked()) call_deferred([this] { disable(); });
}

void Friends::process(double) {
    if (_transport) _transport->pump();
}

void Friends::notification(platform::Notification what) {
    if (what != platform::Notification::EXIT_TREE) return;
    // The front-end is going away: nothing outstanding may call back, and no signal goes out to
    // a parent that is being torn down.
    if (_transport) _transport->cancel_all();
    // The cancelled chain never reaches _end, so the flag is cleared here. Left set, it would make
    // _begin refuse everything if the node entered the tree again.
    _busy = false;
}

// Takes the single operation slot. A caller that gets true must reach _end on every path, or the
// node stays busy. Because success has side effects, callers test it last, after the conditions
// that may still turn the operation down.
bool Friends::_begin() {
    if (!_available || _busy || !is_inside_tree()) return false;
    _busy = true;
    changed_.emit();
    return true;
}

// Frees the slot before any signal goes out, so a listener may start the next operation from its
// handler. If one does, the flush scheduled below finds the node busy and gives up with
// _publish_pending still set, and the end of that operation schedules it again.
void Friends::_end(const std::string& message, bool announce, bool flush_pending) {
    _busy = false;
    _status = message;
    changed_.emit();
    if (announce) notice_.emit(message);
    if (flush_pending && _publish_pending && _enabled && !_code.empty() && !deletion_marked()) {
        _schedule_flush();
    }
}

// Several publish() calls before the deferred call runs share one flush, which sends the newest
// values: levels 4, 5 and 6 in one go cost a single request with 6.
void Friends::_schedule_flush() {
    if (_flush_scheduled || !is_inside_tree()) return;
    _flush_scheduled = true;
    call_deferred([this] {
        _flush_scheduled = false;
        _flush();
    });
}

// Requests --------------------------------------------------------------------------------------

void Friends::_send(const FriendsRequest& request, OnReply next) {
    // The handlers capture this as a plain pointer. The weak token is what keeps a late reply from
    // running them on a destroyed node.
    platform::WeakLife alive = life();
    _transport->request(request.method, request.url, request.headers, request.payload,
                        [alive, next = std::move(next)](const FriendsReply& reply) {
                            if (!alive.expired()) next(reply);
                        });
}

// The request comes as a builder because the token is part of it: the second build() runs after
// _authenticate has replaced _id_token. The repeat goes through _send and not through here, so a
// second 401 reaches next as an ordinary reply and cannot start a loop.
void Friends::_authorized(std::function<FriendsRequest()> build, OnReply next,
                          Next on_auth_failed) {
    _send(build(), [this, build, next, on_auth_failed](const FriendsReply& reply) {
        if (reply.status != 401) {
            next(reply);
            return;
        }
        // The cloud refused the token before its time: drop it, reconnect once, try once more.
        _id_token.clear();
        // Without this reset and the empty token, _authenticate would take its reuse branch and
        // hand back the token just refused.
        _token_until = 0;
        _authenticate([this, build, next, on_auth_failed, reply](bool ok) {
            if (!ok) {
                if (on_auth_failed) {
                    on_auth_failed();
                } else {
                    next(reply);
                }
                return;
            }
            _send(build(), next);
        });
    });
}

bool Friends::_store_session(const FriendsSession& session) {
    return _store->write_credentials(fp::session_to_json(session));
}

// The new session is written to the store first, and memory changes only when that succeeded. On
// false the previous session, token and deadline are all still in place.
bool Friends::_accept_token(const Variant& data, bool signup) {
    std::optional<fp::TokenGrant> grant = fp::accept_token(data, signup, _session);
    if (!grant || !_store_session(grant->session)) return false;
    _session = std::move(grant->session);
    _id_token = std::move(grant->id_token);
    // 3300 * 1000 ms is 55 minutes: a token accepted at tick 100000 is reused while the clock is
    // below 3400000.
    _token_until = now_msec() + TOKEN_REUSE_MSEC;
    return true;
}

// With a token still in its reuse time, next runs at once inside this call; otherwise it runs when
// the refresh reply arrives. Callers must be ready for both. On failure _auth_error holds the
// closing message, and _account_missing tells a vanished account from other failures.
void Friends::_authenticate(Done next) {
    _account_missing = false;
    if (!_id_token.empty() && now_msec() < _token_until) {
        next(true);
        return;
    }
    const std::string refresh = _session ? _session->refresh : std::string();
    _send(fp::refresh_token(*_settings, refresh), [this, next](const FriendsReply& reply) {
        // A refreshed identity that cannot be written to the store also counts as a failure, so
        // the caller ends with RECONNECT_FAILED although the cloud answered.
        if (reply.ok && reply.data.is_dictionary() && _accept_token(reply.data, false)) {
            next(true);
            return;
        }
        _account_missing = fp::error_code(reply) == ACCOUNT_MISSING;
        _auth_error = RECONNECT_FAILED;
        next(false);
    });
}

void Friends::_get_document(const std::string& path, OnReply next, Next on_auth_failed) {
    _authorized([this, path] { return fp::get_document(*_settings, path, _id_token); },
                std::move(next), std::move(on_auth_failed));
}

void Friends::_commit(Array writes, OnReply next, Next on_auth_failed) {
    // The writes are captured by value because a 401 makes the builder run a second time with the
    // same content and a new token.
    _authorized([this, writes] { return fp::commit(*_settings, writes, _id_token); },
                std::move(next), std::move(on_auth_failed));
}

// The code and the followed list change together or not at all; a reply that cannot be read leaves
// the last known values.
bool Friends::_load_account(const FriendsReply& reply) {
    std::optional<fp::AccountDocument> account = fp::load_account(reply);
    if (!account) return false;
    _code = std::move(account->code);
    _following = std::move(account->following);
    return true;
}

void Friends::_save_following(std::vector<std::string> next, Done done, Next on_auth_failed) {
    _commit(
        {fp::following_write(*_settings, _session->uid, next)},
        [this, next, done](const FriendsReply& reply) {
            if (!reply.ok) {
                done(false);
                return;
            }
            // The list in memory follows the cloud: it is replaced only after the commit was
            // accepted, so a failed save shows the player the old list.
            _following = next;
            done(true);
        },
        std::move(on_auth_failed));
}

// Following nobody needs no request, but the old entries must still go. On failure _friends is
// left alone, which is why refresh() can say that the last update is shown.
void Friends::_fetch_friends(Done done) {
    if (_following.empty()) {
        _friends.clear();
        done(true);
        return;
    }
    const std::vector<std::string> codes = _following;
    // The same copy of the codes builds the request and interprets the reply.
    _authorized([this, codes] { return fp::batch_get(*_settings, codes, _id_token); },
                [this, codes, done](const FriendsReply& reply) {
                    std::optional<std::vector<FriendEntry>> list = fp::fetch_friends(reply, codes);
                    if (!list) {
                        done(false);
                        return;
                    }
                    _friends = std::move(*list);
                    done(true);
                },
                [done] { done(false); });
}

Variant Friends::_progress_write(bool create) const {
    return fp::progress_write(*_settings, _session->uid, _code, _level, _skin, create);
}

// Operations ------------------------------------------------------------------------------------

void Friends::enable() {
    if (!_begin()) return;
    if (deletion_marked()) {
        _end(FINISH_DELETING_FIRST);
        return;
    }
    // A session left by an earlier run or a half-finished enable is reused, so trying again does
    // not sign up a second identity.
    if (_session) {
        _enable_connected();
        return;
    }
    _send(fp::sign_up(*_settings), [this](const FriendsReply& reply) {
        if (!reply.ok) {
            _end(SIGN_UP_FAILED);
            return;
        }
        if (!reply.data.is_dictionary() || !_accept_token(reply.data, true)) {
            // An account we cannot keep is deleted again, so no orphan stays in the cloud.
            const Variant* token =
                reply.data.is_dictionary() ? reply.data.dictionary().find("idToken") : nullptr;
            if (token && token->is_string()) {
                _send(fp::delete_account(*_settings, token->string()),
                      [this](const FriendsReply&) { _end(STORE_FAILED); });
                return;
            }
            _end(STORE_FAILED);
            return;
        }
        // Set as soon as the identity is stored, before any document exists. If a later step fails
        // the profile stays enabled without a code, and another enable() continues through the
        // _session branch.
        _enabled = true;
        _enable_connected();
    });
}

// Only a 404 means that the account was never written and may be created. Any other reply that
// does not load ends with LOAD_FAILED, so a passing error cannot replace an existing profile with
// a new code.
void Friends::_enable_connected() {
    _authenticate([this](bool ok) {
        if (!ok) {
            _end(_auth_error);
            return;
        }
        _get_document(
            fp::account_path(_session->uid),
            [this](const FriendsReply& reply) {
                if (reply.status == 404) {
                    _create_account();
                    return;
                }
                if (!_load_account(reply)) {
                    _end(LOAD_FAILED);
                    return;
                }
                // The result of the fetch is ignored: the profile itself is loaded, and missing
                // friend positions do not make enabling fail.
                _fetch_friends([this](bool) { _end(ENABLED); });
            },
            [this] { _end(_auth_error); });
    });
}

void Friends::_create_account() {
    // A source that fails gives no code at all; nothing is written then.
    const platform::ByteArray bytes = platform::system_services().random().bytes(CODE_BYTES);
    if (bytes.size() != CODE_BYTES) {
        _end(CREATE_FAILED);
        return;
    }
    // Set before the commit because _progress_write reads it. Both failure paths clear it again,
    // since a non-empty code tells publish() and follow() that the documents exist.
    _code = hex_upper(bytes);
    // Both documents appear together or neither does.
    Array writes{fp::account_create_write(*_settings, _session->uid, _code), _progress_write(true)};
    _commit(
        std::move(writes),
        [this](const FriendsReply& reply) {
            if (!reply.ok) {
                _code.clear();
                _end(CREATE_FAILED);
                return;
            }
            // The new account document follows nobody.
            _following.clear();
            _fetch_friends([this](bool) { _end(ENABLED); });
        },
        [this] {
            _code.clear();
            _end(_auth_error);
        });
}

// Unlike enable(), this never creates an account document. When it succeeds _code is known, so its
// _end also sends a position that was waiting for the code.
void Friends::refresh() {
    if (!_enabled || !_begin()) return;
    if (deletion_marked()) {
        _end(DELETION_WAITING);
        return;
    }
    _authenticate([this](bool ok) {
        if (!ok) {
            _end(_auth_error);
            return;
        }
        _get_document(
            fp::account_path(_session->uid),
            [this](const FriendsReply& reply) {
                if (!_load_account(reply)) {
                    _end(REFRESH_FAILED);
                    return;
                }
                _fetch_friends([this](bool ok) { _end(ok ? REFRESHED : FETCH_FAILED); });
            },
            [this] { _end(_auth_error); });
    });
}

// Records the position and returns; the sending comes later. The values are kept even without a
// profile, so a first shared document starts from the latest ones. Out-of-range input is clamped:
// level -3 becomes 0.
void Friends::publish(int level, int skin) {
    _level = std::clamp(level, 0, MAX_FRIEND_LEVEL);
    _skin = std::clamp(skin, 0, MAX_FRIEND_SKIN);
    _publish_pending = true;
    // While an operation runs, its end sends the position.
    if (_enabled && !_busy && !_code.empty() && !deletion_marked()) _schedule_flush();
}

void Friends::_flush() {
    // The conditions are tested again because the state may have changed between scheduling and
    // this deferred call.
    if (!_enabled || _code.empty() || !_publish_pending || deletion_marked() || !_begin()) return;
    // Cleared before sending, not after success. A publish() during the request sets it again, and
    // _end then sends the newer position; clearing it at the end would lose that one.
    _publish_pending = false;
    auto failed = [this] {
        _publish_pending = true;
        // The position stays pending, but flush_pending is false: otherwise _end would schedule
        // the same flush at once and repeat it without pause while offline. The next publish() or
        // the end of another operation tries again.
        _end(PUBLISH_FAILED, true, false);
    };
    _authenticate([this, failed](bool ok) {
        if (!ok) {
            failed();
            return;
        }
        _commit(
            {_progress_write(false)},
            [this, failed](const FriendsReply& reply) {
                if (reply.ok) {
                    // Success changes the status without a notice, so routine sharing does not
                    // interrupt the player.
                    _end(PUBLISHED, false);
                    return;
                }
                // Without any answer there is nothing to learn about the document.
                if (reply.status == 0) {
                    failed();
                    return;
                }
                // The update needs the shared document; when it has gone, it is made again.
                _get_document(
                    fp::shared_path(_code),
                    [this, failed](const FriendsReply& shared) {
                        // If the shared document is there, or its absence cannot be confirmed, the
                        // update failed for another reason and creating it would not help.
                        if (shared.status != 404) {
                            failed();
                            return;
                        }
                        _commit(
                            {_progress_write(true)},
                            [this, failed](const FriendsReply& created) {
                                if (created.ok) {
                                    _end(PUBLISHED, false);
                                } else {
                                    failed();
                                }
                            },
                            failed);
                    },
                    failed);
            },
            failed);
    });
}

// A malformed code is answered with a notice alone: no operation starts, so status and busy do not
// change.
void Friends::follow(const std::string& value) {
    const std::string candidate = normalize_code(value);
    if (candidate.empty()) {
        notice_.emit(BAD_CODE);
        return;
    }
    if (!_enabled || _code.empty() || deletion_marked() || !_begin()) return;
    // Decided from the local list before any request. The player's own code, a repeated code and a
    // full list all end with the same message.
    if (candidate == _code || contains(_following, candidate) || _following.size() >= MAX_FRIENDS) {
        _end(CANNOT_FOLLOW);
        return;
    }
    auto auth_failed = [this] { _end(_auth_error); };
    _authenticate([this, candidate, auth_failed](bool ok) {
        if (!ok) {
            auth_failed();
            return;
        }
        // This read only proves that somebody shares under the code; the positions come from
        // _fetch_friends afterwards.
        _get_document(
            fp::shared_path(candidate),
            [this, candidate, auth_failed](const FriendsReply& reply) {
                if (!reply.ok) {
                    _end(CODE_UNAVAILABLE);
                    return;
                }
                std::vector<std::string> next = _following;
                next.push_back(candidate);
                _save_following(
                    std::move(next),
                    [this](bool saved) {
                        if (!saved) {
                            _end(FOLLOW_FAILED);
                            return;
                        }
                        // The friend is already saved at this point, so a failed fetch still ends
                        // with FOLLOWED.
                        _fetch_friends([this](bool) { _end(FOLLOWED); });
                    },
                    auth_failed);
            },
            auth_failed);
    });
}

void Friends::unfollow(const std::string& value) {
    const std::string candidate = normalize_code(value);
    // A code that is malformed or not followed is dropped silently, without a notice, unlike in
    // follow().
    if (!_enabled || candidate.empty() || !contains(_following, candidate) || deletion_marked() ||
        !_begin()) {
        return;
    }
    auto auth_failed = [this] { _end(_auth_error); };
    _authenticate([this, candidate, auth_failed](bool ok) {
        if (!ok) {
            auth_failed();
            return;
        }
        std::vector<std::string> next = _following;
        std::erase(next, candidate);
        _save_following(
            std::move(next),
            [this, candidate](bool saved) {
                if (!saved) {
                    _end(UNFOLLOW_FAILED);
                    return;
                }
                // Removing the entry here keeps _friends in step with the saved list without
                // another request.
                std::erase_if(_friends,
                              [&](const FriendEntry& entry) { return entry.code == candidate; });
                _end(UNFOLLOWED);
            },
            auth_failed);
    });
}

// Deletion goes documents, cloud account, credentials, with progress kept in the session record:
// deleting, profile_removed, auth_deleted. A run stopped after the documents were removed finds
// profile_removed set, skips them and goes on with the account.
void Friends::disable() {
    // _enabled is set only with a session in place and both are dropped together in
    // _disable_clear, so the deletion steps use _session without checking it.
    if (!_enabled || !_begin()) return;
    _publish_pending = false;
    // The mark stays in memory even when it cannot be stored, so only a deletion proceeds.
    _session->deleting = true;
    if (!_store_session(*_session)) {
        _end(DELETE_START_FAILED);
        return;
    }
    if (_session->auth_deleted.value_or(false)) {
        _disable_clear(DELETED);
        return;
    }
    _authenticate([this](bool ok) {
        if (ok) {
            _disable_authenticated();
        } else {
            _disable_unauthenticated();
        }
    });
}

// Reached when the first reconnect fails and also when a token is refused midway. Unless the
// account is known to be missing, everything is kept for a later attempt.
void Friends::_disable_unauthenticated() {
    if (!_account_missing) {
        _end(DELETE_OFFLINE);
        return;
    }
    // Documents and account are both gone, so only the local part is left.
    if (_session->profile_removed.value_or(false)) {
        _disable_account_deleted();
        return;
    }
    // The cloud account is gone before the documents were removed. No identity can reach them
    // any more, so waiting for a connection would wait for ever: finish on this device.
    _disable_clear(DELETED_ORPHANED);
}

// The documents go first because removing them needs a token of the account; once the account is
// deleted, no new one can be obtained.
void Friends::_disable_authenticated() {
    auto unauthenticated = [this] { _disable_unauthenticated(); };
    auto delete_account = [this] {
        _send(fp::delete_account(*_settings, _id_token), [this](const FriendsReply& reply) {
            // An account that is already missing counts as deleted, which lets a repeated attempt
            // pass when the reply to the first one was lost.
            if (!reply.ok && fp::error_code(reply) != ACCOUNT_MISSING) {
                // The cloud answered and refused: the token may be what it refused (this request
                // carries it in its body, so no 401 marks it), so the next try reconnects first.
                if (reply.status != 0) {
                    _id_token.clear();
                    _token_until = 0;
                }
                _end(DELETE_ACCOUNT_FAILED);
                return;
            }
            _disable_account_deleted();
        });
    };
    if (_session->profile_removed.value_or(false)) {
        delete_account();
        return;
    }
    // The mark is stored before the account is deleted. Without it, a stop just afterwards would
    // leave a missing account and no sign that the documents were removed, and the next run would
    // end with DELETED_ORPHANED.
    auto mark_removed = [this, delete_account] {
        _session->profile_removed = true;
        if (!_store_session(*_session)) {
            _end(DELETE_MARK_FAILED);
            return;
        }
        delete_account();
    };
    _get_document(
        fp::account_path(_session->uid),
        [this, mark_removed, unauthenticated](const FriendsReply& reply) {
            if (reply.ok) {
                // Loading supplies _code, which deletion_writes needs to name the shared document
                // and which is empty when deletion resumes after a restart.
                if (!_load_account(reply)) {
                    _end(DELETE_UNSAFE);
                    return;
                }
                _commit(
                    fp::deletion_writes(*_settings, _session->uid, _code),
                    [this, mark_removed](const FriendsReply& removed) {
                        if (!removed.ok) {
                            _end(DELETE_COMMIT_FAILED);
                            return;
                        }
                        mark_removed();
                    },
                    unauthenticated);
                return;
            }
            // A missing account document leaves nothing to delete.
            if (reply.status != 404) {
                _end(DELETE_UNREACHABLE);
                return;
            }
            mark_removed();
        },
        unauthenticated);
}

void Friends::_disable_account_deleted() {
    // If clearing the credentials fails next, the following disable() sees this flag and goes
    // straight back to the clearing step.
    _session->auth_deleted = true;
    // Not reported: the next attempt would only ask the cloud again.
    (void)_store_session(*_session);
    _disable_clear(DELETED);
}

void Friends::_disable_clear(const char* message) {
    // The store is cleared before memory. On failure the session and its deletion mark remain, so
    // other operations stay blocked and disable() can be repeated.
    if (!_store->clear_credentials()) {
        _end(DELETE_CLEAR_FAILED);
        return;
    }
    _session.reset();
    _id_token.clear();
    _token_until = 0;
    _account_missing = false;
    _code.clear();
    _friends.clear();
    _following.clear();
    // All state is reset before _end, whose signal lets listeners read it. _level and _skin are
    // kept, so a profile created later starts at the current position.
    _enabled = false;
    _end(message);
}

}  // namespace vellomar
