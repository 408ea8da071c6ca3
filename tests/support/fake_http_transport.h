// A transport for tests of code above HTTP: it records every request that starts and answers
// them in order from queued results, each from the next pump(). A request with no queued answer
// fails as CONNECTION_FAILED. The same start() rules as the real transport apply.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/http.h"

namespace vellomar::platform {

class FakeHttpTransport : public HttpTransport {
  public:
    void queue_reply(HttpResult result) { _replies.push_back(std::move(result)); }
    void queue_reply(int status, std::string body) {
        queue_reply(HttpResult{HttpOutcome::COMPLETED, status, std::move(body)});
    }
    // Every request that started, in order.
    const std::vector<HttpRequest>& requests() const { return _requests; }

    HttpRequestId start(HttpRequest request, HttpCallback on_done) override {
        if (!http_request_allowed(request)) return 0;
        _requests.push_back(std::move(request));
        _pending.push_back({_next_id, std::move(on_done)});
        return _next_id++;
    }
    void cancel(HttpRequestId id) override {
        std::erase_if(_pending, [&](const Pending& p) { return p.id == id; });
    }
    void pump() override {
        // Only what was pending when the pump began; a callback's new request waits for the next.
        std::vector<Pending> due = std::move(_pending);
        _pending.clear();
        for (Pending& p : due) {
            HttpResult result;
            if (!_replies.empty()) {
                result = std::move(_replies.front());
                _replies.erase(_replies.begin());
            }
            if (p.on_done) p.on_done(result);
        }
    }
    size_t active() const override { return _pending.size(); }

  private:
    struct Pending {
        HttpRequestId id;
        HttpCallback on_done;
    };
    std::vector<HttpResult> _replies;
    std::vector<HttpRequest> _requests;
    std::vector<Pending> _pending;
    HttpRequestId _next_id = 1;
};

}  // namespace vellomar::platform
