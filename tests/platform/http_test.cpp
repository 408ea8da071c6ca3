// HTTP over libcurl against a TLS server this test runs on 127.0.0.1 with a certificate it makes
// at run time (the private key never leaves memory): success, statuses, timeout, the size cap,
// refused and untrusted connections, plain HTTP refused; and percent-encoding.
#include "platform/http.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "tests/support/fake_http_transport.h"
#include "tests/support/tls_test_server.h"

namespace vellomar::platform {
namespace {

namespace fs = std::filesystem;

using test_support::SeenRequest;
using test_support::ServedReply;
using test_support::TestCertificate;
using test_support::TlsServer;

// Answers by path: /ok, /echo, /missing, /stall (never answers), /big (a sized body over the
// cap), /big-unsized (the same without a length, ended by closing).
ServedReply answer(const SeenRequest& r) {
    // ServedReply's braces give the status line first, then the body. The header and length
    // handling are left to the test server.
    if (r.path == "/ok") return {"200 OK", "{\"ok\":true}"};
    if (r.path == "/echo") {
        // Names are looked up in lower case although the tests send "Content-Type", so SeenRequest
        // must hold them in lower case. A request without the header echoes an empty type instead
        // of throwing from at().
        std::string type = r.headers.count("content-type") ? r.headers.at("content-type") : "";
        // The bars keep empty parts visible: a GET with a JSON type and no body comes back as
        // "GET|application/json|".
        return {"200 OK", r.method + "|" + type + "|" + r.body};
    }
    if (r.path == "/missing") return {"404 Not Found", "{\"error\":{\"message\":\"NOT_FOUND\"}}"};
    if (r.path == "/stall") {
        ServedReply stall;
        // Ten seconds is far beyond the 0.5 second timeout and the brief pumping before the
        // cancel, so neither test can see a reply by accident. It is also below the 20 second
        // limit in run().
        stall.stall_seconds = 10.0;
        return stall;
    }
    // The size is tied to the caps in RepliesOverTheCapAreTooLarge: above 262144, and exactly
    // equal to the second cap of 300000. Change them together.
    if (r.path == "/big") return {"200 OK", std::string(300000, 'x')};
    if (r.path == "/big-unsized") return {"200 OK", std::string(300000, 'x'), false};
    return {"400 Bad Request", ""};
}

// Sets only method, URL and headers. Body, timeout and size cap keep HttpRequest's defaults until
// a test assigns them.
HttpRequest make_request(HttpMethod method, std::string url,
                         std::vector<std::pair<std::string, std::string>> headers = {}) {
    HttpRequest request;
    request.method = method;
    request.url = std::move(url);
    request.headers = std::move(headers);
    return request;
}

HttpRequest get(std::string url, std::vector<std::pair<std::string, std::string>> headers = {}) {
    return make_request(HttpMethod::GET, std::move(url), std::move(headers));
}

// Each test gets its own certificate, server and transport, so last_request() starts empty and no
// transfer carries over from another test. run() turns the callback interface into a plain call
// that returns the result.
class HttpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A proxy from the environment must not carry our loopback traffic away.
        setenv("NO_PROXY", "127.0.0.1,localhost", 1);
        setenv("no_proxy", "127.0.0.1,localhost", 1);
        // The certificate comes first because both others depend on it: the server is built from
        // its server side, and the transport gets its path as the certificate to trust.
        _certificate = std::make_unique<TestCertificate>(fs::path(VELLOMAR_BINARY_DIR) /
                                                         "test_output" / "http");
        _server = std::make_unique<TlsServer>(_certificate->server, answer);
        _transport = std::make_unique<CurlHttpTransport>(
            CurlHttpTransport::Options{_certificate->path.string()});
    }
    void TearDown() override {
        // Teardown runs against the order of creation: the client goes before the server it may
        // still be connected to, and the server before the certificate it was built from.
        _transport.reset();
        _server.reset();
        _certificate.reset();
    }

