// The friends protocol without a network: codes, typed values, every request as it is sent, the
// settings file, and the readers of account documents, batch gets and token replies.
#include "frontends/adventure/adventure_friends_protocol.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/json.h"

namespace vellomar {
namespace {

namespace fp = friends_protocol;
using platform::Variant;

// A body that fails to parse is recorded as a test failure but the run goes on with a nil Variant,
// because the fatal ASSERT macros can't be used in a function that returns a value.
Variant json(const std::string& text) {
    std::optional<Variant> v = platform::parse_json(text);
    EXPECT_TRUE(v) << text;
    return v ? std::move(*v) : Variant();
}

// Goes through the same reduction as a live reply, so status 200 alone doesn't make it ok: the
// body must also parse to an object or an array. The reader tests thus see the data exactly as
// reduce_reply hands it on.
FriendsReply ok_reply(const std::string& body) {
    return fp::reduce_reply(true, 200, body);
}

// The endings matter, since requests append to these texts directly: auth_url stops at a colon
// ready for "signUp", and documents_url ends in a slash ready for a document path. The key holds
// +, / and = so that missing percent-encoding would show in the URL.
FriendsSettings settings() {
    FriendsSettings s;
    s.project = "proj-1";
    s.auth_url = "https://auth.test/v1/accounts:";
    s.token_url = "https://token.test/v1/token";
    s.documents_url = "https://docs.test/v1/projects/proj-1/databases/(default)/documents/";
    s.api_key = "key+with/odd=chars";
    return s;
}

// Each code is already in normal form, 20 upper-case hex digits. The last four digits of A and B
// return in the friend names expected further down, and C is the code that the following list
// there leaves out.
constexpr const char* A = "AAAAABBBBBCCCCCDDDDD";
constexpr const char* B = "0123456789ABCDEF0123";
constexpr const char* C = "FFFFF00000FFFFF00000";

TEST(FriendsCodes, NormalizeAndDisplay) {
    // Case, spaces and dashes are forgiven; a wrong digit count or any other character gives an
    // empty string. The underscore row has 19 digits plus the underscore, 20 characters in all, so
    // counting characters without checking them would let it through.
    const std::pair<const char*, const char*> normalize[] = {
        {"aaaaa-bbbbb ccccc-ddddd", A}, {"  0123456789abcdef0123 ", B},
        {"AAAAABBBBBCCCCCDDDD", ""},    // 19 digits
        {"AAAAABBBBBCCCCCDDDDDA", ""},  // 21 digits
        {"AAAAABBBBBCCCCCDDDDG", ""},   // a letter beyond F
        {"AAAAA_BBBBBCCCCCDDDD", ""},   {"", ""},
    };
    for (auto [in, out] : normalize) EXPECT_EQ(normalize_code(in), out) << in;
    EXPECT_EQ(display_code(A), "AAAAA-BBBBB-CCCCC-DDDDD");
    EXPECT_EQ(display_code(""), "");
    // Grouping neither pads nor refuses a short text: seven characters become a group of five and
    // a group of two, with no dash at the end.
    EXPECT_EQ(display_code("ABCDEFG"), "ABCDE-FG");
}

TEST(FriendsValues, TypedValuesAndFields) {
    // Integers travel as decimal text inside the wrapper, so a 64-bit value can't lose digits in a
    // JSON reader that holds numbers as doubles.
    EXPECT_EQ(platform::to_json(fp::value(7)), R"({"integerValue":"7"})");
    EXPECT_EQ(platform::to_json(fp::value(platform::Array{})), R"({"arrayValue":{"values":[]}})");
    EXPECT_EQ(platform::to_json(fp::value("hi")), R"({"stringValue":"hi"})");
    EXPECT_EQ(platform::to_json(fp::value(platform::Array{"a", 2})),
              R"({"arrayValue":{"values":[{"stringValue":"a"},{"integerValue":"2"}]}})");

    // "n" is a bare number without a type wrapper, which must read as nil just like a missing name
    // or a wrapper of another type.
    const Variant fields = json(R"({"code":{"stringValue":"X"},"n":5,"lvl":{"integerValue":"3"}})");
    struct Case {
        const char* name;
        const char* type;
        Variant expected;
    };
    // "lvl" comes back as the text "3", not as a number; turning it into an integer is a separate
    // step with its own range checks.
    const Case cases[] = {
        {"code", "stringValue", "X"},         {"code", "integerValue", Variant()},
        {"absent", "stringValue", Variant()}, {"n", "integerValue", Variant()},
        {"lvl", "integerValue", "3"},
    };
    for (const Case& c : cases) EXPECT_EQ(fp::field(fields, c.name, c.type), c.expected) << c.name;
    EXPECT_TRUE(fp::field(json("[1]"), "code", "stringValue").is_nil());
}

TEST(FriendsValues, IntegerTextsNeverWrapOrThrow) {
    // The whole text must be one optional sign followed by decimal digits, with no spaces,
    // fraction, exponent or hex prefix. Both ends of the int64_t range are accepted and one past
    // the upper end gives nullopt, so an oversized number can't turn into a small, plausible one.
    const std::pair<const char*, std::optional<int64_t>> cases[] = {
        {"0", 0},
        {"1000", 1000},
        {"+8", 8},
        {"-1", -1},
        {"007", 7},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"18446744073709551617", std::nullopt},  // 2^64 + 1 would wrap to 1
        {"-99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"1.0", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"0x10", std::nullopt},
        {"+-1", std::nullopt},
        {"1e3", std::nullopt},
    };
    for (auto [text, expected] : cases) EXPECT_EQ(fp::parse_integer_text(text), expected) << text;
}

TEST(FriendsRequests, EachRequestExactlyAsSent) {
    const FriendsSettings s = settings();
    // Three forms of one location: root ends in a slash for a document path, base drops that slash
    // because ":commit" and ":batchGet" attach to "documents" itself, and db has no host because
    // names inside a body are resource names rather than URLs.
    const std::string root = s.documents_url;
    const std::string base = "https://docs.test/v1/projects/proj-1/databases/(default)/documents";
    const std::string db = "projects/proj-1/databases/(default)/documents/";
    const FriendsHeaders json_h{{"Content-Type", "application/json"}};
    const FriendsHeaders auth_h{{"Content-Type", "application/json"},
                                {"Authorization", "Bearer tok"}};
    struct Case {
        const char* name;
        FriendsRequest request;
        FriendsMethod method;
        std::string url;
        FriendsHeaders headers;
        std::string payload;
    };
    // Account and token requests carry the key in the query, encoded (+ as %2B, / as %2F, = as
    // %3D), and no Authorization header; deletion puts its token in the body instead. Document
    // requests do the reverse, with a bearer header and no key. In the form body a space must
    // become %20, while a literal + becomes %2B.
    const Case cases[] = {
        {"sign-up", fp::sign_up(s), FriendsMethod::POST,
         "https://auth.test/v1/accounts:signUp?key=key%2Bwith%2Fodd%3Dchars", json_h,
         R"({"returnSecureToken":true})"},
        {"delete", fp::delete_account(s, "tok"), FriendsMethod::POST,
         "https://auth.test/v1/accounts:delete?key=key%2Bwith%2Fodd%3Dchars", json_h,
         R"({"idToken":"tok"})"},
        {"refresh",
         fp::refresh_token(s, "r/1+2 ="),
         FriendsMethod::POST,
         "https://token.test/v1/token?key=key%2Bwith%2Fodd%3Dchars",
         {{"Content-Type", "application/x-www-form-urlencoded"}},
         "grant_type=refresh_token&refresh_token=r%2F1%2B2%20%3D"},
        {"get", fp::get_document(s, "vellomar_accounts/u1", "tok"), FriendsMethod::GET,
         root + "vellomar_accounts/u1", auth_h, ""},
        {"commit", fp::commit(s, {Variant(1)}, "tok"), FriendsMethod::POST, base + ":commit",
         auth_h, R"({"writes":[1]})"},
        {"batch get", fp::batch_get(s, {A, B}, "tok"), FriendsMethod::POST, base + ":batchGet",
         auth_h,
         R"({"documents":[")" + db + "vellomar_shared/" + A + R"(",")" + db + "vellomar_shared/" +
             B + R"("]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.request.method, c.method);
        EXPECT_EQ(c.request.url, c.url);
        EXPECT_EQ(c.request.headers, c.headers);
        EXPECT_EQ(c.request.payload, c.payload);
    }
    // A form body carries no JSON even when the body holds more; a GET never has a payload.
    FriendsRequest form =
        fp::make_request(s, FriendsMethod::POST, s.token_url, json(R"({"x":1})"), false, "");
    // The body's "x" isn't sent, and its lack of a refresh token leaves an empty value after the
    // equals sign instead of dropping the pair.
    EXPECT_EQ(form.payload, "grant_type=refresh_token&refresh_token=");
}

