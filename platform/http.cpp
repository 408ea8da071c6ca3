// HTTPS requests over libcurl's multi interface, and percent-encoding.
#include "platform/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace vellomar::platform {

namespace {

bool starts_with_https(std::string_view url) {
    constexpr std::string_view SCHEME = "https://";
    if (url.size() < SCHEME.size()) return false;
    for (size_t i = 0; i < SCHEME.size(); ++i) {
        char c = url[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != SCHEME[i]) return false;
    }
    return true;
}

// A zero byte counts as a break too, because curl receives these strings through c_str() and would
// stop reading at it, sending something shorter than what was checked.
bool has_line_break(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos ||
           text.find('\0') != std::string_view::npos;
}

// curl_global_init has to come before other curl calls and is wanted once per process, so all
// transports share this flag.
void init_curl_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

const char* http_outcome_name(HttpOutcome outcome) {
    switch (outcome) {
        case HttpOutcome::COMPLETED:
            return "completed";
        case HttpOutcome::TIMEOUT:
            return "timeout";
        case HttpOutcome::TOO_LARGE:
            return "too large";
        case HttpOutcome::CONNECTION_FAILED:
            return "connection failed";
    }
    // Reached only by a value outside the enum, since each enumerator returns above.
    return "?";
}

bool http_request_allowed(const HttpRequest& request) {
    if (!starts_with_https(request.url) || has_line_break(request.url)) return false;
    for (const auto& [name, value] : request.headers) {
        // A break in a header would let a value (an id token from a server reply, say) add
        // headers of its own.
        if (name.empty() || has_line_break(name) || has_line_break(value)) return false;
        // A colon would end the name early: the name "X: a" with the value "b" would go out as
        // header X holding "a: b".
        if (name.find(':') != std::string::npos) return false;
    }
    return true;
}

// One request in flight. It lives on the heap behind a unique_ptr because curl keeps raw pointers
// into it (the write target, the POST body, the header list), and those must stay put when
// _transfers grows or shifts.
struct CurlHttpTransport::Transfer {
    HttpRequestId id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    HttpRequest request;
    HttpCallback on_done;
    std::string body;
    bool too_large = false;

    // The easy handle goes first because it still refers to the header list. A handle that was
    // added to the multi handle must have been removed from it before this runs.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }

    static size_t write(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t n = size * count;
        // A body of exactly max_body_bytes is accepted. With a limit of 10 and 8 bytes held, a
        // chunk of 2 fits, and a chunk of 3 makes 11 and ends the transfer.
        if (t->body.size() + n > t->request.max_body_bytes) {
            // curl reports the abort as a plain write error, so this flag is what lets pump() tell
            // TOO_LARGE from a broken connection.
            t->too_large = true;
            return 0;  // curl ends the transfer with a write error
        }
        t->body.append(data, n);
        return n;
    }
};

CurlHttpTransport::CurlHttpTransport() : CurlHttpTransport(Options{}) {}

CurlHttpTransport::CurlHttpTransport(Options options) : _options(std::move(options)) {
    init_curl_once();
    _multi = curl_multi_init();
}

CurlHttpTransport::~CurlHttpTransport() {
    // Each easy handle leaves the multi handle before clear() frees it, and the multi handle is
    // closed last. Callbacks of requests still pending are dropped without being run.
    for (auto& t : _transfers) curl_multi_remove_handle(static_cast<CURLM*>(_multi), t->easy);
    _transfers.clear();
    if (_multi) curl_multi_cleanup(static_cast<CURLM*>(_multi));
}

HttpRequestId CurlHttpTransport::start(HttpRequest request, HttpCallback on_done) {
    // _multi is null when curl_multi_init failed; every start is then refused with 0.
    if (!_multi || !http_request_allowed(request)) return 0;
    auto t = std::make_unique<Transfer>();
    t->easy = curl_easy_init();
    if (!t->easy) return 0;
    // The request moves into the Transfer before any option is set, so the pointers given to curl
    // below refer to the copy that lives as long as the handle.
    t->request = std::move(request);
    t->on_done = std::move(on_done);
    CURL* e = t->easy;
    const HttpRequest& r = t->request;

    // NaN and infinity fall back to 30 seconds. Zero and negative values become 1 ms, because curl
    // reads a timeout of 0 as no limit. The upper cap of 86400000 ms is one day, which fits a
    // 32-bit long.
    double seconds = std::isfinite(r.timeout_seconds) ? std::max(0.001, r.timeout_seconds) : 30.0;
    auto timeout_ms = static_cast<long>(std::min(seconds * 1000.0, 86400000.0));
    bool ok = curl_easy_setopt(e, CURLOPT_URL, r.url.c_str()) == CURLE_OK;
    // Refused by curl too, in case a redirect or a scheme trick slips past our own check.
    ok = ok && curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https") == CURLE_OK;
    // Redirects are handed back, not followed: a 302 reply ends as COMPLETED with status 302.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps curl from using signals for its timeouts, which would affect the whole process.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!_options.ca_file.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, _options.ca_file.c_str());
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeout_ms);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeout_ms);
    // This stops a reply whose announced length is already over the limit; Transfer::write counts
    // the bytes of replies that announce none.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.max_body_bytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::write);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    if (r.method == HttpMethod::POST) {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // The explicit size lets the body hold zero bytes, which curl would otherwise take as its
        // end. curl does not copy POSTFIELDS, so r.body must stay unchanged until the transfer is
        // over.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.c_str());
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    // An empty "Expect:" keeps curl from waiting for a 100-continue on larger bodies.
    t->headers = curl_slist_append(t->headers, "Expect:");
    for (const auto& [name, value] : r.headers) {
        // "Name;" is curl's way to send a header with an empty value.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        // On failure curl_slist_append returns null and leaves the old list alone, so t->headers
        // is replaced only on success and the Transfer can still free it.
        curl_slist* grown = curl_slist_append(t->headers, line.c_str());
        if (!grown) return 0;
        t->headers = grown;
    }
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    // Leaving here, as at the other early returns, destroys the Transfer with its handle and
    // header list, and the callback is never run.
    if (!ok) return 0;

    if (curl_multi_add_handle(static_cast<CURLM*>(_multi), e) != CURLM_OK) return 0;
    // Ids are taken only once curl has accepted the handle, and they count from 1, so 0 stays free
    // to mean "not started".
    t->id = _next_id++;
    HttpRequestId id = t->id;
    _transfers.push_back(std::move(t));
    return id;
}

