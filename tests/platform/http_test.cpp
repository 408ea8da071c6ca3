// HTTP over libcurl against a TLS server this test runs on 127.0.0.1 with a certificate it makes
// at run time (the private key never leaves memory): success, statuses, timeout, the size cap,
// refused and untrusted connections, plain HTTP refused; and percent-encoding.
#include "platform/http.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace vellomar::platform {
namespace {

namespace fs = std::filesystem;

// A self-signed certificate for 127.0.0.1 and localhost, and a server context that uses it.
struct TestCertificate {
    TestCertificate() {
        key = EVP_EC_gen("P-256");
        cert = X509_new();
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        X509_set_issuer_name(cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        for (auto [nid, value] : {std::pair{NID_basic_constraints, "critical,CA:TRUE"},
                                  std::pair{NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"}}) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
            X509_add_ext(cert, ext, -1);
            X509_EXTENSION_free(ext);
        }
        X509_sign(cert, key, EVP_sha256());

        path = fs::path(VELLOMAR_BINARY_DIR) / "test_output" / "http" /
               (std::to_string(::getpid()) + "-cert.pem");
        fs::create_directories(path.parent_path());
        FILE* f = std::fopen(path.c_str(), "w");
        PEM_write_X509(f, cert);
        std::fclose(f);

        server = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(server, cert);
        SSL_CTX_use_PrivateKey(server, key);
    }
    ~TestCertificate() {
        SSL_CTX_free(server);
        X509_free(cert);
        EVP_PKEY_free(key);
        fs::remove(path);
    }
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    SSL_CTX* server = nullptr;
    fs::path path;
};

struct SeenRequest {
    std::string method;
    std::string path;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

// Answers by path: /ok, /echo, /missing, /stall (never answers), /big (a sized body over the
// cap), /big-unsized (the same without a length, ended by closing).
class TlsServer {
  public:
    explicit TlsServer(SSL_CTX* ctx) : _ctx(ctx) {
        ::signal(SIGPIPE, SIG_IGN);  // a client that hangs up mid-reply must not kill us
        _listen = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (::bind(_listen, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
            ::listen(_listen, 16) != 0) {
            ADD_FAILURE() << "cannot listen on 127.0.0.1";
        }
        socklen_t len = sizeof(addr);
        ::getsockname(_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        _port = ntohs(addr.sin_port);
        _accepting = std::thread([this] { _accept_loop(); });
    }
    ~TlsServer() {
        _stop = true;
        _accepting.join();
        for (std::thread& t : _connections) t.join();
        ::close(_listen);
    }
    int port() const { return _port; }
    std::string url(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(_port) + path;
    }
    std::optional<SeenRequest> last_request() {
        std::lock_guard lock(_mutex);
        return _last;
    }

  private:
    void _accept_loop() {
        while (!_stop) {
            pollfd p{_listen, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            int fd = ::accept(_listen, nullptr, nullptr);
            if (fd < 0) continue;
            _connections.emplace_back([this, fd] { _serve(fd); });
        }
    }

    void _serve(int fd) {
        timeval tv{5, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
        SSL* ssl = SSL_new(_ctx);
        SSL_set_fd(ssl, fd);
        if (SSL_accept(ssl) == 1) {
            if (std::optional<SeenRequest> request = _read_request(ssl)) {
                {
                    std::lock_guard lock(_mutex);
                    _last = request;
                }
                _answer(ssl, *request);
            }
            SSL_shutdown(ssl);
        }
        SSL_free(ssl);
        ::close(fd);
    }

    static std::optional<SeenRequest> _read_request(SSL* ssl) {
        std::string data;
        char buffer[4096];
        size_t head_end = std::string::npos;
        while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
            int n = SSL_read(ssl, buffer, sizeof(buffer));
            if (n <= 0) return std::nullopt;
            data.append(buffer, static_cast<size_t>(n));
        }
        SeenRequest r;
        std::string head = data.substr(0, head_end);
        size_t line_end = head.find("\r\n");
        std::string first = head.substr(0, line_end);
        r.method = first.substr(0, first.find(' '));
        size_t path_start = first.find(' ') + 1;
        r.path = first.substr(path_start, first.find(' ', path_start) - path_start);
        size_t pos = line_end == std::string::npos ? head.size() : line_end + 2;
        while (pos < head.size()) {
            size_t end = head.find("\r\n", pos);
            if (end == std::string::npos) end = head.size();
            std::string line = head.substr(pos, end - pos);
            size_t colon = line.find(':');
            std::string name = line.substr(0, colon);
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            std::string value = colon == std::string::npos ? "" : line.substr(colon + 1);
            while (!value.empty() && value.front() == ' ') value.erase(0, 1);
            r.headers[name] = value;
            pos = end + 2;
        }
        r.body = data.substr(head_end + 4);
        size_t length =
            r.headers.count("content-length") ? std::stoul(r.headers["content-length"]) : 0;
        while (r.body.size() < length) {
            int n = SSL_read(ssl, buffer, sizeof(buffer));
            if (n <= 0) return std::nullopt;
            r.body.append(buffer, static_cast<size_t>(n));
        }
        return r;
    }

    void _answer(SSL* ssl, const SeenRequest& r) {
        auto reply = [&](const std::string& status, const std::string& body, bool sized = true) {
            std::string text = "HTTP/1.1 " + status + "\r\nConnection: close\r\n";
            if (sized) text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
            text += "\r\n" + body;
            for (size_t done = 0; done < text.size();) {
                int n = SSL_write(ssl, text.data() + done,
                                  static_cast<int>(std::min<size_t>(16384, text.size() - done)));
                if (n <= 0) return;
                done += static_cast<size_t>(n);
            }
        };
        if (r.path == "/ok") {
            reply("200 OK", "{\"ok\":true}");
        } else if (r.path == "/echo") {
            std::string type = r.headers.count("content-type") ? r.headers.at("content-type") : "";
            reply("200 OK", r.method + "|" + type + "|" + r.body);
        } else if (r.path == "/missing") {
            reply("404 Not Found", "{\"error\":{\"message\":\"NOT_FOUND\"}}");
        } else if (r.path == "/stall") {
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!_stop && std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        } else if (r.path == "/big") {
            reply("200 OK", std::string(300000, 'x'));
        } else if (r.path == "/big-unsized") {
            reply("200 OK", std::string(300000, 'x'), false);
        } else {
            reply("400 Bad Request", "");
        }
    }

    SSL_CTX* _ctx;
    int _listen = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::thread _accepting;
    std::vector<std::thread> _connections;
    std::mutex _mutex;
    std::optional<SeenRequest> _last;
};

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

class HttpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A proxy from the environment must not carry our loopback traffic away.
        setenv("NO_PROXY", "127.0.0.1,localhost", 1);
        setenv("no_proxy", "127.0.0.1,localhost", 1);
        _certificate = std::make_unique<TestCertificate>();
        _server = std::make_unique<TlsServer>(_certificate->server);
        _transport = std::make_unique<CurlHttpTransport>(
            CurlHttpTransport::Options{_certificate->path.string()});
    }
    void TearDown() override {
        _transport.reset();
        _server.reset();
        _certificate.reset();
    }

    // Pumps as the frame loop does until the callback has run.
    HttpResult run(HttpRequest request, HttpTransport* transport = nullptr) {
        if (!transport) transport = _transport.get();
        std::optional<HttpResult> got;
        int calls = 0;
        HttpRequestId id = transport->start(std::move(request), [&](const HttpResult& r) {
            got = r;
            ++calls;
        });
        EXPECT_NE(id, 0u);
        EXPECT_FALSE(got) << "callbacks run only from pump()";
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!got && std::chrono::steady_clock::now() < until) {
            transport->pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        for (int i = 0; i < 5; ++i) transport->pump();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(transport->active(), 0u);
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
    request.body = "grant_type=refresh_token&refresh_token=a%2Bb";
    HttpResult r = run(request);
    EXPECT_EQ(r.outcome, HttpOutcome::COMPLETED);
    EXPECT_EQ(r.body, "POST|application/x-www-form-urlencoded|" + request.body);
    std::optional<SeenRequest> seen = _server->last_request();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->headers["authorization"], "Bearer abc");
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
    EXPECT_EQ(r.outcome, HttpOutcome::COMPLETED);
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(r.body, "{\"error\":{\"message\":\"NOT_FOUND\"}}");
}

TEST_F(HttpTest, AStalledServerTimesOut) {
    HttpRequest request = get(_server->url("/stall"));
    request.timeout_seconds = 0.5;
    HttpResult r = run(request);
    EXPECT_EQ(r.outcome, HttpOutcome::TIMEOUT);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.body.empty());
}

TEST_F(HttpTest, RepliesOverTheCapAreTooLarge) {
    for (const char* path : {"/big", "/big-unsized"}) {
        SCOPED_TRACE(path);
        HttpRequest request = get(_server->url(path));
        request.max_body_bytes = 262144;
        HttpResult r = run(request);
        EXPECT_EQ(r.outcome, HttpOutcome::TOO_LARGE);
        EXPECT_EQ(r.status, 200);
        EXPECT_TRUE(r.body.empty());
    }
    // Right at the cap is fine.
    HttpRequest request = get(_server->url("/big"));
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
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    socklen_t len = sizeof(addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    HttpResult r = run(get("https://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/"));
    EXPECT_EQ(r.outcome, HttpOutcome::CONNECTION_FAILED);
    EXPECT_EQ(r.status, 0);
}

TEST_F(HttpTest, AnUntrustedCertificateFails) {
    CurlHttpTransport system_trust;
    HttpResult r = run(get(_server->url("/ok")), &system_trust);
    EXPECT_EQ(r.outcome, HttpOutcome::CONNECTION_FAILED);
    EXPECT_TRUE(r.body.empty());
}

TEST_F(HttpTest, RequestsThatMustNotStartAreRefused) {
    const std::string port = std::to_string(_server->port());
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
    for (int i = 0; i < 20; ++i) {
        _transport->pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    _transport->cancel(id);
    EXPECT_EQ(_transport->active(), 0u);
    for (int i = 0; i < 20; ++i) _transport->pump();
    EXPECT_FALSE(called);
}

TEST_F(HttpTest, ACallbackMayStartTheNextRequest) {
    std::vector<int> statuses;
    std::function<void(const HttpResult&)> second = [&](const HttpResult& r) {
        statuses.push_back(r.status);
    };
    _transport->start(get(_server->url("/missing")), [&](const HttpResult& r) {
        statuses.push_back(r.status);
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
    auto record = [&](const HttpResult& r) {
        heard.push_back(std::string(http_outcome_name(r.outcome)) + " " + std::to_string(r.status) +
                        " " + r.body);
    };
    EXPECT_EQ(fake.start(get("http://example.org/"), record), 0u);
    HttpRequest post = make_request(HttpMethod::POST, "https://example.org/commit");
    post.body = "{}";
    EXPECT_NE(fake.start(post, record), 0u);
    HttpRequestId cancelled = fake.start(get("https://example.org/cancelled"), record);
    fake.start(get("https://example.org/b"), [&](const HttpResult& r) {
        record(r);
        fake.start(get("https://example.org/c"), record);
    });
    fake.cancel(cancelled);
    EXPECT_TRUE(heard.empty());
    fake.pump();
    EXPECT_EQ(heard, (std::vector<std::string>{"completed 200 {\"a\":1}", "timeout 0 "}));
    fake.pump();
    EXPECT_EQ(heard.back(), "connection failed 0 ");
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
    const Case cases[] = {
        {"", ""},           {"AZaz09-._~", "AZaz09-._~"}, {"a b&c=d+e/f", "a%20b%26c%3Dd%2Be%2Ff"},
        {"100%", "100%25"}, {"\xc3\xa9", "%C3%A9"},       {std::string("\0\n", 2), "%00%0A"},
    };
    for (const Case& c : cases) EXPECT_EQ(percent_encode(c.text), c.encoded);
}

}  // namespace
}  // namespace vellomar::platform