TEST(FriendsRequests, Writes) {
    const FriendsSettings s = settings();
    const std::string db = "projects/proj-1/databases/(default)/documents/";
    // With true as the last argument the write requires that the document doesn't exist yet, so it
    // can't overwrite another one under the same code. The time is filled in by the server through
    // a transform, which keeps the device clock out of updated_at.
    EXPECT_EQ(platform::to_json(fp::progress_write(s, "u1", A, 12, 3, true)),
              R"({"update":{"name":")" + db + "vellomar_shared/" + A +
                  R"(","fields":{"uid":{"stringValue":"u1"},"level":{"integerValue":"12"},)"
                  R"("skin":{"integerValue":"3"}}},"updateTransforms":[{"fieldPath":"updated_at",)"
                  R"("setToServerValue":"REQUEST_TIME"}],"currentDocument":{"exists":false}})");
    // With false the precondition turns round: the document must exist, so an update can't bring
    // back one that was deleted. Only this part of the write is compared here.
    EXPECT_EQ(
        platform::to_json(
            *fp::progress_write(s, "u1", A, 0, 0, false).dictionary().find("currentDocument")),
        R"({"exists":true})");
    // A new account document starts with its code and an explicit empty following list, and the
    // write is refused by the service if the document is already there.
    EXPECT_EQ(
        platform::to_json(fp::account_create_write(s, "u1", A)),
        R"({"update":{"name":")" + db +
            R"(vellomar_accounts/u1","fields":{"code":)"
            R"({"stringValue":")" +
            A +
            R"("},"following":{"arrayValue":{"values":[]}}}},"currentDocument":{"exists":false}})");
    // The mask limits the write to "following"; without it the update would replace the whole
    // document and lose the code. Requiring an existing document keeps this write from creating an
    // account without a code, which load_account would refuse.
    EXPECT_EQ(
        platform::to_json(fp::following_write(s, "u1", {B})),
        R"({"update":{"name":")" + db +
            R"(vellomar_accounts/u1","fields":{"following":)"
            R"({"arrayValue":{"values":[{"stringValue":")" +
            B +
            R"("}]}}}},"updateMask":{"fieldPaths":["following"]},"currentDocument":{"exists":true}})");
    // Both deletions come back in one array, shared document first, in the shape that commit
    // places under "writes". Neither carries a precondition.
    EXPECT_EQ(platform::to_json(fp::deletion_writes(s, "u1", A)),
              R"([{"delete":")" + db + "vellomar_shared/" + A + R"("},{"delete":")" + db +
                  R"(vellomar_accounts/u1"}])");
}

