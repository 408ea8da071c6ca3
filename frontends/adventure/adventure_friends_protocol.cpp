// The friends protocol's settings, requests, typed values, codes and reply readers.
#include "frontends/adventure/adventure_friends_protocol.h"

#include <algorithm>
#include <charconv>

#include "frontends/common/deployment_settings.h"
#include "platform/http.h"
#include "platform/json.h"
#include "platform/user_files.h"

namespace vellomar {

using platform::Array;
using platform::Dictionary;
using platform::Variant;

namespace {

// Builds the requests that create an account, renew its token and read or write its documents, and
// checks replies before the rest of the program sees them. Builders pass through make_request,
// which picks the body format and headers; nothing here sends anything. A raw answer goes through
// reduce_reply first, and load_account, fetch_friends or accept_token then turn its data into
// plain structs. Those readers reject a malformed reply as a whole by returning nullopt, so
// callers never get half a result. Stored sessions get the same check as fresh ones, through
// session_valid.
constexpr std::string_view HEX_DIGITS = "0123456789ABCDEF";
constexpr size_t CODE_LENGTH = 20;
constexpr const char* JSON_TYPE = "application/json";
constexpr const char* FORM_TYPE = "application/x-www-form-urlencoded";

bool is_https(const std::string& url) {
    if (url.size() <= 8) return false;
    std::string scheme = url.substr(0, 8);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme == "https://";
}

// The documents root without its final "/".
std::string documents_base(const FriendsSettings& settings) {
    // Methods such as ":commit" attach straight to the root, so ".../documents/" has to become
    // ".../documents:commit" with no slash between. At most one slash is dropped.
    std::string base = settings.documents_url;
    if (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

const Dictionary* as_object(const Variant& v) {
    return v.dictionary_if();
}

// Gives null for an absent key, so callers can tell "not there" from "there but of the wrong
// type". The pointer points into d and lasts only as long as d is unchanged.
const Variant* member(const Dictionary& d, std::string_view key) {
    return d.find(Variant(std::string(key)));
}

// Accepts only text already in normal form, so a lower-case or dashed code in a reply fails. The
// empty test is needed because normalize_code answers bad input with an empty string, which would
// otherwise match an empty text.
bool is_normal_code(const Variant& v) {
    const std::string* text = v.string_if();
    return text && !text->empty() && normalize_code(*text) == *text;
}

// The uid becomes the last part of a document path, so "/" and other separators must stay out of
// it.
bool is_uid_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

}  // namespace

std::optional<FriendsSettings> friends_settings_from_config(const platform::ConfigFile& config) {
    FriendsSettings settings;
    // Each key is paired with the field it fills. All five are required as non-empty strings, and
    // one missing key gives no settings at all.
    const std::pair<const char*, std::string*> keys[] = {
        {"project", &settings.project},     {"auth_url", &settings.auth_url},
        {"token_url", &settings.token_url}, {"documents_url", &settings.documents_url},
        {"api_key", &settings.api_key},
    };
    for (auto [key, target] : keys) {
        const Variant* v = config.find_value("friends", key);
        if (!v || !v->is_string() || v->string().empty()) return std::nullopt;
        *target = v->string();
    }
    for (const std::string* url :
         {&settings.auth_url, &settings.token_url, &settings.documents_url}) {
        if (!is_https(*url)) return std::nullopt;
    }
    // The file can shorten the time limit but not lengthen it, since the smaller value wins. A
    // value that is absent, zero, negative or not a finite number leaves the default in place and
    // isn't treated as an error.
    if (const Variant* v = config.find_value("friends", "request_seconds");
        v && v->is_finite_number() && v->as_number() > 0.0) {
        settings.request_seconds = std::min(FriendsSettings::REQUEST_SECONDS, v->as_number());
    }
    return settings;
}

std::optional<FriendsSettings> load_friends_settings(const std::filesystem::path& directory) {
    const frontend::DeploymentSettings deployment = frontend::DeploymentSettings::load(directory);
    if (!deployment.found()) return std::nullopt;
    return friends_settings_from_config(deployment.file());
}

// Brings typed or pasted text to the stored form, or returns an empty string if it isn't a code.
// "01234-56789-abcde-f0123" becomes "0123456789ABCDEF0123"; dashes and spaces may stand anywhere,
// but other characters fail.
std::string normalize_code(std::string_view value) {
    std::string out;
    for (char c : value) {
        if (c == '-' || c == ' ') continue;
        // Stops once 21 characters are collected, which is already one too many, so a very long
        // input isn't copied to its end.
        if (out.size() > CODE_LENGTH) return {};
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (out.size() != CODE_LENGTH) return {};
    // Letters are upper case by now, so searching the upper-case digits is enough.
    for (char c : out) {
        if (HEX_DIGITS.find(c) == std::string_view::npos) return {};
    }
    return out;
}

// Splits the text into groups of five, so 20 digits come out as four groups with three dashes. The
// text isn't checked; an empty one stays empty, and a short last group is kept because substr
// stops at the end.
std::string display_code(std::string_view value) {
    std::string out;
    for (size_t i = 0; i < value.size(); i += 5) {
        if (i > 0) out += '-';
        out += value.substr(i, 5);
    }
    return out;
}

namespace friends_protocol {

Variant value(const Variant& value) {
    // Integers travel as text in this typed format, so 7 becomes {"integerValue": "7"}. That is
    // why fetch_friends expects strings for level and skin and parses them.
    if (value.is_int()) return Dictionary{{"integerValue", std::to_string(value.as_int())}};
    if (const Array* list = value.array_if()) {
        Array values;
        values.reserve(list->size());
        // The qualified name is needed because the parameter hides the function. Each element gets
        // its own type wrapper, and an empty list still yields an empty "values" array.
        for (const Variant& element : *list) values.push_back(friends_protocol::value(element));
        return Dictionary{{"arrayValue", Dictionary{{"values", std::move(values)}}}};
    }
    return Dictionary{{"stringValue", value.is_string() ? value.string() : value.to_string()}};
}

// Undoes value() for one named field: it looks up the name, then the type key inside it. A missing
// field, a field of another type and fields that is no object all give a null Variant, so callers
// test only the type of what comes back.
Variant field(const Variant& fields, std::string_view name, std::string_view type) {
    const Dictionary* object = as_object(fields);
    if (!object) return {};
    const Variant* entry = member(*object, name);
    if (!entry || !entry->is_dictionary()) return {};
    const Variant* typed = member(entry->dictionary(), type);
    return typed ? *typed : Variant();
}

std::optional<int64_t> parse_integer_text(std::string_view text) {
    // from_chars takes a "-" but not a "+"; both are accepted, nothing else.
    bool negative = false;
    // Only one sign is taken off; in "+-5" the second one then fails the digit check, and a lone
    // "-" fails the empty check.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    // Read as unsigned so the most negative value fits, then bound it.
    uint64_t magnitude = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // A number of digits too large for 64 bits sets error here, so it is refused and never wraps
    // round to a small value.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    constexpr uint64_t MAX = static_cast<uint64_t>(INT64_MAX);
    if (negative) {
        // The negative range reaches one further than the positive one: "-9223372036854775808" is
        // accepted while "9223372036854775808" is not. That lowest value is returned as a constant
        // because its magnitude doesn't fit in int64_t and so can't be cast and then negated.
        if (magnitude > MAX + 1) return std::nullopt;
        return magnitude == MAX + 1 ? INT64_MIN : -static_cast<int64_t>(magnitude);
    }
    if (magnitude > MAX) return std::nullopt;
    return static_cast<int64_t>(magnitude);
}

// Gives the resource name that goes inside request bodies, which is not a URL; get_document uses
// documents_url for its address.
std::string database(const FriendsSettings& settings) {
    return "projects/" + settings.project + "/databases/(default)/documents/";
}

std::string account_path(std::string_view uid) {
    return "vellomar_accounts/" + std::string(uid);
}

std::string shared_path(std::string_view code) {
    return "vellomar_shared/" + std::string(code);
}

std::string base_address(std::string_view url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string_view::npos) return std::string(url);
    const size_t slash = url.find('/', scheme + 3);
    return std::string(slash == std::string_view::npos ? url : url.substr(0, slash + 1));
}

FriendsRequest make_request(const FriendsSettings& settings, FriendsMethod method, std::string url,
                            const Variant& body, bool authorized, std::string_view id_token) {
    FriendsRequest request;
    request.method = method;
    // The token service takes a form body and the others JSON, and the choice rests on the address
    // alone: a URL that starts with the token service's base is sent as a form. The other services
    // must therefore not share that base.
    const bool form = url.rfind(base_address(settings.token_url), 0) == 0;
    request.headers.emplace_back("Content-Type", form ? FORM_TYPE : JSON_TYPE);
    if (authorized)
        request.headers.emplace_back("Authorization", "Bearer " + std::string(id_token));
    if (method == FriendsMethod::POST) {
        if (form) {
            std::string refresh;
            // Of the body only refresh_token reaches the form; other members are not sent. The
            // token is percent-encoded because characters such as "&" or "+" would change the
            // meaning of the form.
            if (const Dictionary* object = as_object(body)) {
                if (const Variant* v = member(*object, "refresh_token"); v && v->is_string()) {
                    refresh = v->string();
                }
            }
            request.payload =
                "grant_type=refresh_token&refresh_token=" + platform::percent_encode(refresh);
        } else {
            request.payload = platform::to_json(body);
        }
    }
    // The URL is moved only here because the form test above still reads it. For a GET the payload
    // stays unset and the body argument is ignored.
    request.url = std::move(url);
    return request;
}

FriendsRequest sign_up(const FriendsSettings& settings) {
    // There is no account yet, so the request carries no bearer token. Its reply uses the names
    // accept_token reads when signup is true.
    return make_request(
        settings, FriendsMethod::POST,
        settings.auth_url + "signUp?key=" + platform::percent_encode(settings.api_key),
        Dictionary{{"returnSecureToken", true}}, false, {});
}

FriendsRequest delete_account(const FriendsSettings& settings, std::string_view id_token) {
    // The token identifying the account travels in the body, so no Authorization header is added.
    return make_request(
        settings, FriendsMethod::POST,
        settings.auth_url + "delete?key=" + platform::percent_encode(settings.api_key),
        Dictionary{{"idToken", std::string(id_token)}}, false, {});
}

FriendsRequest refresh_token(const FriendsSettings& settings, std::string_view refresh) {
    // The dictionary is only a carrier here: make_request sees the token address and turns it into
    // form text.
    return make_request(settings, FriendsMethod::POST,
                        settings.token_url + "?key=" + platform::percent_encode(settings.api_key),
                        Dictionary{{"refresh_token", std::string(refresh)}}, false, {});
}

FriendsRequest get_document(const FriendsSettings& settings, std::string_view path,
                            std::string_view id_token) {
    // The path is joined directly, so documents_url needs its final "/" for this request, whereas
    // commit and batch_get strip it first.
    return make_request(settings, FriendsMethod::GET, settings.documents_url + std::string(path),
                        Dictionary{}, true, id_token);
}

FriendsRequest commit(const FriendsSettings& settings, Array writes, std::string_view id_token) {
    // Firestore applies the writes of one commit together or not at all, so writes that must agree
    // belong in the same call.
    return make_request(settings, FriendsMethod::POST, documents_base(settings) + ":commit",
                        Dictionary{{"writes", std::move(writes)}}, true, id_token);
}

FriendsRequest batch_get(const FriendsSettings& settings, const std::vector<std::string>& codes,
                         std::string_view id_token) {
    // Each code becomes a full resource name, and the reply repeats these names, from which
    // fetch_friends recovers the code.
    Array names;
    for (const std::string& code : codes)
        names.emplace_back(database(settings) + shared_path(code));
    return make_request(settings, FriendsMethod::POST, documents_base(settings) + ":batchGet",
                        Dictionary{{"documents", std::move(names)}}, true, id_token);
}

Variant progress_write(const FriendsSettings& settings, std::string_view uid, std::string_view code,
                       int64_t level, int64_t skin, bool create) {
    Dictionary fields{{"uid", value(std::string(uid))},
                      {"level", value(Variant(level))},
                      {"skin", value(Variant(skin))}};
    // There is no update mask, so the write replaces the whole shared document and all its fields
    // have to be given. The service itself stamps updated_at, so the device's clock plays no part.
    // When create is true the document must not exist yet, otherwise it must; a wrong guess makes
    // the commit fail.
    return Dictionary{
        {"update", Dictionary{{"name", database(settings) + shared_path(code)},
                              {"fields", std::move(fields)}}},
        {"updateTransforms",
         Array{Dictionary{{"fieldPath", "updated_at"}, {"setToServerValue", "REQUEST_TIME"}}}},
        {"currentDocument", Dictionary{{"exists", !create}}},
    };
}

Variant account_create_write(const FriendsSettings& settings, std::string_view uid,
                             std::string_view code) {
    Dictionary fields{{"code", value(std::string(code))}, {"following", value(Array{})}};
    // The exists: false condition makes the commit fail when the account document is already
    // there, so a repeated creation can't replace a saved code and friend list.
    return Dictionary{
        {"update", Dictionary{{"name", database(settings) + account_path(uid)},
                              {"fields", std::move(fields)}}},
        {"currentDocument", Dictionary{{"exists", false}}},
    };
}

Variant following_write(const FriendsSettings& settings, std::string_view uid,
                        const std::vector<std::string>& following) {
    Array list(following.begin(), following.end());
    // The mask limits the change to "following", so the account's code stays as it is. The full
    // new list is sent, not just the difference, and the account document has to exist already.
    return Dictionary{
        {"update", Dictionary{{"name", database(settings) + account_path(uid)},
                              {"fields", Dictionary{{"following", value(std::move(list))}}}}},
        {"updateMask", Dictionary{{"fieldPaths", Array{"following"}}}},
        {"currentDocument", Dictionary{{"exists", true}}},
    };
}

Array deletion_writes(const FriendsSettings& settings, std::string_view uid,
                      std::string_view code) {
    // Neither delete sets a condition on the document existing, so the pair can be sent again
    // after an answer was lost.
    return Array{Dictionary{{"delete", database(settings) + shared_path(code)}},
                 Dictionary{{"delete", database(settings) + account_path(uid)}}};
}

FriendsReply reduce_reply(bool completed, int status, std::string_view body) {
    FriendsReply reply;
    reply.status = status;
    reply.has_data = true;
    // Text that doesn't parse leaves data null, which makes ok false below even for status 200. A
    // failed status still keeps its parsed data, so error_code can read the reason from it.
    if (std::optional<Variant> parsed = platform::parse_json(body)) reply.data = std::move(*parsed);
    reply.ok = completed && status >= 200 && status <= 299 &&
               (reply.data.is_dictionary() || reply.data.is_array());
    return reply;
}

std::optional<AccountDocument> load_account(const FriendsReply& reply) {
    if (!reply.ok || !reply.data.is_dictionary()) return std::nullopt;
    const Variant* fields = member(reply.data.dictionary(), "fields");
    if (!fields || !fields->is_dictionary()) return std::nullopt;
    const Variant saved = field(*fields, "code", "stringValue");
    const Variant following = field(*fields, "following", "arrayValue");
    // The account's own code and the following array are both required; a document without either
    // is refused, not repaired.
    if (!is_normal_code(saved) || !following.is_dictionary()) return std::nullopt;
    // Firestore may leave out "values" for an empty array, so its absence means no friends. A
    // value that is there but isn't an array is an error.
    const Variant* values = member(following.dictionary(), "values");
    static const Array NONE;
    if (values && !values->is_array()) return std::nullopt;
    const Array& list = values ? *values->array_if() : NONE;
    // The limit applies to the list as stored, before duplicates are dropped, so an overlong list
    // fails even if it would shrink enough.
    if (list.size() > MAX_FRIENDS) return std::nullopt;
    AccountDocument account{saved.string(), {}};
    for (const Variant& element : list) {
        if (!element.is_dictionary()) return std::nullopt;
        const Variant* text = member(element.dictionary(), "stringValue");
        if (!text || !is_normal_code(*text)) return std::nullopt;
        const std::string& code = text->string();
        // The player's own code and repeats are skipped without failing the load, and the first
        // occurrence keeps its place in the order.
        if (code == account.code || std::find(account.following.begin(), account.following.end(),
                                              code) != account.following.end()) {
            continue;
        }
        account.following.push_back(code);
    }
    return account;
}

std::optional<std::vector<FriendEntry>> fetch_friends(const FriendsReply& reply,
                                                      const std::vector<std::string>& following) {
    if (!reply.ok || !reply.data.is_array()) return std::nullopt;
    std::vector<FriendEntry> friends;
    for (const Variant& result : *reply.data.array_if()) {
        if (!result.is_dictionary()) return std::nullopt;
        const Dictionary& object = result.dictionary();
        // A friend whose shared document no longer exists is reported as missing and left out; the
        // rest of the list still loads.
        if (member(object, "missing")) continue;
        const Variant* found = member(object, "found");
        if (!found || !found->is_dictionary()) return std::nullopt;
        const Variant* name = member(found->dictionary(), "name");
        const Variant* fields = member(found->dictionary(), "fields");
        if (!name || !name->is_string() || !fields || !fields->is_dictionary()) {
            return std::nullopt;
        }
        const std::string& full = name->string();
        const size_t slash = full.rfind('/');
        // The code is the last part of the document's full name, so ".../vellomar_shared/X" gives
        // X.
        const std::string code = slash == std::string::npos ? full : full.substr(slash + 1);
        // Only codes the player follows are accepted. This comes before the fields are checked, so
        // a stray document with odd contents is passed over and doesn't fail the reply.
        if (std::find(following.begin(), following.end(), code) == following.end()) continue;
        const Variant level_text = field(*fields, "level", "integerValue");
        const Variant skin_text = field(*fields, "skin", "integerValue");
        const Variant updated = field(*fields, "updated_at", "timestampValue");
        if (!level_text.is_string() || !skin_text.is_string() || !updated.is_string()) {
            return std::nullopt;
        }
        // An overflowing text fails here as a whole, before the range check could be fooled.
        const std::optional<int64_t> level = parse_integer_text(level_text.string());
        const std::optional<int64_t> skin = parse_integer_text(skin_text.string());
        if (!level || !skin) return std::nullopt;
        // Checked as 64-bit values before the casts to int below, so a large number can't be cut
        // down to one that looks valid. One value out of range rejects the whole reply.
        if (*level < 0 || *level > MAX_FRIEND_LEVEL || *skin < 0 || *skin > MAX_FRIEND_SKIN) {
            return std::nullopt;
        }
        // The label shows the last four characters of the code, so one ending in 0123 is shown as
        // "Glomby 0123". The min keeps substr in range for a shorter code.
        friends.push_back(FriendEntry{
            code, "Glomby " + code.substr(code.size() - std::min<size_t>(4, code.size())),
            static_cast<int>(*level), static_cast<int>(*skin), updated.string()});
    }
    return friends;
}

std::optional<TokenGrant> accept_token(const Variant& data, bool signup,
                                       const std::optional<FriendsSession>& current) {
    const Dictionary* object = as_object(data);
    if (!object) return std::nullopt;
    // Sign-up and refresh replies carry the same three values under different names, so signup
    // must match the request that was sent.
    const Variant* id_token = member(*object, signup ? "idToken" : "id_token");
    const Variant* uid = member(*object, signup ? "localId" : "user_id");
    const Variant* refresh = member(*object, signup ? "refreshToken" : "refresh_token");
    if (!id_token || !id_token->is_string() || id_token->string().empty()) return std::nullopt;
    if (!uid || !uid->is_string() || !refresh || !refresh->is_string()) return std::nullopt;
    // A renewed token has to belong to the account already held; a grant for another uid is
    // refused and never mixed into this session.
    if (current && uid->string() != current->uid) return std::nullopt;
    // Starting from the current session keeps its deletion marks, so a refresh in the middle of a
    // deletion doesn't forget how far it got. Only uid and refresh are replaced.
    TokenGrant grant{current.value_or(FriendsSession{}), id_token->string()};
    grant.session.uid = uid->string();
    grant.session.refresh = refresh->string();
    if (!session_valid(grant.session)) return std::nullopt;
    return grant;
}

// An empty result covers both a reply without an error object and one whose message isn't text, so
// callers can compare it with a known code without further checks.
std::string error_code(const FriendsReply& reply) {
    const Dictionary* object = as_object(reply.data);
    if (!object) return {};
    const Variant* error = member(*object, "error");
    if (!error || !error->is_dictionary()) return {};
    const Variant* message = member(error->dictionary(), "message");
    return message && message->is_string() ? message->string() : std::string();
}

// Applied to new grants and to stored records alike, so both keep to the same limits: a uid of 1
// to 128 permitted characters and a refresh token of 1 to 6000 bytes.
bool session_valid(const FriendsSession& session) {
    return !session.uid.empty() && session.uid.size() <= 128 &&
           std::all_of(session.uid.begin(), session.uid.end(), is_uid_char) &&
           !session.refresh.empty() && session.refresh.size() <= 6000;
}

std::string session_to_json(const FriendsSession& session) {
    Dictionary record{{"uid", session.uid}, {"refresh", session.refresh}};
    // A mark is written only when it has been set, so "never set" and "set to false" stay distinct
    // after session_from_json reads the record back.
    if (session.deleting) record.set("deleting", *session.deleting);
    if (session.profile_removed) record.set("profile_removed", *session.profile_removed);
    if (session.auth_deleted) record.set("auth_deleted", *session.auth_deleted);
    return platform::to_json(record);
}

std::optional<FriendsSession> session_from_json(std::string_view text) {
    std::optional<Variant> parsed = platform::parse_json(text);
    if (!parsed || !parsed->is_dictionary()) return std::nullopt;
    const Dictionary& record = parsed->dictionary();
    const Variant* uid = member(record, "uid");
    const Variant* refresh = member(record, "refresh");
    if (!uid || !uid->is_string() || !refresh || !refresh->is_string()) return std::nullopt;
    FriendsSession session{uid->string(), refresh->string(), {}, {}, {}};
    const std::pair<const char*, std::optional<bool>*> marks[] = {
        {"deleting", &session.deleting},
        {"profile_removed", &session.profile_removed},
        {"auth_deleted", &session.auth_deleted},
    };
    for (auto [key, target] : marks) {
        // An absent mark stays unset, but one that isn't a boolean rejects the whole record. Keys
        // not listed here are ignored.
        if (const Variant* v = member(record, key)) {
            if (!v->is_bool()) return std::nullopt;
            *target = v->as_bool();
        }
    }
    if (!session_valid(session)) return std::nullopt;
    return session;
}

}  // namespace friends_protocol
}  // namespace vellomar
