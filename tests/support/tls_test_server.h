// A TLS server on 127.0.0.1 for tests of HTTPS clients, with a self-signed certificate made at run
// time (the private key never leaves memory) and a handler that decides each answer.
#pragma once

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
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vellomar::test_support {

// A self-signed certificate for 127.0.0.1 and localhost, written as PEM into folder (for the
// client's trust), and a server context that uses it.
struct TestCertificate {
    explicit TestCertificate(const std::filesystem::path& folder) {
        key = EVP_EC_gen("P-256");
        cert = X509_new();
        // X.509 counts versions from zero, so 2 means version 3, the one that may carry the
        // extensions added below.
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
        // The address has to be in the subject alternative name because clients match an IP host
        // against that extension, and url() connects to 127.0.0.1. CA:TRUE lets a client take the
        // certificate as its own trust root. X509_add_ext stores a copy, so the extension is freed
        // here.
        for (auto [nid, value] : {std::pair{NID_basic_constraints, "critical,CA:TRUE"},
                                  std::pair{NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"}}) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
            X509_add_ext(cert, ext, -1);
            X509_EXTENSION_free(ext);
        }
        // Signing comes last because the signature covers the fields and extensions set above; a
        // change after it would make verification fail.
        X509_sign(cert, key, EVP_sha256());

        // The process id keeps test processes that share a folder from overwriting each other's
        // file. Two certificates in one process need different folders, since they would share
        // this path and the first one destroyed would remove it.
        path = folder / (std::to_string(::getpid()) + "-cert.pem");
        std::filesystem::create_directories(path.parent_path());
        FILE* f = std::fopen(path.c_str(), "w");
        PEM_write_X509(f, cert);
        std::fclose(f);

        server = SSL_CTX_new(TLS_server_method());
        // The context takes its own references to cert and key, which is why the destructor still
        // frees both.
        SSL_CTX_use_certificate(server, cert);
        SSL_CTX_use_PrivateKey(server, key);
    }
    ~TestCertificate() {
        SSL_CTX_free(server);
        X509_free(cert);
        EVP_PKEY_free(key);
        std::filesystem::remove(path);
    }
    TestCertificate(const TestCertificate&) = delete;
    TestCertificate& operator=(const TestCertificate&) = delete;

    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    SSL_CTX* server = nullptr;
    std::filesystem::path path;
};

struct SeenRequest {
    std::string method;
    std::string path;                            // with its query
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

// What the server does with one request.
struct ServedReply {
    std::string status = "200 OK";
    std::string body;
    // Without a Content-Length the body is ended by closing.
    bool sized = true;
    // Answer nothing for this long (or until the server stops).
    double stall_seconds = 0.0;
    // Announce the whole body but close after half of it.
    bool close_mid_reply = false;
    // Sent as a Location header when not empty (a redirect).
    std::string location = {};
};

using TlsHandler = std::function<ServedReply(const SeenRequest&)>;

// One thread accepts; each connection gets its own thread, serves one request and closes.
class TlsServer {
  public:
    // ctx is kept as a bare pointer, so the TestCertificate it comes from must outlive the server.
    // The accept thread starts last because it reads _listen at once.
    TlsServer(SSL_CTX* ctx, TlsHandler handler) : _ctx(ctx), _handler(std::move(handler)) {
        ::signal(SIGPIPE, SIG_IGN);  // a client that hangs up mid-reply must not kill us
        _listen = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, so tests running side by side do not collide;
        // getsockname below reads the number back for url().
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
        // The accept loop is joined first because it is the only code that appends to
        // _connections; after that the vector can be walked without a lock. The listening socket
        // closes last, when no thread polls it any more.
        _accepting.join();
        for (std::thread& t : _connections) t.join();
        ::close(_listen);
    }
    TlsServer(const TlsServer&) = delete;
    TlsServer& operator=(const TlsServer&) = delete;

    int port() const { return _port; }
    std::string url(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(_port) + path;
    }
    std::optional<SeenRequest> last_request() {
        std::lock_guard lock(_mutex);
        if (_seen.empty()) return std::nullopt;
        return _seen.back();
    }
    // Every request read whole, in order of arrival.
    std::vector<SeenRequest> requests() {
        std::lock_guard lock(_mutex);
        return _seen;
    }

  private:
    void _accept_loop() {
        while (!_stop) {
            pollfd p{_listen, POLLIN, 0};
            // The 50 ms limit is what lets the loop notice _stop: a blocking accept with no client
            // would hold up the destructor's join.
            if (::poll(&p, 1, 50) <= 0) continue;
            int fd = ::accept(_listen, nullptr, nullptr);
            if (fd < 0) continue;
            _connections.emplace_back([this, fd] { _serve(fd); });
        }
    }

    void _serve(int fd) {
        // Each receive gives up after 5 seconds, so a client that connects and goes silent fails
        // the handshake or the read instead of keeping this thread, and the destructor that joins
        // it, waiting for good.
        timeval tv{5, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
        SSL* ssl = SSL_new(_ctx);
        SSL_set_fd(ssl, fd);
        if (SSL_accept(ssl) == 1) {
            if (std::optional<SeenRequest> request = _read_request(ssl)) {
                ServedReply reply;
                {
                    // The request is noted before the reply goes out, so a test that holds its
                    // reply will find it in requests(). The handler runs under the same lock, one
                    // call at a time; one that calls requests() or last_request() would deadlock,
                    // as this mutex is not recursive.
                    std::lock_guard lock(_mutex);
                    _seen.push_back(*request);
                    reply = _handler(*request);
                }
                _answer(ssl, reply);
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
        // A read may end anywhere, so the blank line is searched for in all the data so far; bytes
        // past it are the start of the body.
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
        // For "GET /a?x=1 HTTP/1.1" the first space is at 3, so path_start is 4, the next space is
        // at 10 and the path is the 6 characters "/a?x=1".
        size_t path_start = first.find(' ') + 1;
        r.path = first.substr(path_start, first.find(' ', path_start) - path_start);
        size_t pos = line_end == std::string::npos ? head.size() : line_end + 2;
        while (pos < head.size()) {
            size_t end = head.find("\r\n", pos);
            if (end == std::string::npos) end = head.size();
            std::string line = head.substr(pos, end - pos);
            size_t colon = line.find(':');
            std::string name = line.substr(0, colon);
            // Header names ignore case in HTTP, so lowering them lets the content-length lookup
            // below work for any spelling. A name sent twice keeps its last value.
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

    void _answer(SSL* ssl, const ServedReply& reply) {
        if (reply.stall_seconds > 0.0) {
            auto until = std::chrono::steady_clock::now() +
                         std::chrono::duration<double>(reply.stall_seconds);
            // Short sleeps let a stopping server cut a long stall off. Even when the stall runs
            // its full time, status and body are not sent; the connection just closes.
            while (!_stop && std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            return;
        }
        std::string text = "HTTP/1.1 " + reply.status + "\r\nConnection: close\r\n";
        if (reply.sized) text += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
        if (!reply.location.empty()) text += "Location: " + reply.location + "\r\n";
        text += "\r\n";
        // The Content-Length above counts the full body, so with 5 bytes the client is promised 5
        // and gets 2 before the close.
        text += reply.close_mid_reply ? reply.body.substr(0, reply.body.size() / 2) : reply.body;
        for (size_t done = 0; done < text.size();) {
            int n = SSL_write(ssl, text.data() + done,
                              static_cast<int>(std::min<size_t>(16384, text.size() - done)));
            if (n <= 0) return;
            done += static_cast<size_t>(n);
        }
    }

    SSL_CTX* _ctx;
    TlsHandler _handler;
    int _listen = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::thread _accepting;
    std::vector<std::thread> _connections;
    std::mutex _mutex;
    std::vector<SeenRequest> _seen;
};

}  // namespace vellomar::test_support
