// How the friends service's requests travel: an interface that answers each request with a
// FriendsReply later, and the real one over HTTPS.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontends/adventure/adventure_friends_protocol.h"
#include "platform/http.h"

namespace vellomar {

using FriendsReplyCallback = std::function<void(const FriendsReply&)>;

class FriendsTransport {
  public:
    virtual ~FriendsTransport() = default;
    // The reply always arrives later, from pump(), never during this call, and exactly once
    // unless cancel_all() comes first.
    virtual void request(FriendsMethod method, const std::string& url,
                         const FriendsHeaders& headers, const std::string& payload,
                         FriendsReplyCallback on_reply) = 0;
    virtual void pump() = 0;
    // Drops every outstanding request; their callbacks never run.
    virtual void cancel_all() = 0;
    virtual size_t outstanding() const = 0;
};

// Over a platform HTTP transport: HTTPS only, a whole-request time limit, a reply-size cap, and a
// request that cannot start (a plain http:// address, a header with a line break) answered as
// "ok" false, status 0, without data. Nothing here logs an address, a header or a body.
class HttpFriendsTransport : public FriendsTransport {
  public:
    explicit HttpFriendsTransport(std::unique_ptr<platform::HttpTransport> http,
                                  double request_seconds = FriendsSettings::REQUEST_SECONDS);
    ~HttpFriendsTransport() override;

    void request(FriendsMethod method, const std::string& url, const FriendsHeaders& headers,
                 const std::string& payload, FriendsReplyCallback on_reply) override;
    void pump() override;
    void cancel_all() override;
    size_t outstanding() const override { return _active.size() + _refused.size(); }

    platform::HttpTransport& http() { return *_http; }

  private:
    std::unique_ptr<platform::HttpTransport> _http;
    double _request_seconds;
    std::vector<platform::HttpRequestId> _active;
    std::vector<FriendsReplyCallback> _refused;
};

// The transport the service uses on a device: libcurl with the system's certificates.
std::unique_ptr<FriendsTransport> make_https_friends_transport(const FriendsSettings& settings);

}  // namespace vellomar
