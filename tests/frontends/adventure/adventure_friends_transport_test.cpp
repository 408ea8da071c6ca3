// The friends transport: the limits it puts on every request, and real HTTPS requests to a
// loopback TLS server with a run-time certificate, scripted to fail in every way a cloud can.
#include "frontends/adventure/adventure_friends_transport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "friends_fake_cloud.h"
#include "tests/support/fake_http_transport.h"
#include "tests/support/tls_test_server.h"

namespace vellomar {
namespace {

namespace fp = friends_protocol;
using test_support::SeenRequest;
using test_support::ServedReply;

// Requests 0 and 1 are sent and answered from the fake's queue. Requests 2 and 3 are refused by
// the transport itself, one for its scheme and one for a header value.
TEST(FriendsTransportLimits, EveryRequestCarriesTheTimeAndSizeLimits) {
    auto fake = std::make_unique<platform::FakeHttpTransport>();
    // The raw pointer is taken before the move because the transport owns the fake afterwards. It
    // can be used only while that transport lives.
    platform::FakeHttpTransport* http = fake.get();
    HttpFriendsTransport transport(std::move(fake));
    http->queue_reply(200, R"({"a":1})");
    http->queue_reply(200, "[]");
    std::vector<FriendsReply> replies;
    // One callback serves all four requests, so an index into replies is the order of answering.
    // The checks below need that to match the order of asking, refusals included.
    auto keep = [&](const FriendsReply& r) { replies.push_back(r); };
    transport.request(FriendsMethod::POST, "https://a.test/x",
                      {{"Content-Type", "application/json"}}, "{}", keep);
    // The payload on this GET must be dropped: the body recorded for request 1 is compared with an
    // empty string below.
    transport.request(FriendsMethod::GET, "https://a.test/y", {}, "ignored", keep);
    // Refused before they leave: answered later, with no data.
    transport.request(FriendsMethod::GET, "http://a.test/plain", {}, "", keep);
    // The URL is acceptable here, so the CR LF inside the header value is the sole reason to
    // refuse. Sent as it stands, it would end the line and start a second header.
    transport.request(FriendsMethod::GET, "https://a.test/z",
                      {{"Authorization", "Bearer tok\r\nX-Injected: 1"}}, "", keep);
    EXPECT_TRUE(replies.empty()) << "replies arrive only from pump()";
    // Refused requests count as outstanding too: 2 sent + 2 refused = 4, until pump() delivers
    // them.
    EXPECT_EQ(transport.outstanding(), 4u);
    transport.pump();
    ASSERT_EQ(replies.size(), 4u);
    EXPECT_EQ(transport.outstanding(), 0u);

    // This is an ASSERT because the lines below index both entries. It also shows that neither
    // refused request reached the HTTP layer.
    ASSERT_EQ(http->requests().size(), 2u);
    for (const platform::HttpRequest& r : http->requests()) {
        EXPECT_EQ(r.timeout_seconds, 12.0);
        // 262144 is 256 * 1024 bytes. The /big route further down answers with slightly more than
        // this to hit the limit for real.
        EXPECT_EQ(r.max_body_bytes, 262144u);
    }
    EXPECT_EQ(http->requests()[0].body, "{}");
    EXPECT_EQ(http->requests()[1].body, "");
    EXPECT_TRUE(replies[0].ok);
    EXPECT_TRUE(replies[1].ok);
    for (int i : {2, 3}) {
        // A refusal has has_data false and status 0. A request that was sent and then failed
        // differs: its has_data is true and its data is nil, as the next test checks.
        EXPECT_FALSE(replies[i].ok);
        EXPECT_EQ(replies[i].status, 0);
        EXPECT_FALSE(replies[i].has_data);
    }

    // A shorter limit from the settings is kept; a longer one is not.
    auto fake2 = std::make_unique<platform::FakeHttpTransport>();
    platform::FakeHttpTransport* http2 = fake2.get();
    HttpFriendsTransport longer(std::move(fake2), 60.0);
    // Just the request handed to the fake matters here, so there is no callback and no pump. The
    // fake holds it as soon as request() returns.
    longer.request(FriendsMethod::GET, "https://a.test/", {}, "", {});
    EXPECT_EQ(http2->requests().at(0).timeout_seconds, 12.0);

    // Cancelled requests never answer.
    int calls = 0;
    // One request that is sent and one that is refused, because cancel_all() has to drop both
    // kinds of pending answer.
    transport.request(FriendsMethod::GET, "https://a.test/c", {}, "",
                      [&](const FriendsReply&) { ++calls; });
    transport.request(FriendsMethod::GET, "http://a.test/c", {}, "",
                      [&](const FriendsReply&) { ++calls; });
    transport.cancel_all();
    transport.pump();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(transport.outstanding(), 0u);
}

// Each outcome of the HTTP layer reduced: ok only for a completed 2xx whose body is a JSON object
// or array; the status kept whenever one arrived; a transfer cut short carries no data, even when
// the layer handed some of its body along.
TEST(FriendsTransportLimits, EachOutcomeIsReducedToAReply) {
    using platform::HttpOutcome;
    struct Case {
        const char* name;
        platform::HttpResult result;
        bool ok;
        int status;
        // Whether the reply's data is nil. This is separate from has_data, which is expected to be
        // true in every row.
        bool data_nil;
    };
    // 299 and 300 pin the upper edge of success. The JSON text parses, so its data is not nil, yet
    // it is not ok. The last three rows carry a valid "{}", so nil data there comes from the
    // outcome and not from a parse failure.
    const Case cases[] = {
        {"a JSON object", {HttpOutcome::COMPLETED, 200, R"({"a":1})"}, true, 200, false},
        {"a JSON array", {HttpOutcome::COMPLETED, 299, "[]"}, true, 299, false},
        {"a JSON text", {HttpOutcome::COMPLETED, 200, R"("a")"}, false, 200, false},
        {"not JSON", {HttpOutcome::COMPLETED, 200, "<html>"}, false, 200, true},
        {"an empty body", {HttpOutcome::COMPLETED, 200, ""}, false, 200, true},
        {"a 404 with an error", {HttpOutcome::COMPLETED, 404, R"({"e":1})"}, false, 404, false},
        {"a 300", {HttpOutcome::COMPLETED, 300, "{}"}, false, 300, false},
        {"timed out", {HttpOutcome::TIMEOUT, 0, "{}"}, false, 0, true},
        {"too large", {HttpOutcome::TOO_LARGE, 200, "{}"}, false, 200, true},
        {"connection failed", {HttpOutcome::CONNECTION_FAILED, 0, "{}"}, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto fake = std::make_unique<platform::FakeHttpTransport>();
        fake->queue_reply(c.result);
        HttpFriendsTransport transport(std::move(fake));
        // An optional tells "not answered" apart from a default reply, which a plain FriendsReply
        // could not.
        std::optional<FriendsReply> got;
        transport.request(FriendsMethod::GET, "https://a.test/", {}, "",
                          [&](const FriendsReply& r) { got = r; });
        transport.pump();
        ASSERT_TRUE(got);
        EXPECT_EQ(got->ok, c.ok);
        EXPECT_EQ(got->status, c.status);
        EXPECT_TRUE(got->has_data);
        EXPECT_EQ(got->data.is_nil(), c.data_nil);
    }
}

// Answers by the first segment of the path, so each fault has its own route.
ServedReply scripted(const SeenRequest& r) {
    // Without a '?' find() gives npos and substr() keeps the whole path; "/ok?a=1" becomes "/ok".
    const std::string path = r.path.substr(0, r.path.find('?'));
    // rfind() with position 0 can match only at the start, so this is a prefix test. The first
    // match wins, so a new route that begins with an existing prefix must be placed above it.
    auto starts = [&](const char* prefix) { return path.rfind(prefix, 0) == 0; };
    if (starts("/ok")) return {"200 OK", R"({"fields":{}})"};
    if (starts("/array")) return {"200 OK", "[]"};
    // The error code sits under error.message, the place from which fp::error_code() is expected
    // to read it back.
    if (starts("/unauthorized"))
        return {"401 Unauthorized", R"({"error":{"message":"UNAUTHENTICATED"}})"};
    if (starts("/missing")) return {"404 Not Found", R"({"error":{"message":"NOT_FOUND"}})"};
    if (starts("/broken")) return {"500 Internal Server Error", "{}"};
    if (starts("/gone")) return {"400 Bad Request", R"({"error":{"message":"USER_NOT_FOUND"}})"};
    // The body ends right after the colon under a 200 status, so parsing is the one thing that can
    // fail.
    if (starts("/malformed")) return {"200 OK", R"({"fields":)"};
    if (starts("/empty")) return {"200 OK", ""};
    if (starts("/text")) return {"200 OK", "hello"};
    // The body is 300000 + 2 = 300002 bytes and valid JSON, so it fails for its size alone, being
    // over 262144.
    if (starts("/big")) return {"200 OK", "[" + std::string(300000, ' ') + "]"};
    // A redirect to a plain http:// address is an answer like any other, never followed.
    if (starts("/plain")) {
        ServedReply plain{"302 Found", "{}"};
        plain.location = "http://127.0.0.1:1/ok";
        return plain;
    }
    if (starts("/stall")) {
        ServedReply stall;
        // Five seconds is longer than both the 0.5 second limit and the 4 second bound in the
        // stall test, so a client that waited for the server would fail there.
        stall.stall_seconds = 5.0;
        return stall;
    }
    if (starts("/cut")) {
        // The JSON is complete here; closing in mid-reply is what truncates it.
        ServedReply cut{"200 OK", R"({"fields":{"code":{"stringValue":"AAAAABBBBBCCCCCDDDDD"}}})"};
        cut.close_mid_reply = true;
        return cut;
    }
    // Paths that match no route land here, among them those of the protocol's own requests, and
    // get a reply that counts as ok.
    return {"200 OK", R"({"echo":true})"};
}

// Gives each test its own certificate, TLS server and transport. Tests send through run(), which
// drives the transport until the answer is in.
class FriendsHttpsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // libcurl reads proxy settings from the environment, and a proxy would take these loopback
        // requests away from the server. Both spellings are set, over any existing value, before a
        // transport is made.
        setenv("NO_PROXY", "127.0.0.1,localhost", 1);
        setenv("no_proxy", "127.0.0.1,localhost", 1);
        // The certificate comes first: the server is built from it, and the transport is given its
        // path so that it trusts that server.
        _certificate = std::make_unique<test_support::TestCertificate>(
            std::filesystem::path(VELLOMAR_BINARY_DIR) / "test_output" / "friends");
        _server = std::make_unique<test_support::TlsServer>(_certificate->server, scripted);
        make_transport(FriendsSettings::REQUEST_SECONDS);
    }
    // Replaces any current transport, so a test can call it again with another time limit; the
    // stall test does so with 0.5.
    void make_transport(double seconds) {
        _transport = std::make_unique<HttpFriendsTransport>(
            std::make_unique<platform::CurlHttpTransport>(
                platform::CurlHttpTransport::Options{_certificate->path.string()}),
            seconds);
    }
    // Undone in the reverse order of SetUp(): the client goes before the server it talks to, and
    // the server before its certificate.
    void TearDown() override {
        _transport.reset();
        _server.reset();
        _certificate.reset();
    }