TEST(FriendsReplies, Reduce) {
    struct Case {
        bool completed;
        int status;
        const char* body;
        bool ok;
        bool data_nil;
    };
    // A reply is ok only if the request completed, the status lies in 200 to 299 and the body is
    // an object or array. Data is kept separately from that verdict: the 404 row isn't ok yet
    // keeps its parsed body, which is what lets error_code read the message. Only a body that
    // doesn't parse leaves data nil.
    const Case cases[] = {
        {true, 200, "{}", true, false},
        {true, 204, "[]", true, false},
        {true, 200, "", false, true},
        {true, 200, "not json", false, true},
        {true, 200, "\"text\"", false, false},
        {true, 200, "{\"a\":", false, true},
        {true, 404, "{\"error\":{}}", false, false},
        {false, 0, "", false, true},
        {false, 200, "{}", false, false},
        {true, 199, "{}", false, false},
        {true, 300, "{}", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        FriendsReply r = fp::reduce_reply(c.completed, c.status, c.body);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.data.is_nil(), c.data_nil);
    }
}

// The following part is spliced in as raw JSON, so a case can supply a wrong type or shape as
// easily as a proper list.
std::string account(const std::string& code, const std::string& following) {
    return R"({"fields":{"code":{"stringValue":")" + code + R"("},"following":)" + following + "}}";
}

