// Asynchronous HTTPS requests on libcurl's multi interface, pumped from the frame loop, behind a
// transport interface that tests replace with a fake; and percent-encoding for form bodies.
//
// No threads: start() only queues the transfer; pump() moves every transfer on without blocking
// and runs the callbacks of those that ended. A transport registered with
// SceneTree::register_http_transport is pumped once per frame by the frame step; an unregistered
// one only when its owner (or a test) calls pump(). Nothing here logs a URL, a
// header or a body.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vellomar::platform {

enum class HttpMethod { GET, POST };

struct HttpRequest {
    HttpMethod method = HttpMethod::GET;
    // Only https:// addresses start.
    std::string url;
    // Name and value of each header; a name or value holding a line break refuses the request.
    std::vector<std::pair<std::string, std::string>> headers;
    // Sent with POST; GET sends no body.
    std::string body;
    // For the whole request, from connecting to the last byte.
    double timeout_seconds = 30.0;
    // A reply body above this ends the transfer as TOO_LARGE.
    size_t max_body_bytes = 1024 * 1024;
};

enum class HttpOutcome {
    COMPLETED,          // a reply arrived whole (any HTTP status)
    TIMEOUT,            // the whole-request time ran out
    TOO_LARGE,          // the body passed max_body_bytes
    CONNECTION_FAILED,  // no connection, refused, TLS or certificate failure, broken transfer
};
const char* http_outcome_name(HttpOutcome outcome);

struct HttpResult {
    HttpOutcome outcome = HttpOutcome::CONNECTION_FAILED;
    // The reply's HTTP status whenever one arrived (also after TOO_LARGE), else 0.
    int status = 0;
    // The whole body for COMPLETED, else empty.
    std::string body;
};

using HttpCallback = std::function<void(const HttpResult&)>;
using HttpRequestId = uint64_t;

class HttpTransport {
  public:
    virtual ~HttpTransport() = default;
    // 0 when the request cannot start (not https, a bad header, no client); the callback is then
    // never called. Otherwise the callback runs exactly once, from a later pump(), unless the
    // request is cancelled first.
    virtual HttpRequestId start(HttpRequest request, HttpCallback on_done) = 0;
    virtual void cancel(HttpRequestId id) = 0;
    // Called once a frame by the scene tree it is registered with, or by hand.
    virtual void pump() = 0;
    virtual size_t active() const = 0;
};

// The same rules for every transport: an https:// address and headers without line breaks.
bool http_request_allowed(const HttpRequest& request);

// libcurl with certificate and host-name checks always on.
class CurlHttpTransport : public HttpTransport {
  public:
    struct Options {
        // A PEM file of certificates to trust instead of the system's store; tests point it at
        // their own self-signed certificate. Empty: the system's store.
        std::string ca_file;
    };

    CurlHttpTransport();
    explicit CurlHttpTransport(Options options);
    ~CurlHttpTransport() override;
    CurlHttpTransport(const CurlHttpTransport&) = delete;
    CurlHttpTransport& operator=(const CurlHttpTransport&) = delete;

    HttpRequestId start(HttpRequest request, HttpCallback on_done) override;
    void cancel(HttpRequestId id) override;
    void pump() override;
    size_t active() const override;

  private:
    struct Transfer;
    Options _options;
    void* _multi = nullptr;
    HttpRequestId _next_id = 1;
    std::vector<std::unique_ptr<Transfer>> _transfers;
};

// RFC 3986 percent-encoding of a URI component: every byte but A-Z a-z 0-9 - . _ ~ becomes %XX
// (upper-case hex), so "a b&c" gives "a%20b%26c".
std::string percent_encode(std::string_view text);

}  // namespace vellomar::platform