    // Sends one request and pumps until it is answered, also checking that it is answered exactly
    // once and leaves nothing outstanding.
    FriendsReply run(const FriendsRequest& request) {
        std::optional<FriendsReply> got;
        int calls = 0;
        _transport->request(request.method, request.url, request.headers, request.payload,
                            [&](const FriendsReply& r) {
                                got = r;
                                ++calls;
                            });
        // The callback must not fire inside request(), not even for a refused one.
        EXPECT_FALSE(got);
        // Twenty seconds is above the 12 second cap on a request, so even one that times out has
        // been answered by then. The steady clock is unaffected by changes to the system time.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!got && std::chrono::steady_clock::now() < until) {
            _transport->pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Extra pumps after the answer, so that a second call for the same request would show in
        // calls.
        for (int i = 0; i < 3; ++i) _transport->pump();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(_transport->outstanding(), 0u);
        // If nothing came, the checks above have already failed; a default reply lets the test go
        // on without reading an empty optional.
        return got.value_or(FriendsReply{});
    }

    FriendsRequest get(const std::string& path, FriendsHeaders headers = {}) {
        return FriendsRequest{FriendsMethod::GET, _server->url(path), std::move(headers), ""};
    }

    std::unique_ptr<test_support::TestCertificate> _certificate;
    std::unique_ptr<test_support::TlsServer> _server;
    std::unique_ptr<HttpFriendsTransport> _transport;
};

TEST_F(FriendsHttpsTest, TheProtocolsRequestsArriveAsBuilt) {
    FriendsSettings s;
    s.project = "p";
    // The /auth, /token and /docs prefixes match no fault route in scripted(), so each request
    // gets its default 200 reply.
    s.auth_url = _server->url("/auth/v1/accounts:");
    // Another host name for the token service, as a deployment has: it marks form requests.
    s.token_url = "https://localhost:" + std::to_string(_server->port()) + "/token/v1/token";
    s.documents_url = _server->url("/docs/v1/projects/p/databases/(default)/documents/");
    s.api_key = "k+1";
    const FriendsRequest requests[] = {
        fp::sign_up(s),
        fp::delete_account(s, "tok"),
        fp::refresh_token(s, "re fresh"),
        fp::get_document(s, "vellomar_accounts/u1", "tok"),
        fp::commit(s, {fp::progress_write(s, "u1", "AAAAABBBBBCCCCCDDDDD", 3, 1, false)}, "tok"),
        fp::batch_get(s, {"AAAAABBBBBCCCCCDDDDD"}, "tok"),
    };
    for (const FriendsRequest& request : requests) {
        SCOPED_TRACE(request.url);
        FriendsReply reply = run(request);
        EXPECT_TRUE(reply.ok);
        std::optional<SeenRequest> seen = _server->last_request();
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->method, request.method == FriendsMethod::GET ? "GET" : "POST");
        EXPECT_EQ(request.url.substr(request.url.find('/', 8)), seen->path);
        EXPECT_EQ(seen->body, request.payload);
        // Our headers arrive as given, and none of ours besides them.
        for (const auto& [name, value] : request.headers) {
            // The server's header map is looked up by lower-case name. The cast to unsigned char
            // is needed because tolower() is undefined for negative values.
            std::string lower = name;
            for (char& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            EXPECT_EQ(seen->headers[lower], value);
        }
        // Two headers are taken to mean that the request carries a token; with any other number,
        // no authorization header may reach the server.
        EXPECT_EQ(seen->headers.count("authorization"), request.headers.size() == 2 ? 1u : 0u);
        EXPECT_EQ(seen->headers.count("user-agent"), 0u);
        // libcurl can add an Expect header to a POST by itself, so its absence has to be checked.
        EXPECT_EQ(seen->headers.count("expect"), 0u);
    }
    EXPECT_EQ(_server->requests().size(), 6u);
    // Indexes follow the table above: 2 is the token refresh, 3 the document read. The space in
    // "re fresh" must arrive as %20, and the read has a content type though its body is empty.
    EXPECT_EQ(_server->requests()[2].headers["content-type"], "application/x-www-form-urlencoded");
    EXPECT_EQ(_server->requests()[2].body, "grant_type=refresh_token&refresh_token=re%20fresh");
    EXPECT_EQ(_server->requests()[3].headers["content-type"], "application/json");
    EXPECT_EQ(_server->requests()[3].body, "");
}

TEST_F(FriendsHttpsTest, EveryFaultIsAFailedReply) {
    struct Case {
        const char* path;
        int status;
        bool data_nil;
        // What fp::error_code() should give; an empty string where the reply names no error.
        const char* error;
    };
    const Case cases[] = {
        {"/unauthorized", 401, false, "UNAUTHENTICATED"},
        {"/missing", 404, false, "NOT_FOUND"},
        {"/broken", 500, false, ""},
        {"/gone", 400, false, "USER_NOT_FOUND"},
        {"/malformed", 200, true, ""},
        {"/empty", 200, true, ""},
        {"/text", 200, true, ""},
        {"/big", 200, true, ""},
        {"/cut", 0, true, ""},
        {"/plain", 302, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        FriendsReply r = run(get(c.path));
        EXPECT_FALSE(r.ok);
        // An interrupted reply may have delivered its status line first, and a status that arrived
        // is kept. The value is therefore left open, and the 0 in the table is not compared.
        if (std::string(c.path) != "/cut") {
            EXPECT_EQ(r.status, c.status);
        }
        EXPECT_EQ(r.data.is_nil(), c.data_nil);
        EXPECT_EQ(fp::error_code(r), c.error);
    }
    EXPECT_EQ(_server->requests().size(), std::size(cases)) << "one request each, none followed";
    // Run after the count above so as not to disturb it; they show that the same transport still
    // works after ten failures.
    EXPECT_TRUE(run(get("/ok")).ok);
    EXPECT_TRUE(run(get("/array")).ok);
}

TEST_F(FriendsHttpsTest, AStallEndsAtTheTimeLimit) {
    make_transport(0.5);
    // Started after the transport is made, so the measured time is that of the request.
    const auto start = std::chrono::steady_clock::now();
    FriendsReply r = run(get("/stall"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 0);
    // Four seconds lies between the 0.5 second limit and the 5 second stall, so passing means the
    // client gave up by itself, with room for a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
}

TEST_F(FriendsHttpsTest, NothingUnsafeLeaves) {
    const std::string port = std::to_string(_server->port());
    // The first is refused for its scheme alone. The other two show that a lone LF is enough, and
    // so is a CR LF with nothing after it.
    const FriendsRequest refused[] = {
        {FriendsMethod::GET, "http://127.0.0.1:" + port + "/ok", {}, ""},
        get("/ok", {{"Authorization", "Bearer tok\nX-Injected: 1"}}),
        get("/ok", {{"Authorization", "Bearer tok\r\n"}}),
    };
    for (const FriendsRequest& request : refused) {
        FriendsReply r = run(request);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.status, 0);
        EXPECT_FALSE(r.has_data);
    }
    // Must come before the request below, which does try to connect to this server.
    EXPECT_TRUE(_server->requests().empty()) << "nothing reached the server";
    // The system's store does not trust the test certificate.
    _transport =
        std::make_unique<HttpFriendsTransport>(std::make_unique<platform::CurlHttpTransport>());
    FriendsReply r = run(get("/ok"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 0);
}

// The protocol's requests against the fake cloud over real HTTPS: a profile's whole life, the
// shared document re-created after it vanished, and a deleted account's refresh refused.
TEST_F(FriendsHttpsTest, AProfileLivesOnTheFakeCloud) {
    // The server's handler holds a reference to this local, so the server has to be destroyed
    // before the test body ends.
    test_support::FriendsFakeCloud cloud;
    _server.reset();
    _server = std::make_unique<test_support::TlsServer>(
        _certificate->server, [&cloud](const SeenRequest& r) { return cloud(r); });
    // Built after the server is replaced, because the settings need the new server's port.
    const FriendsSettings s = test_support::FriendsFakeCloud::settings(_server->port());
    const std::string own = "AAAAABBBBBCCCCCDDDDD";
    const std::string friend_code = "0123456789ABCDEF0123";

    FriendsReply signed_up = run(fp::sign_up(s));
    ASSERT_TRUE(signed_up.ok);
    // A sign-up reply is taken with true and no earlier session; the refresh further down passes
    // false and the session it continues.
    std::optional<fp::TokenGrant> grant = fp::accept_token(signed_up.data, true, std::nullopt);
    ASSERT_TRUE(grant);
    const std::string uid = grant->session.uid;
    std::string token = grant->id_token;

    // Both documents together; a second creation fails as a whole.
    platform::Array create{fp::account_create_write(s, uid, own),
                           fp::progress_write(s, uid, own, 4, 2, true)};
    EXPECT_TRUE(run(fp::commit(s, create, token)).ok);
    EXPECT_FALSE(run(fp::commit(s, create, token)).ok);
    EXPECT_EQ(cloud.documents.size(), 2u);

    // A friend's shared document, then following it through the mask.
    cloud.documents["vellomar_shared/" + friend_code] =
        platform::parse_json(
            R"({"uid":{"stringValue":"other"},"level":{"integerValue":"30"},"skin":{"integerValue":"5"},)"
            R"("updated_at":{"timestampValue":"2026-12-30T10:00:00Z"}})")
            .value();
    EXPECT_TRUE(run(fp::commit(s, {fp::following_write(s, uid, {friend_code})}, token)).ok);
    std::optional<fp::AccountDocument> account =
        fp::load_account(run(fp::get_document(s, fp::account_path(uid), token)));
    ASSERT_TRUE(account);
    EXPECT_EQ(*account, (fp::AccountDocument{own, {friend_code}})) << "the mask kept the code";
    // The replies are matched against the list that was asked for. The document has no name, so
    // the expected "Glomby 0123" can come only from the code, whose first four characters it
    // shows.
    std::optional<std::vector<FriendEntry>> friends =
        fp::fetch_friends(run(fp::batch_get(s, account->following, token)), account->following);
    ASSERT_TRUE(friends);
    EXPECT_EQ(
        *friends,
        (std::vector<FriendEntry>{{friend_code, "Glomby 0123", 30, 5, "2026-12-30T10:00:00Z"}}));

    // An update needs the document; once it is gone, a 404 on getting it lets a creation in.
    EXPECT_TRUE(run(fp::commit(s, {fp::progress_write(s, uid, own, 5, 2, false)}, token)).ok);
    // Erased behind the client's back. The update to level 6 then fails, the read gives 404, and
    // the same write sent as a creation succeeds.
    cloud.documents.erase("vellomar_shared/" + own);
    EXPECT_FALSE(run(fp::commit(s, {fp::progress_write(s, uid, own, 6, 2, false)}, token)).ok);
    EXPECT_EQ(run(fp::get_document(s, fp::shared_path(own), token)).status, 404);
    EXPECT_TRUE(run(fp::commit(s, {fp::progress_write(s, uid, own, 6, 2, true)}, token)).ok);
    EXPECT_EQ(fp::field(cloud.documents["vellomar_shared/" + own], "level", "integerValue"),
              platform::Variant("6"));

    // A refresh rotates both tokens; the old id token is then refused with 401.
    FriendsReply refreshed = run(fp::refresh_token(s, grant->session.refresh));
    std::optional<fp::TokenGrant> next = fp::accept_token(refreshed.data, false, grant->session);
    ASSERT_TRUE(next);
    // Here token still holds the old id token. It must be tried before the next line replaces it.
    EXPECT_EQ(run(fp::get_document(s, fp::account_path(uid), token)).status, 401);
    token = next->id_token;
    EXPECT_TRUE(run(fp::get_document(s, fp::account_path(uid), token)).ok);

    // A scripted fault answers once on its route, then the store answers again.
    cloud.script("get", {"500 Internal Server Error", "{}"});
    EXPECT_EQ(run(fp::get_document(s, fp::account_path(uid), token)).status, 500);
    EXPECT_TRUE(run(fp::get_document(s, fp::account_path(uid), token)).ok);

    // Deletion: documents, then the account; a refresh is then answered USER_NOT_FOUND.
    EXPECT_TRUE(run(fp::commit(s, fp::deletion_writes(s, uid, own), token)).ok);
    // Three documents were stored: the account, its shared document and the friend's. The deletion
    // takes the first two and leaves the friend's.
    EXPECT_EQ(cloud.documents.size(), 1u);
    EXPECT_TRUE(run(fp::delete_account(s, token)).ok);
    EXPECT_EQ(fp::error_code(run(fp::delete_account(s, token))), "USER_NOT_FOUND");
    // Uses the latest refresh token, not the one already rotated away, so the refusal comes from
    // the deleted account.
    EXPECT_EQ(fp::error_code(run(fp::refresh_token(s, next->session.refresh))), "USER_NOT_FOUND");
    _server.reset();  // before the cloud it answers from goes
}

}  // namespace
}  // namespace vellomar