std::string values(std::initializer_list<std::string> codes) {
    std::string out = R"({"arrayValue":{"values":[)";
    bool first = true;
    for (const std::string& c : codes) {
        out += (first ? "" : ",") + std::string(R"({"stringValue":")") + c + "\"}";
        first = false;
    }
    return out + "]}}";
}

TEST(FriendsReaders, LoadAccount) {
    std::vector<std::string> thirteen;
    std::string many = R"({"arrayValue":{"values":[)";
    // Zero-padding to 20 digits makes thirteen distinct, well-formed codes, none equal to A, so
    // the length of the list is the only ground for refusing it. The buffer holds 20 digits and
    // the terminating null.
    for (int i = 0; i < 13; ++i) {
        char code[21];
        std::snprintf(code, sizeof(code), "%020d", i);
        many += (i ? "," : "") + std::string(R"({"stringValue":")") + code + "\"}";
    }
    many += "]}}";
    struct Case {
        std::string body;
        std::optional<fp::AccountDocument> expected;
    };
    // An absent "values" counts as an empty list. Apart from the own code and repeats, a bad entry
    // refuses the whole document instead of being skipped. Stored codes must already be in normal
    // form: the lower-case and dashed rows would pass normalize_code but are refused here.
    const Case cases[] = {
        {account(A, R"({"arrayValue":{}})"), fp::AccountDocument{A, {}}},
        {account(A, values({B, C})), fp::AccountDocument{A, {B, C}}},
        // Own code and repeats drop out silently.
        {account(A, values({B, A, B, C})), fp::AccountDocument{A, {B, C}}},
        {account(A, many), std::nullopt},
        {account(A, values({"0123456789abcdef0123"})), std::nullopt},
        {account(A, values({"01234-56789-ABCDE-F0123"})), std::nullopt},
        {account(A, values({""})), std::nullopt},
        {account(A, R"({"arrayValue":{"values":[7]}})"), std::nullopt},
        {account(A, R"({"arrayValue":{"values":{}}})"), std::nullopt},
        {account(A, R"({"stringValue":"x"})"), std::nullopt},
        {account("aaaaabbbbbcccccddddd", values({})), std::nullopt},
        {account("", values({})), std::nullopt},
        {R"({"fields":{"following":{"arrayValue":{}}}})", std::nullopt},
        {R"({"fields":[]})", std::nullopt},
        {R"({})", std::nullopt},
        {R"([])", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(fp::load_account(ok_reply(c.body)), c.expected) << c.body;
    // A reply that is not ok never loads, however good its document.
    FriendsReply not_ok = fp::reduce_reply(true, 500, account(A, values({B})));
    EXPECT_FALSE(fp::load_account(not_ok));
}

// Level and skin are taken as text so that cases can pass values such as "twelve" or "12.0".
// Passing an empty extra leaves out updated_at. The fields hold no code, so the reader can get it
// only from the end of the document name.
std::string found(
    const std::string& code, const std::string& level, const std::string& skin,
    const std::string& extra = R"(,"updated_at":{"timestampValue":"2026-01-02T03:04:05Z"})") {
    return R"({"found":{"name":"projects/p/databases/(default)/documents/vellomar_shared/)" + code +
           R"(","fields":{"level":{"integerValue":")" + level + R"("},"skin":{"integerValue":")" +
           skin + "\"}" + extra + "}}}";
}

TEST(FriendsReaders, FetchFriends) {
    const std::vector<std::string> following{A, B};
    const std::string missing =
        R"({"missing":"projects/p/databases/(default)/documents/vellomar_shared/x"})";
    const FriendEntry a{A, "Glomby DDDD", 12, 3, "2026-01-02T03:04:05Z"};
    // This entry sits on the highest accepted values, level 1000 and skin 8; the rows with 1001
    // and 9 are refused.
    const FriendEntry b{B, "Glomby 0123", 1000, 8, "2026-01-02T03:04:05Z"};
    struct Case {
        std::string body;
        std::optional<std::vector<FriendEntry>> expected;
    };
    // Entries keep the order of the reply, not of the following list: B arrives first, so b
    // precedes a. Missing documents and codes not followed are left out, but one malformed entry
    // gives nullopt for the whole reply, even after a good one. An empty vector therefore means a
    // valid answer without friends, distinct from a failure.
    const Case cases[] = {
        {"[" + found(B, "1000", "8") + "," + found(A, "12", "3") + "]",
         std::vector<FriendEntry>{b, a}},
        {"[" + missing + "," + found(A, "12", "3") + "]", std::vector<FriendEntry>{a}},
        {"[" + found(C, "1", "1") + "]", std::vector<FriendEntry>{}},  // not followed
        {"[]", std::vector<FriendEntry>{}},
        {"[" + found(A, "1001", "3") + "]", std::nullopt},
        {"[" + found(A, "-1", "3") + "]", std::nullopt},
        {"[" + found(A, "12", "9") + "]", std::nullopt},
        {"[" + found(A, "twelve", "3") + "]", std::nullopt},
        {"[" + found(A, "12.0", "3") + "]", std::nullopt},
        {"[" + found(A, "99999999999999999999", "3") + "]", std::nullopt},
        {"[" + found(A, "18446744073709551617", "3") + "]", std::nullopt},
        {"[" + found(A, "12", "-99999999999999999999") + "]", std::nullopt},
        {"[" + found(A, "12", "3", "") + "]", std::nullopt},  // no updated_at
        {"[" + found(A, "12", "3") + R"(,{"other":1}])", std::nullopt},
        {"[" + found(A, "12", "3") + ",5]", std::nullopt},
        {R"([{"found":{"name":7,"fields":{}}}])", std::nullopt},
        {R"({"found":1})", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fp::fetch_friends(ok_reply(c.body), following), c.expected) << c.body;
    }
    // With the status ignored, this body would read as a valid empty list, and an outage would
    // look like having no friends.
    EXPECT_FALSE(fp::fetch_friends(fp::reduce_reply(true, 503, "[]"), following));
}

TEST(FriendsReaders, AcceptTokenAndErrorCode) {
    // The third field is the deleting flag. It is set here to show that a refresh carries it over
    // and replaces only the refresh token; losing it would forget a deletion already under way.
    const FriendsSession current{"u1", "old", true, std::nullopt, std::nullopt};
    auto grant = fp::accept_token(json(R"({"user_id":"u1","refresh_token":"new","id_token":"t"})"),
                                  false, current);
    ASSERT_TRUE(grant);
    EXPECT_EQ(grant->session, (FriendsSession{"u1", "new", true, std::nullopt, std::nullopt}));
    EXPECT_EQ(grant->id_token, "t");

    // Sign-up replies use other key names than refresh replies, and the true argument selects
    // them. There is no current session to match, so the uid is taken from the reply; hyphen and
    // underscore are allowed in it.
    auto signup = fp::accept_token(json(R"({"localId":"u-2_Z","refreshToken":"r","idToken":"t"})"),
                                   true, std::nullopt);
    ASSERT_TRUE(signup);
    EXPECT_EQ(signup->session.uid, "u-2_Z");

    // A refresh must name the user of the current session and bring both tokens, neither of them
    // empty. Otherwise no grant is returned, so the caller has no half-filled session to store.
    const char* refused[] = {
        R"({"user_id":"u2","refresh_token":"new","id_token":"t"})",  // another user
        R"({"user_id":"u1","refresh_token":"new","id_token":""})",
        R"({"user_id":"u1","refresh_token":"new"})",
        R"({"user_id":"u1","refresh_token":"","id_token":"t"})",
        R"({"user_id":"u1","id_token":"t"})",
        R"({"localId":"u1","refreshToken":"r","idToken":"t"})",  // sign-up names in a refresh
        R"([])",
    };
    for (const char* body : refused)
        EXPECT_FALSE(fp::accept_token(json(body), false, current)) << body;
    // The uid becomes part of a document path, so its characters and length are checked: a space
    // is refused here, and 129 characters are refused below.
    EXPECT_FALSE(fp::accept_token(json(R"({"localId":"u 1","refreshToken":"r","idToken":"t"})"),
                                  true, std::nullopt));
    EXPECT_FALSE(fp::accept_token(
        json(R"({"localId":")" + std::string(129, 'u') + R"(","refreshToken":"r","idToken":"t"})"),
        true, std::nullopt));

    // The message is returned only when the body is an object whose "error" is an object with a
    // text "message"; any other shape, or an empty body, gives an empty string rather than a
    // failure.
    const std::pair<const char*, const char*> codes[] = {
        {R"({"error":{"message":"USER_NOT_FOUND"}})", "USER_NOT_FOUND"},
        {R"({"error":{"message":5}})", ""},
        {R"({"error":"USER_NOT_FOUND"})", ""},
        {R"([{"error":{"message":"X"}}])", ""},
        {"", ""},
    };
    for (auto [body, code] : codes) {
        EXPECT_EQ(fp::error_code(fp::reduce_reply(true, 400, body)), code) << body;
    }
}

TEST(FriendsReaders, SessionRecords) {
    const FriendsSession s{"u1", "r", true, false, std::nullopt};
    // A flag set to false is written, while the last optional, which is unset, leaves no key at
    // all. That difference is what lets the round trip below restore an equal session.
    EXPECT_EQ(fp::session_to_json(s),
              R"({"uid":"u1","refresh":"r","deleting":true,"profile_removed":false})");
    EXPECT_EQ(fp::session_from_json(fp::session_to_json(s)), s);
    // Optional keys may be absent, but one of the wrong type, such as deleting as 1, refuses the
    // whole record. The uid "a/b" is refused because its slash would add a level to the document
    // path.
    for (const char* bad :
         {R"({"uid":"u1"})", R"({"uid":"u1","refresh":"r","deleting":1})",
          R"({"uid":"","refresh":"r"})", R"({"uid":"a/b","refresh":"r"})", "[]", "nope"}) {
        EXPECT_FALSE(fp::session_from_json(bad)) << bad;
    }
}

TEST(FriendsSettingsFile, EveryKeyAndHttpsOnly) {
    const std::filesystem::path dir =
        std::filesystem::path(VELLOMAR_BINARY_DIR) / "test_output" / "friends" / "settings";
    std::filesystem::create_directories(dir);
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the next load. Opening it also truncates the file, so each call replaces the earlier
    // content.
    auto write = [&](const std::string& text) {
        std::ofstream(dir / "vellomar_deployment.cfg") << text;
    };
    // request_seconds is left out so that the first load shows the default of 12. The text ends in
    // a newline, which lets later steps append a line to the same section.
    const std::string full =
        "[friends]\nproject=\"p\"\nauth_url=\"https://a/v1/accounts:\"\n"
        "token_url=\"https://t/v1/token\"\ndocuments_url=\"https://d/v1/x/\"\napi_key=\"k\"\n";
    write(full);
    std::optional<FriendsSettings> s = load_friends_settings(dir);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->project, "p");
    EXPECT_EQ(s->request_seconds, 12.0);
    write(full + "request_seconds=0.5\n");
    EXPECT_EQ(load_friends_settings(dir)->request_seconds, 0.5);
    // The default is also the upper limit: 0.5 is taken as given, but 60 comes back as 12.
    write(full + "request_seconds=60.0\n");
    EXPECT_EQ(load_friends_settings(dir)->request_seconds, 12.0) << "never longer";

    for (const char* key : {"project", "auth_url", "token_url", "documents_url", "api_key"}) {
        std::string text = full;
        const size_t at = text.find(std::string(key) + "=");
        // Removes the key's entire line. For project, at is 10 and the newline is at 21, so 21 -
        // 10 + 1 = 12 characters go, the newline included, and the other lines stay intact.
        text.erase(at, text.find('\n', at) - at + 1);
        write(text);
        EXPECT_FALSE(load_friends_settings(dir)) << "without " << key;
    }
    for (const char* from : {"https://a/", "https://t/", "https://d/"}) {
        std::string text = full;
        text.replace(text.find(from), 8, "http://");
        write(text);
        EXPECT_FALSE(load_friends_settings(dir)) << from;
    }
    write("[friends]\nproject=3\n");
    EXPECT_FALSE(load_friends_settings(dir));
    // Without the file, and with an empty directory path, loading gives an empty result instead of
    // throwing.
    std::filesystem::remove(dir / "vellomar_deployment.cfg");
    EXPECT_FALSE(load_friends_settings(dir));
    EXPECT_FALSE(load_friends_settings(""));
}

}  // namespace
}  // namespace vellomar
