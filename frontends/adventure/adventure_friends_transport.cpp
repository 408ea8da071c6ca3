// The friends service's requests over HTTPS, reduced to FriendsReply values.
#include "frontends/adventure/adventure_friends_transport.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace vellomar {

HttpFriendsTransport::HttpFriendsTransport(std::unique_ptr<platform::HttpTransport> http,
                                           double request_seconds)
    : _http(std::move(http)),
      _request_seconds(request_seconds > 0.0
                           ? std::min(request_seconds, FriendsSettings::REQUEST_SECONDS)
                           : FriendsSettings::REQUEST_SECONDS) {}

HttpFriendsTransport::~HttpFriendsTransport() {
    cancel_all();
}

void HttpFriendsTransport::request(FriendsMethod method, const std::string& url,
                                   const FriendsHeaders& headers, const std::string& payload,
                                   FriendsReplyCallback on_reply) {
    platform::HttpRequest request;
    request.method =
        method == FriendsMethod::POST ? platform::HttpMethod::POST : platform::HttpMethod::GET;
    request.url = url;
    request.headers = headers;
    if (method == FriendsMethod::POST) request.body = payload;
    request.timeout_seconds = _request_seconds;
    request.max_body_bytes = FriendsSettings::MAX_REPLY_BYTES;
    // The platform refuses plain http:// and headers with line breaks; checked here as well so a
    // substitute HTTP layer cannot let either through.
    if (!platform::http_request_allowed(request)) {
        _refused.push_back(std::move(on_reply));
        return;
    }
    // The callback learns its id once start() has returned, so it can leave the active list.
    auto own_id = std::make_shared<platform::HttpRequestId>(0);
    const platform::HttpRequestId id = _http->start(
        std::move(request), [this, own_id, on_reply](const platform::HttpResult& result) {
            std::erase(_active, *own_id);
            const bool completed = result.outcome == platform::HttpOutcome::COMPLETED;
            // A reply that was cut short carries no data, whatever arrived of it.
            FriendsReply reply = friends_protocol::reduce_reply(completed, result.status,
                                                                completed ? result.body : "");
            if (on_reply) on_reply(reply);
        });
    if (id == 0) {
        _refused.push_back(std::move(on_reply));
        return;
    }
    *own_id = id;
    _active.push_back(id);
}

void HttpFriendsTransport::pump() {
    _http->pump();
    // Replies of requests that never started, each answered once, after the call that made it.
    std::vector<FriendsReplyCallback> refused;
    refused.swap(_refused);
    for (FriendsReplyCallback& callback : refused) {
        if (callback) callback(FriendsReply{});
    }
}

void HttpFriendsTransport::cancel_all() {
    for (platform::HttpRequestId id : _active) _http->cancel(id);
    _active.clear();
    _refused.clear();
}

std::unique_ptr<FriendsTransport> make_https_friends_transport(const FriendsSettings& settings) {
    return std::make_unique<HttpFriendsTransport>(std::make_unique<platform::CurlHttpTransport>(),
                                                  settings.request_seconds);
}

}  // namespace vellomar