    // Pumps as the frame loop does until the callback has run.
    HttpResult run(HttpRequest request, HttpTransport* transport = nullptr) {
        // Null means the fixture's transport, which trusts the test certificate.
        // AnUntrustedCertificateFails passes its own instead.
        if (!transport) transport = _transport.get();
        std::optional<HttpResult> got;
        int calls = 0;
        HttpRequestId id = transport->start(std::move(request), [&](const HttpResult& r) {
            got = r;
            ++calls;
        });
        // An id of 0 means the request was refused and no callback will come, so requests given to
        // run() must be ones that can start.
        EXPECT_NE(id, 0u);
        EXPECT_FALSE(got) << "callbacks run only from pump()";
        // The limit turns a lost callback into a failed check on the call count instead of a test
        // that hangs. The steady clock keeps it unaffected by changes to the system time.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!got && std::chrono::steady_clock::now() < until) {
            transport->pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // The loop stops at the first callback, so a few more pumps are needed to notice a second
        // one. After them the count must still be 1 and nothing may be left active.
        for (int i = 0; i < 5; ++i) transport->pump();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(transport->active(), 0u);
        // If no result came, the checks above have already failed without stopping the test, so a
        // default result is returned rather than reading an empty optional.
        return got.value_or(HttpResult{});
    }

    std::unique_ptr<TestCertificate> _certificate;
    std::unique_ptr<TlsServer> _server;
    std::unique_ptr<CurlHttpTransport> _transport;
};

TEST_F(HttpTest, GetCompletesWithStatusAndBody) {
    HttpResult r = run(get(_server->url("/ok")));
    EXPECT_EQ(r.outcome, HttpOutcome::COMPLETED);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "{\"ok\":true}");
}

TEST_F(HttpTest, PostSendsItsBodyAndHeaders) {
    HttpRequest request = make_request(HttpMethod::POST, _server->url("/echo"));
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"},
                       {"Authorization", "Bearer abc"}};
    // The body holds an already encoded "%2B". The echo must return it unchanged, which shows that
    // the transport neither decodes nor encodes bodies.
    request.body = "grant_type=refresh_token&refresh_token=a%2Bb";
    HttpResult r = run(request);
    EXPECT_EQ(r.outcome, HttpOutcome::COMPLETED);
    EXPECT_EQ(r.body, "POST|application/x-www-form-urlencoded|" + request.body);
    std::optional<SeenRequest> seen = _server->last_request();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->headers["authorization"], "Bearer abc");
    // The request set neither of these headers. libcurl can add Expect to larger POSTs by itself,
    // so its absence is checked on what the server received.
    EXPECT_EQ(seen->headers.count("expect"), 0u);
    EXPECT_EQ(seen->headers.count("user-agent"), 0u);

    // A GET sends no body, whatever the request holds, but still its headers.
    HttpRequest plain_get = get(_server->url("/echo"));
    plain_get.headers = {{"Content-Type", "application/json"}};
    plain_get.body = "ignored";
    EXPECT_EQ(run(plain_get).body, "GET|application/json|");
}

TEST_F(HttpTest, AnErrorStatusStillCompletes) {
    HttpResult r = run(get(_server->url("/missing")));
    // COMPLETED says that a whole HTTP reply arrived, not that the server agreed. Callers have to
    // look at the status as well, and the error body is kept for them.
    EXPECT_EQ(r.outcome, HttpOutcome::COMPLETED);
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(r.body, "{\"error\":{\"message\":\"NOT_FOUND\"}}");
}

TEST_F(HttpTest, AStalledServerTimesOut) {
    HttpRequest request = get(_server->url("/stall"));
    request.timeout_seconds = 0.5;
    HttpResult r = run(request);
    EXPECT_EQ(r.outcome, HttpOutcome::TIMEOUT);
    // No status line ever arrived, so the status stays 0, which no HTTP reply can carry.
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.body.empty());
}

