// libFuzzer target for the friends service's replies: any bytes as the body of a 200 reply must be
// read by the account, batch-get, token and error readers without a crash, and whatever a reader
// accepts must be whole and within its rules (a refused reply gives nothing at all). The same body
// then answers the token, account and batch-get requests of a refresh on a live service node in
// turn, whose state afterwards is either what it was or wholly the new one, never a mixture.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/adventure/adventure_friends.h"
#include "frontends/adventure/adventure_friends_protocol.h"
#include "memory_credential_store.h"
#include "platform/scene_tree.h"
#include "platform/system.h"

namespace fp = vellomar::friends_protocol;
namespace vp = vellomar::platform;

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

const std::string OWN = "AAAAABBBBBCCCCCDDDDD";
const std::string F1 = "0123456789ABCDEF0123";
const std::string F2 = "FEDCBA98765432100000";

// The keychain's stand-in: one record in memory.
// Answers each request on the next pump: the route named by fuzzed gets the fuzzed body, every
// other route a well-formed answer of the cloud.
class ScriptedTransport : public vellomar::FriendsTransport {
  public:
    std::string fuzzed;
    std::string body;

    void request(vellomar::FriendsMethod method, const std::string& url,
                 const vellomar::FriendsHeaders&, const std::string&,
                 vellomar::FriendsReplyCallback on_reply) override {
        std::string route = "get";
        if (url.find("/v1/token") != std::string::npos) route = "token";
        if (url.find(":batchGet") != std::string::npos) route = "batchGet";
        if (method == vellomar::FriendsMethod::POST && route == "get") route = "other";
        _queue.push_back({route == fuzzed ? body : canned(route), std::move(on_reply)});
    }
    void pump() override {
        std::deque<Pending> due;
        due.swap(_queue);
        for (Pending& p : due) p.on_reply(fp::reduce_reply(true, 200, p.body));
    }
    void cancel_all() override { _queue.clear(); }
    size_t outstanding() const override { return _queue.size(); }

  private:
    struct Pending {
        std::string body;
        vellomar::FriendsReplyCallback on_reply;
    };
    static std::string canned(const std::string& route) {
        if (route == "token") return R"({"user_id":"u1","refresh_token":"r2","id_token":"t2"})";
        if (route == "get") {
            return R"({"fields":{"code":{"stringValue":")" + OWN +
                   R"("},"following":{"arrayValue":{"values":[{"stringValue":")" + F1 +
                   R"("},{"stringValue":")" + F2 + R"("}]}}}})";
        }
        if (route == "batchGet") {
            return R"([{"found":{"name":"projects/p/databases/(default)/documents/vellomar_shared/)" +
                   F1 +
                   R"(","fields":{"level":{"integerValue":"12"},"skin":{"integerValue":"3"},)"
                   R"("updated_at":{"timestampValue":"2026-01-02T03:04:05Z"}}}}])";
        }
        return "{}";
    }
    std::deque<Pending> _queue;
};

vellomar::FriendsSettings settings() {
    vellomar::FriendsSettings s;
    s.project = "p";
    s.auth_url = "https://auth.test/v1/accounts:";
    s.token_url = "https://token.test/v1/token";
    s.documents_url = "https://docs.test/v1/projects/p/databases/(default)/documents/";
    s.api_key = "k";
    return s;
}

void settle(vp::SceneTree& tree, const vellomar::Friends& node) {
    for (int frame = 0; frame < 64; ++frame) {
        tree.process_frame(1.0 / 60.0);
        if (!node.busy() && tree.pending_deferred_calls() == 0) return;
    }
    check(false);  // an operation that never ends
}