void CurlHttpTransport::cancel(HttpRequestId id) {
    auto it = std::find_if(_transfers.begin(), _transfers.end(),
                           [&](const auto& t) { return t->id == id; });
    // An unknown id, 0 or a request that has already finished is ignored.
    if (it == _transfers.end()) return;
    curl_multi_remove_handle(static_cast<CURLM*>(_multi), (*it)->easy);
    _transfers.erase(it);
}

void CurlHttpTransport::pump() {
    if (!_multi || _transfers.empty()) return;
    auto* multi = static_cast<CURLM*>(_multi);
    int running = 0;
    curl_multi_perform(multi, &running);

    std::vector<std::pair<HttpCallback, HttpResult>> finished;
    int left = 0;
    // Finished transfers are only collected in this loop. Running a callback here could change
    // _transfers while it is being searched and erased from.
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        // Both fields are copied out now, because the message does not outlive
        // curl_multi_remove_handle below.
        CURL* easy = msg->easy_handle;
        CURLcode code = msg->data.result;
        auto it = std::find_if(_transfers.begin(), _transfers.end(),
                               [&](const auto& t) { return t->easy == easy; });
        if (it == _transfers.end()) continue;
        Transfer& t = **it;

        HttpResult result;
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        result.status = static_cast<int>(status);
        // Checked before the curl code, since a transfer stopped by Transfer::write carries a
        // write error and would otherwise end as CONNECTION_FAILED.
        if (t.too_large || code == CURLE_FILESIZE_EXCEEDED) {
            result.outcome = HttpOutcome::TOO_LARGE;
        } else if (code == CURLE_OK) {
            result.outcome = HttpOutcome::COMPLETED;
            result.body = std::move(t.body);
        } else if (code == CURLE_OPERATION_TIMEDOUT) {
            result.outcome = HttpOutcome::TIMEOUT;
        } else {
            result.outcome = HttpOutcome::CONNECTION_FAILED;
        }
        // The callback is moved out before erase() destroys the Transfer that owns it.
        finished.emplace_back(std::move(t.on_done), std::move(result));
        curl_multi_remove_handle(multi, easy);
        _transfers.erase(it);
    }
    // Callbacks run last, so they may start or cancel requests freely.
    for (auto& [callback, result] : finished) {
        if (callback) callback(result);
    }
}

size_t CurlHttpTransport::active() const {
    return _transfers.size();
}

std::string percent_encode(std::string_view text) {
    static const char* HEX = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Bytes from 0x80 up are negative where char is signed, which would break the table
        // lookups below. As unsigned, 0xC3 gives HEX[12] and HEX[3], so "%C3".
        auto b = static_cast<unsigned char>(c);
        bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
                          (b >= '0' && b <= '9') || b == '-' || b == '.' || b == '_' || b == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            out += HEX[b >> 4];
            out += HEX[b & 0xF];
        }
    }
    return out;
}

}  // namespace vellomar::platform