TEST_F(HttpTest, RepliesOverTheCapAreTooLarge) {
    // The two paths reach the cap differently: one announces its length up front, while the other
    // can be found too large only by counting bytes as they arrive.
    for (const char* path : {"/big", "/big-unsized"}) {
        SCOPED_TRACE(path);
        HttpRequest request = get(_server->url(path));
        request.max_body_bytes = 262144;
        HttpResult r = run(request);
        EXPECT_EQ(r.outcome, HttpOutcome::TOO_LARGE);
        // The status line precedes the body, so 200 is still reported, but the part of the body
        // already received is not handed out.
        EXPECT_EQ(r.status, 200);
        EXPECT_TRUE(r.body.empty());
    }
    // Right at the cap is fine.
    HttpRequest request = get(_server->url("/big"));
    // The cap is inclusive: 300000 bytes against a cap of 300000 completes, with the body intact.
    request.max_body_bytes = 300000;
    HttpResult r = run(request);
    EXPECT_EQ(r.outcome, HttpOutcome::COMPLETED);
    EXPECT_EQ(r.body.size(), 300000u);
}

TEST_F(HttpTest, ARefusedConnectionFails) {
    // A port that was free a moment ago and has no listener now.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in addr is still 0, which asks the system to pick a free one. listen() is never
    // called, and getsockname() below reads back the number chosen.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    socklen_t len = sizeof(addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    HttpResult r = run(get("https://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/"));
    EXPECT_EQ(r.outcome, HttpOutcome::CONNECTION_FAILED);
    EXPECT_EQ(r.status, 0);
}

TEST_F(HttpTest, AnUntrustedCertificateFails) {
    // Built without a certificate path, so it has no reason to accept the test's own certificate.
    // The same URL succeeds in GetCompletesWithStatusAndBody, so trust is the only difference.
    CurlHttpTransport system_trust;
    HttpResult r = run(get(_server->url("/ok")), &system_trust);
    // A failed certificate check is reported like a refused connection, with no outcome of its
    // own.
    EXPECT_EQ(r.outcome, HttpOutcome::CONNECTION_FAILED);
    EXPECT_TRUE(r.body.empty());
}

TEST_F(HttpTest, RequestsThatMustNotStartAreRefused) {
    const std::string port = std::to_string(_server->port());
    // The first four have a wrong or missing scheme or no URL at all. The others would break the
    // request's line format: a line break ends a header line early, and a colon in a name moves
    // the point where name and value divide.
    const HttpRequest refused[] = {
        get("http://127.0.0.1:" + port + "/ok"),
        get("ftp://127.0.0.1:" + port + "/ok"),
        get("127.0.0.1:" + port + "/ok"),
        get(""),
        get(_server->url("/ok\r\nX-Injected: 1")),
        get(_server->url("/ok"), {{"Authorization", "Bearer a\r\nX-Injected: 1"}}),
        get(_server->url("/ok"), {{"Bad\nName", "v"}}),
        get(_server->url("/ok"), {{"Colon:Name", "v"}}),
    };
    for (const HttpRequest& request : refused) {
        SCOPED_TRACE(request.url);
        bool called = false;
        EXPECT_EQ(_transport->start(request, [&](const HttpResult&) { called = true; }), 0u);
        // A refusal is told only by the returned 0. Pumping gives a wrongly queued callback the
        // chance to show itself.
        for (int i = 0; i < 10; ++i) _transport->pump();
        EXPECT_FALSE(called);
    }
    EXPECT_FALSE(_server->last_request().has_value()) << "nothing reached the server";
    // The scheme is not case-sensitive.
    EXPECT_EQ(run(get("HTTPS://127.0.0.1:" + port + "/ok")).status, 200);
}