// A refresh of a profile that holds a code, a followed friend and its position, with body as the
// answer on one route.
void refresh_on_a_node(const std::string& route, const std::string& body) {
    static std::shared_ptr<vp::ManualClock> clock = [] {
        auto c = std::make_shared<vp::ManualClock>(1.8e9, 1000);
        vp::system_services().set_clock(c);
        return c;
    }();

    auto record = std::make_shared<std::string>(R"({"uid":"u1","refresh":"r1"})");
    auto owned_transport = std::make_unique<ScriptedTransport>();
    ScriptedTransport* transport = owned_transport.get();
    vp::SceneTree tree;
    vp::Node* root = tree.set_root(std::make_unique<vp::Node>("root"));
    auto* node = root->add_child(std::make_unique<vellomar::Friends>(
        std::make_unique<vellomar::testing::MemoryCredentialStore>(record),
        std::move(owned_transport), settings()));
    node->refresh();
    settle(tree, *node);
    check(node->status() == vellomar::Friends::REFRESHED && node->friends().size() == 1);
    // The token has run out, so the next refresh asks for one again.
    clock->advance(3300.0);

    const std::string code = node->code();
    const std::vector<std::string> following = node->following();
    const std::vector<vellomar::FriendEntry> friends = node->friends();
    const std::string stored = *record;
    transport->fuzzed = route;
    transport->body = body;
    int changes = 0;
    int notices = 0;
    node->changed().connect([&] { ++changes; });
    node->notice().connect([&](const std::string&) { ++notices; });
    node->refresh();
    settle(tree, *node);
    check(changes == 2 && notices == 1);

    const std::string& status = node->status();
    // The record: kept as it was, or replaced whole by a valid one of the same user.
    if (*record != stored) {
        std::optional<vellomar::FriendsSession> now = fp::session_from_json(*record);
        check(now && now->uid == "u1" && !now->deleting);
    }
    if (status == vellomar::Friends::RECONNECT_FAILED) check(*record == stored);
    // The account: the old code and list, or a new code with a list that meets its rules.
    if (status == vellomar::Friends::RECONNECT_FAILED ||
        status == vellomar::Friends::REFRESH_FAILED) {
        check(node->code() == code && node->following() == following && node->friends() == friends);
    } else {
        check(vellomar::normalize_code(node->code()) == node->code());
        check(node->following().size() <= vellomar::MAX_FRIENDS);
        for (const std::string& c : node->following()) {
            check(vellomar::normalize_code(c) == c && c != node->code());
            check(std::count(node->following().begin(), node->following().end(), c) == 1);
        }
    }
    // The friends: the previous list, or a new one of followed codes within range.
    if (status == vellomar::Friends::FETCH_FAILED) {
        check(node->friends() == friends);
    } else if (status == vellomar::Friends::REFRESHED) {
        for (const vellomar::FriendEntry& entry : node->friends()) {
            check(std::count(node->following().begin(), node->following().end(), entry.code) == 1);
            check(entry.level >= 0 && entry.level <= vellomar::MAX_FRIEND_LEVEL);
            check(entry.skin >= 0 && entry.skin <= vellomar::MAX_FRIEND_SKIN);
        }
    }
    root->remove_child(node);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    const vellomar::FriendsReply reply = fp::reduce_reply(true, 200, body);
    check(reply.ok == (reply.data.is_dictionary() || reply.data.is_array()));

    if (std::optional<fp::AccountDocument> account = fp::load_account(reply)) {
        check(vellomar::normalize_code(account->code) == account->code);
        check(account->following.size() <= vellomar::MAX_FRIENDS);
        for (size_t i = 0; i < account->following.size(); ++i) {
            const std::string& code = account->following[i];
            check(vellomar::normalize_code(code) == code && code != account->code);
            check(std::count(account->following.begin(), account->following.end(), code) == 1);
        }
    }

    const std::vector<std::string> following{"AAAAABBBBBCCCCCDDDDD", "0123456789ABCDEF0123"};
    if (auto friends = fp::fetch_friends(reply, following)) {
        for (const vellomar::FriendEntry& entry : *friends) {
            check(std::find(following.begin(), following.end(), entry.code) != following.end());
            check(entry.label == "Glomby " + entry.code.substr(16));
            check(entry.level >= 0 && entry.level <= vellomar::MAX_FRIEND_LEVEL);
            check(entry.skin >= 0 && entry.skin <= vellomar::MAX_FRIEND_SKIN);
        }
    }

    const vellomar::FriendsSession current{"user-1", "refresh", true, std::nullopt, std::nullopt};
    for (bool signup : {false, true}) {
        if (auto grant = fp::accept_token(reply.data, signup, std::nullopt)) {
            check(fp::session_valid(grant->session) && !grant->id_token.empty());
            check(fp::session_from_json(fp::session_to_json(grant->session)) == grant->session);
        }
        if (auto grant = fp::accept_token(reply.data, signup, current)) {
            check(grant->session.uid == current.uid && grant->session.deleting == true);
        }
    }
    (void)fp::error_code(reply);
    (void)fp::session_from_json(body);

    for (const char* route : {"token", "get", "batchGet"}) refresh_on_a_node(route, body);
    return 0;
}