TEST_F(HttpTest, ACancelledRequestNeverCallsBack) {
    bool called = false;
    HttpRequestId id =
        _transport->start(get(_server->url("/stall")), [&](const HttpResult&) { called = true; });
    ASSERT_NE(id, 0u);
    // At least 40 ms of pumping lets the request get under way, so that cancel() meets a running
    // transfer and not just a queued one.
    for (int i = 0; i < 20; ++i) {
        _transport->pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    _transport->cancel(id);
    // The request stops counting at once, before any further pump().
    EXPECT_EQ(_transport->active(), 0u);
    for (int i = 0; i < 20; ++i) _transport->pump();
    EXPECT_FALSE(called);
}

TEST_F(HttpTest, ACallbackMayStartTheNextRequest) {
    std::vector<int> statuses;
    // Declared outside the first callback because it is used later, when that callback has already
    // returned.
    std::function<void(const HttpResult&)> second = [&](const HttpResult& r) {
        statuses.push_back(r.status);
    };
    _transport->start(get(_server->url("/missing")), [&](const HttpResult& r) {
        statuses.push_back(r.status);
        // This runs inside pump(), so the transport has to accept a new request while it is still
        // delivering results.
        EXPECT_NE(_transport->start(get(_server->url("/ok")), second), 0u);
    });
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (statuses.size() < 2 && std::chrono::steady_clock::now() < until) {
        _transport->pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(statuses, (std::vector<int>{404, 200}));
}

TEST(FakeHttp, AnswersInOrderFromThePumpAndKeepsTheRules) {
    FakeHttpTransport fake;
    fake.queue_reply(200, "{\"a\":1}");
    fake.queue_reply(HttpResult{HttpOutcome::TIMEOUT, 0, ""});
    std::vector<std::string> heard;
    // An empty body leaves a trailing space, hence the expected text "timeout 0 ".
    auto record = [&](const HttpResult& r) {
        heard.push_back(std::string(http_outcome_name(r.outcome)) + " " + std::to_string(r.status) +
                        " " + r.body);
    };
    // The fake refuses plain HTTP as the real transport does. The refused request uses up no
    // queued reply and is absent from requests().
    EXPECT_EQ(fake.start(get("http://example.org/"), record), 0u);
    HttpRequest post = make_request(HttpMethod::POST, "https://example.org/commit");
    post.body = "{}";
    EXPECT_NE(fake.start(post, record), 0u);
    HttpRequestId cancelled = fake.start(get("https://example.org/cancelled"), record);
    fake.start(get("https://example.org/b"), [&](const HttpResult& r) {
        record(r);
        fake.start(get("https://example.org/c"), record);
    });
    // Cancelling before the pump leaves the queued replies to the others: the POST gets the 200
    // and /b gets the timeout.
    fake.cancel(cancelled);
    EXPECT_TRUE(heard.empty());
    fake.pump();
    EXPECT_EQ(heard, (std::vector<std::string>{"completed 200 {\"a\":1}", "timeout 0 "}));
    // /c was started from a callback during the first pump, so it is answered only by this one.
    // Both queued replies are spent by then, which yields a connection failure.
    fake.pump();
    EXPECT_EQ(heard.back(), "connection failed 0 ");
    // The four are the POST, the cancelled GET, /b and /c, in the order they were started. A
    // cancelled request stays on record.
    ASSERT_EQ(fake.requests().size(), 4u);
    EXPECT_EQ(fake.requests()[0].body, "{}");
    EXPECT_EQ(fake.requests()[3].url, "https://example.org/c");
    EXPECT_EQ(fake.active(), 0u);
}

TEST(PercentEncode, EncodesEverythingButUnreservedCharacters) {
    struct Case {
        std::string text;
        const char* encoded;
    };
    // Encoding works byte by byte, so the two-byte UTF-8 letter becomes two escapes, with
    // upper-case hex digits. The last text needs an explicit length, because a plain literal would
    // end at its zero byte.
    const Case cases[] = {
        {"", ""},           {"AZaz09-._~", "AZaz09-._~"}, {"a b&c=d+e/f", "a%20b%26c%3Dd%2Be%2Ff"},
        {"100%", "100%25"}, {"\xc3\xa9", "%C3%A9"},       {std::string("\0\n", 2), "%00%0A"},
    };
    for (const Case& c : cases) EXPECT_EQ(percent_encode(c.text), c.encoded);
}

}  // namespace
}  // namespace vellomar::platform
