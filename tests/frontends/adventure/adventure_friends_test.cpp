// The friends service node: start-up states, every operation with every failure a cloud can give,
// the token's life, publishing, deletion and its resumption, on a fake cloud over real HTTPS.
#include "frontends/adventure/adventure_friends.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "friends_fake_cloud.h"
#include "platform/http.h"
#include "platform/json.h"
#include "platform/scene_tree.h"
#include "platform/system.h"
#include "tests/support/fake_http_transport.h"
#include "tests/support/tls_test_server.h"

namespace vellomar {
namespace {

namespace fp = friends_protocol;
namespace vp = platform;
using test_support::FriendsFakeCloud;
using test_support::SeenRequest;
using test_support::ServedReply;

// Codes are 20 characters in the stored form, without dashes and in upper case. A friend's label
// ends in the last four of them: F1 gives "Glomby 3F2A".
const std::string OWN = "AAAAABBBBBCCCCCDDDDD";
const std::string F1 = "0123456789ABCDEF3F2A";
const std::string F2 = "FEDCBA98765432100000";

// The keychain's stand-in: one record in memory, each call able to fail.
struct MemoryStore {
    // The state lies behind a shared pointer because the node owns the Store made from it. The
    // test keeps its own hold and can change the answers or read the record while the node runs.
    // Assigning a new MemoryStore gives the test a new state and leaves an older node with its old
    // one.
    struct State {
        bool read_ok = true;
        bool write_ok = true;
        bool clear_ok = true;
        // When set, only the write with this number (from 1) fails.
        int fail_write = 0;
        std::string value;
        int writes = 0;
        int clears = 0;
    };
    class Store : public FriendsCredentialStore {
      public:
        explicit Store(std::shared_ptr<State> state) : _state(std::move(state)) {}
        CredentialsRead read_credentials() override {
            if (!_state->read_ok) return {};
            return {true, _state->value};
        }
        bool write_credentials(const std::string& text) override {
            // The count goes up before the failure check, so refused writes are numbered too. With
            // writes at 1, fail_write = writes + 3 refuses write 4, and write 5 goes through
            // again; the initial 0 matches no write.
            ++_state->writes;
            if (!_state->write_ok || _state->writes == _state->fail_write) return false;
            _state->value = text;
            return true;
        }
        bool clear_credentials() override {
            ++_state->clears;
            if (!_state->clear_ok) return false;
            _state->value.clear();
            return true;
        }

      private:
        std::shared_ptr<State> _state;
    };
    std::shared_ptr<State> state = std::make_shared<State>();
    std::unique_ptr<FriendsCredentialStore> make() const { return std::make_unique<Store>(state); }
};

// A random source that always fails.
class BrokenRandom : public vp::RandomSource {
  public:
    // The buffer is left untouched, so a caller that ignored the result would go on with whatever
    // it held.
    bool fill(uint8_t*, size_t) override { return false; }
};

// The route a request took on the fake cloud.
std::string route_of(const SeenRequest& r) {
    // The query is cut off first because the sign-up and token addresses carry a key there, which
    // would defeat the suffix tests. Without a '?' find gives npos and substr keeps the whole
    // path. The names returned are also those used to script faults, so both sides must agree.
    const std::string path = r.path.substr(0, r.path.find('?'));
    if (path.ends_with("accounts:signUp")) return "signUp";
    if (path.ends_with("accounts:delete")) return "delete";
    if (path.ends_with("/v1/token")) return "token";
    if (path.ends_with(":commit")) return "commit";
    if (path.ends_with(":batchGet")) return "batchGet";
    // An unknown request becomes "?", which no expected list contains, so it shows up as a
    // mismatch.
    return r.method == "GET" ? "get" : "?";
}

vp::Variant json(const std::string& text) {
    // Malformed text leaves the optional empty and value() throws, so a slip in a fixture stops
    // the test at once.
    return vp::parse_json(text).value();
}

// Integers are written as strings inside integerValue, so a level of 12 is stored as "12". That is
// why the tests compare levels with text such as Variant("44").
vp::Variant shared_fields(const std::string& uid, int level, int skin) {
    return json(R"({"uid":{"stringValue":")" + uid + R"("},"level":{"integerValue":")" +
                std::to_string(level) + R"("},"skin":{"integerValue":")" + std::to_string(skin) +
                R"("},"updated_at":{"timestampValue":"2026-12-30T10:00:00Z"}})");
}

// Each code becomes one stringValue entry, with a comma before all but the first. An empty list
// still writes arrayValue with an empty values array, and the result is compared whole with the
// document in the cloud, so the shape matters as much as the codes.
vp::Variant account_fields(const std::string& code, const std::vector<std::string>& following) {
    std::string values;
    for (const std::string& f : following) {
        values += std::string(values.empty() ? "" : ",") + R"({"stringValue":")" + f + R"("})";
    }
    return json(R"({"code":{"stringValue":")" + code +
                R"("},"following":{"arrayValue":{"values":[)" + values + "]}}}");
}

// The faults a route can be scripted with.
enum class Fault { U401, N404, E500, GONE, MALFORMED, EMPTY, TEXT, BIG, CUT, STALL, PLAIN };
// The fault rows walk this list, so a new fault has to be added here as well as to the enum, or no
// operation will meet it.
const Fault ALL_FAULTS[] = {Fault::U401,      Fault::N404,  Fault::E500, Fault::GONE,
                            Fault::MALFORMED, Fault::EMPTY, Fault::TEXT, Fault::BIG,
                            Fault::CUT,       Fault::STALL, Fault::PLAIN};

const char* fault_name(Fault f) {
    // Indexed by the enum's value, so the order must follow Fault: STALL is 9 and picks "stall".
    static const char* names[] = {
        "401",  "404", "500", "USER_NOT_FOUND", "malformed JSON",       "empty",
        "text", "big", "cut", "stall",          "a redirect to http://"};
    return names[static_cast<int>(f)];
}

// The malformed, empty, text, big and cut replies come with 200 OK, so the service cannot go by
// the status line alone and has to judge the body and how the transfer ended.
ServedReply served(Fault f) {
    switch (f) {
        case Fault::U401:
            return {"401 Unauthorized", R"({"error":{"message":"UNAUTHENTICATED"}})"};
        case Fault::N404:
            return {"404 Not Found", R"({"error":{"message":"NOT_FOUND"}})"};
        case Fault::E500:
            return {"500 Internal Server Error", "{}"};
        case Fault::GONE:
            return {"400 Bad Request", R"({"error":{"message":"USER_NOT_FOUND"}})"};
        case Fault::MALFORMED:
            return {"200 OK", R"({"fields":)"};
        case Fault::EMPTY:
            return {"200 OK", ""};
        case Fault::TEXT:
            return {"200 OK", "hello"};
        case Fault::BIG:
            // Valid JSON of 300002 bytes, more than the 262144 the service allows a reply. It is
            // therefore the size that fails it and not the parser.
            return {"200 OK", "[" + std::string(300000, ' ') + "]"};
        case Fault::CUT: {
            // The body would be a well-formed document reply if it arrived whole, so the fault
            // lies in the broken transfer alone.
            ServedReply cut{"200 OK", R"({"fields":{"code":{"stringValue":")" + OWN + R"("}}})"};
            cut.close_mid_reply = true;
            return cut;
        }
        case Fault::STALL: {
            ServedReply stall;
            // Far longer than STALL_LIMIT_SECONDS, so the client gives up at 0.6 seconds, before
            // the server answers at 3.
            stall.stall_seconds = 3.0;
            return stall;
        }
        case Fault::PLAIN: {
            // Sent to a plain http:// address: never followed, so it fails like any other answer.
            ServedReply plain{"307 Temporary Redirect", "{}"};
            plain.location = "http://127.0.0.1:1/v1/token";
            return plain;
        }
    }
    return {};
}

// The operation also decides the starting point. ENABLE_NEW begins with an empty store,
// ENABLE_EXISTING with stored credentials and no loaded account, and the rest with a loaded
// account and an aged token.
enum class Op { ENABLE_NEW, ENABLE_EXISTING, REFRESH, FOLLOW, UNFOLLOW, DISABLE, PUBLISH };

// One operation meeting one fault on one route; the repeat after a 401 gets the store's answer.
struct FaultRow {
    Op op;
    const char* name;
    // One of the names route_of gives. It both scripts the fault and is looked for in the log
    // afterwards.
    const char* route;
    // When the route fails, and when it answers 401 once (the repeat then succeeds).
    const char* failed;
    const char* after_401;
    // Takes precedence over both statuses above for the faults it lists, where an answer means
    // something else to the operation, such as a 404 for an account that has no document yet.
    std::map<Fault, const char*> except;
};

// A stalled request is given up after this long; a settings value, as a deployment may set it.
constexpr double STALL_LIMIT_SECONDS = 0.6;

class FriendsCloudTest : public ::testing::Test {
  public:
    // libcurl honours these variables, so a proxy set in the environment would otherwise take the
    // requests meant for the local server. The certificate is made once and shared by the suite's
    // tests.
    static void SetUpTestSuite() {
        setenv("NO_PROXY", "127.0.0.1,localhost", 1);
        setenv("no_proxy", "127.0.0.1,localhost", 1);
        _certificate = new test_support::TestCertificate(
            std::filesystem::path(VELLOMAR_BINARY_DIR) / "test_output" / "friends_node");
    }
    static void TearDownTestSuite() {
        delete _certificate;
        _certificate = nullptr;
    }

    // The clock is put in place before a node exists, and it stands still until a test moves it,
    // so a token's age is exactly what the test advanced. The handler reads the cloud member on
    // each request, so assigning a new cloud takes effect without restarting the server.
    void SetUp() override {
        clock = std::make_shared<vp::ManualClock>(1.8e9, 1000);
        vp::system_services().set_clock(clock);
        server = std::make_unique<test_support::TlsServer>(
            _certificate->server, [this](const SeenRequest& r) { return cloud(r); });
        settings = FriendsFakeCloud::settings(server->port());
        root = tree.set_root(std::make_unique<vp::Node>("root"));
    }

    // The tree goes first, so the node is destroyed while the server it may be talking to still
    // exists. Clock and random source are process-wide and go back to the system's, even when a
    // test returned early from a failed assertion.
    void TearDown() override {
        tree.set_root(std::unique_ptr<vp::Node>());
        server.reset();
        vp::system_services().set_clock(std::make_shared<vp::SystemClock>());
        vp::system_services().set_random_source(vp::system_random_source());
    }

    std::unique_ptr<FriendsTransport> transport(double seconds = FriendsSettings::REQUEST_SECONDS) {
        // Real libcurl behind the service's own transport, given the test certificate's path so
        // that it can accept the local server.
        return std::make_unique<HttpFriendsTransport>(
            std::make_unique<vp::CurlHttpTransport>(
                vp::CurlHttpTransport::Options{_certificate->path.string()}),
            seconds);
    }

    // A service node on the fake cloud, entered into the tree (which runs its start-up).
    Friends* start(double seconds = FriendsSettings::REQUEST_SECONDS) {
        // remove_child hands back ownership, and dropping the result destroys the old node. A test
        // can thus call start again to play a relaunch: the store and the cloud keep their
        // contents, while the loaded account and the id token are gone.
        if (node) root->remove_child(node);
        // A deployment may shorten the time a request may take; the transport takes it from the
        // settings as the node's own one does.
        settings.request_seconds = seconds;
        node = root->add_child(
            std::make_unique<Friends>(store.make(), transport(settings.request_seconds), settings));
        // Connected after add_child has run the start-up, so an emission from inside it would not
        // be counted. Work the start-up leaves for a later frame is counted, and that is how a
        // resumed deletion shows its two changes.
        node->changed().connect([this] { ++changes; });
        node->notice().connect([this](const std::string& m) { notices.push_back(m); });
        return node;
    }

    void frame() {
        // Replies cross real sockets, so a short real pause after the frame gives the server and
        // the transfer time to get on; the manual clock is not moved by it.
        tree.process_frame(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }

    // Frames until no operation runs and none is scheduled.
    void settle() {
        // The deadline runs on the real clock, as the manual one would not move. Passing it
        // records a failure and returns, so the checks after it still run.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        int idle = 0;
        while (std::chrono::steady_clock::now() < until) {
            frame();
            if (!node->busy() && tree.pending_deferred_calls() == 0) {
                // Two idle frames in a row are asked for, since the end of one operation can lead
                // to another, such as a waiting publish that goes out after a refresh.
                if (++idle >= 2) return;
            } else {
                idle = 0;
            }
        }
        ADD_FAILURE() << "the operation never ended";
    }

    void clear_log() {
        // The server's log is kept whole and just the starting index moves, so routes() sees the
        // later requests while a test can still go through the full list. The store's counters are
        // not reset here.
        changes = 0;
        notices.clear();
        seen_from = server->requests().size();
    }

    // The routes of the requests since the log was cleared.
    std::vector<std::string> routes() {
        std::vector<std::string> out;
        const std::vector<SeenRequest> all = server->requests();
        for (size_t i = seen_from; i < all.size(); ++i) out.push_back(route_of(all[i]));
        return out;
    }

    // A player "u1" with the code OWN who follows F1; F2 has a shared document too. The device
    // holds u1's credentials; the id token is not known yet.
    void seed(const std::string& record = R"({"uid":"u1","refresh":"r1"})") {
        // The refresh token matches the record the device gets below. The id token is known to the
        // cloud alone, so a node started on this data has to ask for a token before its first
        // request.
        cloud.users["u1"] = {"r1", "id-seed"};
        cloud.documents["vellomar_accounts/u1"] = account_fields(OWN, {F1});
        cloud.documents["vellomar_shared/" + OWN] = shared_fields("u1", 3, 1);
        cloud.documents["vellomar_shared/" + F1] = shared_fields("f1", 12, 4);
        cloud.documents["vellomar_shared/" + F2] = shared_fields("f2", 7, 0);
        // Set directly and not through the store, so the write count stays as it was.
        store.state->value = record;
    }

    // The seeded player with the account loaded and the id token expired, so the next operation
    // refreshes the token first.
    void seeded_with_code(double seconds = FriendsSettings::REQUEST_SECONDS) {
        seed();
        // The first refresh fetches a token and loads the code and the list. A failed ASSERT below
        // returns from this helper alone, and the calling test goes on.
        start(seconds);
        node->refresh();
        settle();
        ASSERT_EQ(node->status(), Friends::REFRESHED);
        ASSERT_EQ(node->code(), OWN);
        // 3300 seconds is the age at which a token is renewed, so the next operation starts with
        // "token". Tests that want the token still fresh turn the clock back by the same amount.
        clock->advance(3300.0);
        clear_log();
    }

    // Each row's operation meets every fault on its route, on a fresh cloud and device.
    void run_fault_rows(const std::vector<FaultRow>& rows);

    vp::Variant shared_level(const std::string& code) {
        return fp::field(cloud.documents["vellomar_shared/" + code], "level", "integerValue");
    }

    static test_support::TestCertificate* _certificate;
    FriendsFakeCloud cloud;
    std::unique_ptr<test_support::TlsServer> server;
    FriendsSettings settings;
    std::shared_ptr<vp::ManualClock> clock;
    vp::SceneTree tree;
    vp::Node* root = nullptr;
    MemoryStore store;
    // Owned by the tree. start() replaces it, and a test that takes the node out and destroys it
    // has to set this to null, or a later start() would use a dangling pointer.
    Friends* node = nullptr;
    int changes = 0;
    std::vector<std::string> notices;
    // Index into the server's log of the first request that routes() reports.
    size_t seen_from = 0;
};

test_support::TestCertificate* FriendsCloudTest::_certificate = nullptr;

// ---- Start-up
// ------------------------------------------------------------------------------------

TEST(FriendsStartUp, AvailabilityAndStatusFromTheStoreAndSettings) {
    // No available service is asked to do anything in this test, so nothing needs to listen on the
    // port.
    FriendsSettings good = FriendsFakeCloud::settings(9);
    FriendsSettings plain = good;
    plain.documents_url = "http://127.0.0.1:9/docs/";
    FriendsSettings keyless = good;
    keyless.api_key.clear();
    // Here available says whether operations are accepted, and enabled whether a profile is on the
    // device. An empty record counts as available without a profile, while a locked or unreadable
    // one makes the service unavailable, so enabling cannot write a new profile over it.
    struct Case {
        const char* name;
        bool has_store;
        bool read_ok;
        std::string record;
        std::optional<FriendsSettings> settings;
        bool available;
        bool enabled;
        const char* status;
    };
    const Case cases[] = {
        {"no store (off iOS)", false, true, "", good, false, false, Friends::UNAVAILABLE},
        {"no settings", true, true, "", std::nullopt, false, false, Friends::UNAVAILABLE},
        {"a plain http:// address", true, true, "", plain, false, false, Friends::UNAVAILABLE},
        {"a setting missing", true, true, "", keyless, false, false, Friends::UNAVAILABLE},
        {"locked keychain", true, false, "", good, false, false, Friends::LOCKED},
        {"nothing stored", true, true, "", good, true, false, Friends::INVITE},
        {"a record", true, true, R"({"uid":"u1","refresh":"r"})", good, true, true,
         Friends::READY_TO_RECONNECT},
        {"not JSON", true, true, "{uid", good, false, false, Friends::UNREADABLE},
        {"not an object", true, true, "[1]", good, false, false, Friends::UNREADABLE},
        {"an odd user id", true, true, R"({"uid":"a/b","refresh":"r"})", good, false, false,
         Friends::UNREADABLE},
        {"no refresh token", true, true, R"({"uid":"u1"})", good, false, false,
         Friends::UNREADABLE},
        {"a mark that is not a boolean", true, true, R"({"uid":"u1","refresh":"r","deleting":1})",
         good, false, false, Friends::UNREADABLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vp::SceneTree tree;
        vp::Node* root = tree.set_root(std::make_unique<vp::Node>("root"));
        MemoryStore store;
        store.state->read_ok = c.read_ok;
        store.state->value = c.record;
        // Given no store, the node looks for the keychain itself, which needs iOS, so the first
        // case relies on the tests running on another system.
        Friends* friends = root->add_child(
            std::make_unique<Friends>(c.has_store ? store.make() : nullptr, nullptr, c.settings));
        int changes = 0;
        friends->changed().connect([&] { ++changes; });
        tree.process_frame(1.0 / 60.0);
        EXPECT_EQ(friends->available(), c.available);
        EXPECT_EQ(friends->enabled(), c.enabled);
        EXPECT_EQ(friends->status(), c.status);
        // The record holds the user id and the refresh token but no code, so even the case with a
        // profile starts without one until the account document has been loaded.
        EXPECT_TRUE(friends->code().empty());
        EXPECT_EQ(changes, 0) << "start-up emits nothing";
        EXPECT_EQ(store.state->writes, 0);
        // Every operation of an unavailable service is refused without a word.
        if (!c.available) {
            friends->enable();
            friends->refresh();
            friends->disable();
            friends->unfollow(F1);
            // A well-formed code, since a malformed one is answered by the bad-code notice in any
            // state and would not reach this refusal.
            friends->follow(F1);
            friends->publish(3, 1);
            // One more frame lets anything the calls may have deferred come out before the count
            // is checked.
            tree.process_frame(1.0 / 60.0);
            EXPECT_EQ(changes, 0);
            EXPECT_EQ(friends->status(), c.status);
        }
    }
}

// The node is given no store here, so it has to build the keychain store from the system's name
// and the registered plug-in. Both are process-wide: each case sets the two afresh, which matters
// for the second, where the plug-in of the first has to be taken away. The end of the test puts
// both back for the tests that follow.
TEST(FriendsStartUp, TheKeychainOnlyOnIos) {
    auto& plugins = vp::system_services().plugins();
    auto keychain = [] {
        auto plugin = std::make_shared<vp::FunctionPlugin>();
        plugin->define("read_credentials", [](const vp::Array&) {
            return vp::Variant(vp::Dictionary{{"error", 0}, {"value", ""}});
        });
        plugin->define("write_credentials", [](const vp::Array&) { return vp::Variant(0); });
        plugin->define("clear_credentials", [](const vp::Array&) { return vp::Variant(0); });
        return plugin;
    };
    struct Case {
        const char* os;
        bool plugin;
        bool available;
    };
    for (const Case& c :
         {Case{"iOS", true, true}, Case{"iOS", false, false}, Case{"Linux", true, false},
          Case{"macOS", true, false}, Case{"Android", true, false}}) {
        SCOPED_TRACE(std::string(c.os) + (c.plugin ? " with" : " without") + " the plug-in");
        vp::System::set_os_name_override(c.os);
        if (c.plugin) {
            plugins.register_class(KeychainCredentialStore::CLASS_NAME, keychain);
        } else {
            plugins.unregister_class(KeychainCredentialStore::CLASS_NAME);
        }
        vp::SceneTree tree;
        vp::Node* root = tree.set_root(std::make_unique<vp::Node>("root"));
        Friends* friends = root->add_child(
            std::make_unique<Friends>(nullptr, nullptr, FriendsFakeCloud::settings(9)));
        EXPECT_EQ(friends->available(), c.available);
        EXPECT_EQ(friends->status(), c.available ? Friends::INVITE : Friends::UNAVAILABLE);
    }
    plugins.unregister_class(KeychainCredentialStore::CLASS_NAME);
    vp::System::set_os_name_override(std::nullopt);
}

// ---- The requests as the service hands them to the HTTP layer -----------------------------------

// The service's own requests, each checked where they leave for the HTTP layer: the method, the
// address, exactly our headers, the body, the whole-request time and the reply-size cap.
TEST(FriendsOnTheWire, EachRequestAsTheServiceSendsIt) {
    // No socket is used: the fake transport gives out the queued replies in order and keeps the
    // requests. The manual clock holds the token at a known age.
    auto clock = std::make_shared<vp::ManualClock>(1.8e9, 1000);
    vp::system_services().set_clock(clock);
    auto owned_http = std::make_unique<vp::FakeHttpTransport>();
    // Ownership moves into the service's transport below, so this pointer is valid only until the
    // tree's root is dropped at the end.
    vp::FakeHttpTransport* http = owned_http.get();
    const FriendsSettings s = FriendsFakeCloud::settings(9);
    vp::SceneTree tree;
    vp::Node* root = tree.set_root(std::make_unique<vp::Node>("root"));
    MemoryStore store;
    Friends* node = root->add_child(std::make_unique<Friends>(
        store.make(), std::make_unique<HttpFriendsTransport>(std::move(owned_http)), s));
    auto settle = [&] {
        // The replies are queued in advance, so a few frames are enough. The limit of 30 turns an
        // operation that does not end into a failed check instead of an endless loop.
        for (int i = 0; i < 30 && (node->busy() || tree.pending_deferred_calls() > 0); ++i) {
            tree.process_frame(1.0 / 60.0);
        }
        EXPECT_FALSE(node->busy());
    };

    // Replies for the sign-up, the account lookup that finds nothing, and the creation commit. The
    // space, slash and plus in the refresh token make the form encoding visible later: "r 1/+" has
    // to leave as r%201%2F%2B.
    http->queue_reply(200, R"({"localId":"u1","refreshToken":"r 1/+","idToken":"id-1"})");
    http->queue_reply(404, R"({"error":{"message":"NOT_FOUND"}})");
    http->queue_reply(200, R"({"writeResults":[]})");
    node->enable();
    settle();
    ASSERT_EQ(node->status(), Friends::ENABLED);
    const std::string created = node->code();
    // Once the token has aged, a refresh renews it before its requests.
    clock->advance(3300.0);
    // Replies for the renewal, the account document and the batch. F1 in the account's list is
    // what the batch request then has to name.
    http->queue_reply(200, R"({"user_id":"u1","refresh_token":"r2","id_token":"id-2"})");
    http->queue_reply(200, R"({"fields":{"code":{"stringValue":")" + OWN +
                               R"("},"following":{"arrayValue":{"values":[{"stringValue":")" + F1 +
                               R"("}]}}}})");
    http->queue_reply(200, "[]");
    node->refresh();
    settle();
    ASSERT_EQ(node->status(), Friends::REFRESHED);

    const std::string docs = s.documents_url;
    // The address ends in a slash for document paths, but :commit and :batchGet attach to it
    // without one.
    const std::string base = docs.substr(0, docs.size() - 1);
    const std::string db = fp::database(s);
    const FriendsHeaders json_h{{"Content-Type", "application/json"}};
    auto bearer = [](const std::string& token) {
        return FriendsHeaders{{"Content-Type", "application/json"},
                              {"Authorization", "Bearer " + token}};
    };
    struct Expected {
        vp::HttpMethod method;
        std::string url;
        FriendsHeaders headers;
        std::string body;  // empty for the commit, checked below
    };
    // Order matters, as the log is compared index by index. Sign-up and renewal go without an
    // Authorization header, since they are what yields an id token, and after the renewal the
    // bearer changes from id-1 to id-2.
    const Expected expected[] = {
        {vp::HttpMethod::POST, s.auth_url + "signUp?key=test-key", json_h,
         R"({"returnSecureToken":true})"},
        {vp::HttpMethod::GET, docs + "vellomar_accounts/u1", bearer("id-1"), ""},
        {vp::HttpMethod::POST, base + ":commit", bearer("id-1"), ""},
        {vp::HttpMethod::POST,
         s.token_url + "?key=test-key",
         {{"Content-Type", "application/x-www-form-urlencoded"}},
         "grant_type=refresh_token&refresh_token=r%201%2F%2B"},
        {vp::HttpMethod::GET, docs + "vellomar_accounts/u1", bearer("id-2"), ""},
        {vp::HttpMethod::POST, base + ":batchGet", bearer("id-2"),
         R"({"documents":[")" + db + "vellomar_shared/" + F1 + R"("]})"},
    };
    const std::vector<vp::HttpRequest>& sent = http->requests();
    ASSERT_EQ(sent.size(), std::size(expected));
    for (size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(expected[i].url);
        EXPECT_EQ(sent[i].method, expected[i].method);
        EXPECT_EQ(sent[i].url, expected[i].url);
        EXPECT_EQ(sent[i].headers, expected[i].headers);
        // The commit's body contains the random code, so it is parsed and compared by its writes
        // further down.
        if (i != 2) {
            EXPECT_EQ(sent[i].body, expected[i].body);
        }
        // The defaults for a service that was given no other time: 12 seconds for the whole
        // request, and 262144 = 256 * 1024 bytes of reply.
        EXPECT_EQ(sent[i].timeout_seconds, 12.0);
        EXPECT_EQ(sent[i].max_body_bytes, 262144u);
    }
    // The creation commit: both documents, the account's with the new code.
    std::optional<vp::Variant> commit = vp::parse_json(sent[2].body);
    ASSERT_TRUE(commit);
    const vp::Variant writes = commit->dictionary().get("writes", vp::Array{});
    ASSERT_TRUE(writes.is_array());
    ASSERT_EQ(writes.array().size(), 2u);
    EXPECT_EQ(writes.array()[0], fp::account_create_write(s, "u1", created));
    // The position is 0 and 0 because nothing was published before the profile was made.
    EXPECT_EQ(writes.array()[1], fp::progress_write(s, "u1", created, 0, 0, true));

    // Destroys the node, and with it the transport that http points to, before the manual clock is
    // replaced.
    tree.set_root(std::unique_ptr<vp::Node>());
    vp::system_services().set_clock(std::make_shared<vp::SystemClock>());
}

// ---- A whole life
// --------------------------------------------------------------------------------

TEST_F(FriendsCloudTest, AProfileFromCreationToDeletionAndANewOne) {
    // Both streams stay captured until the end, so the check for silence covers all the steps
    // between.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    start();
    cloud.documents["vellomar_shared/" + F1] = shared_fields("f1", 12, 4);
    // Out of range on both sides: 1500 becomes 1000 and -3 becomes 0, as the shared document shows
    // below.
    node->publish(1500, -3);  // nothing to send to yet; waits for the profile
    node->enable();
    settle();
    // The publish changes the status but brings no notice, so the list has one entry although two
    // operations ran.
    EXPECT_EQ(notices, std::vector<std::string>{Friends::ENABLED});
    EXPECT_EQ(node->status(), Friends::PUBLISHED) << "the waiting position went out after";
    EXPECT_TRUE(node->enabled());
    ASSERT_EQ(node->code().size(), 20u);
    // A generated code is already in the form normalize_code gives, so it can be compared with
    // typed codes directly.
    EXPECT_EQ(normalize_code(node->code()), node->code());
    const std::string code = node->code();
    // The user id is chosen by the cloud, so the test learns it from the stored record.
    const std::string uid = fp::session_from_json(store.state->value).value().uid;
    // Both documents at once, the shared one with the position that was waiting, clamped; then
    // the waiting publish goes out once the profile has its code.
    EXPECT_EQ(routes(), (std::vector<std::string>{"signUp", "get", "commit", "commit"}));
    EXPECT_EQ(shared_level(code), vp::Variant("1000"));
    EXPECT_EQ(fp::field(cloud.documents["vellomar_shared/" + code], "skin", "integerValue"),
              vp::Variant("0"));
    EXPECT_EQ(cloud.documents["vellomar_accounts/" + uid], account_fields(code, {}));

    // Following a friend typed in lower case with dashes.
    clear_log();
    node->follow("01234-56789-abcde-f3f2a");
    settle();
    EXPECT_EQ(node->status(), Friends::FOLLOWED);
    // The friend's shared document is read first to see that the code exists, then the new list is
    // committed, then the positions are fetched. There is no token request, as the clock has not
    // moved since the sign-up gave one.
    EXPECT_EQ(routes(), (std::vector<std::string>{"get", "commit", "batchGet"}));
    ASSERT_EQ(node->friends().size(), 1u);
    EXPECT_EQ(node->friends()[0], (FriendEntry{F1, "Glomby 3F2A", 12, 4, "2026-12-30T10:00:00Z"}));
    EXPECT_EQ(node->friends()[0].label + " · Level " + std::to_string(node->friends()[0].level),
              "Glomby 3F2A · Level 12");
    EXPECT_EQ(node->following(), std::vector<std::string>{F1});
    EXPECT_EQ(cloud.documents["vellomar_accounts/" + uid], account_fields(code, {F1}))
        << "the mask changed only the list";

    // Refresh picks up the friend's new position.
    cloud.documents["vellomar_shared/" + F1] = shared_fields("f1", 20, 4);
    clear_log();
    node->refresh();
    settle();
    EXPECT_EQ(node->status(), Friends::REFRESHED);
    EXPECT_EQ(routes(), (std::vector<std::string>{"get", "batchGet"}));
    EXPECT_EQ(node->friends().at(0).level, 20);

    // Unfollowing drops the entry without a fetch.
    clear_log();
    node->unfollow(F1);
    settle();
    EXPECT_EQ(node->status(), Friends::UNFOLLOWED);
    // Removing an entry needs no data from the cloud, so the lists already loaded are cut down
    // once the commit has succeeded.
    EXPECT_EQ(routes(), std::vector<std::string>{"commit"});
    EXPECT_TRUE(node->friends().empty());
    EXPECT_TRUE(node->following().empty());

    // Deletion removes both documents, the account and the credentials.
    clear_log();
    node->disable();
    settle();
    EXPECT_EQ(node->status(), Friends::DELETED);
    // The account goes last. Deleting it before the commit would leave the documents with no
    // identity able to reach them.
    EXPECT_EQ(routes(), (std::vector<std::string>{"get", "commit", "delete"}));
    EXPECT_FALSE(node->enabled());
    EXPECT_TRUE(node->code().empty());
    EXPECT_TRUE(store.state->value.empty());
    EXPECT_EQ(cloud.documents.count("vellomar_shared/" + code), 0u);
    EXPECT_EQ(cloud.documents.count("vellomar_accounts/" + uid), 0u);
    EXPECT_EQ(cloud.users.count(uid), 0u);

    // A new profile is a new anonymous account with a new code.
    clear_log();
    node->enable();
    settle();
    EXPECT_EQ(node->status(), Friends::ENABLED);
    EXPECT_EQ(routes(), (std::vector<std::string>{"signUp", "get", "commit"}));
    EXPECT_NE(node->code(), code);
    EXPECT_NE(fp::session_from_json(store.state->value).value().uid, uid);

    // Nothing went to the console: no address, header, token or body.
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
}

// ---- Every operation with every failure ---------------------------------------------------------

void FriendsCloudTest::run_fault_rows(const std::vector<FaultRow>& rows) {
    // No failure path writes to the console: no address, header, token or body.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // Each fault gets a new cloud, store and node, so one failure cannot colour the next. The
    // fault is scripted after the preparation and is used up by one request, which is why a repeat
    // after a 401 meets the cloud's ordinary answer.
    for (const FaultRow& row : rows) {
        for (Fault fault : ALL_FAULTS) {
            SCOPED_TRACE(std::string(row.name) + ", " + row.route + " answers " +
                         fault_name(fault));
            // The shorter limit applies to stalls alone; with it everywhere, a slow machine could
            // turn another fault into a timeout.
            const double seconds =
                fault == Fault::STALL ? STALL_LIMIT_SECONDS : FriendsSettings::REQUEST_SECONDS;
            cloud = FriendsFakeCloud();
            store = MemoryStore();
            switch (row.op) {
                case Op::ENABLE_NEW:
                    start(seconds);
                    break;
                case Op::ENABLE_EXISTING:
                    seed();
                    start(seconds);
                    break;
                default:
                    seeded_with_code(seconds);
                    break;
            }
            clear_log();
            // Taken before the operation, to compare with what is left after a failure. For the
            // two enable operations nothing has been loaded yet.
            const std::string code_before = node->code();
            const std::vector<std::string> following_before = node->following();
            const std::vector<FriendEntry> friends_before = node->friends();
            cloud.script(row.route, served(fault));
            switch (row.op) {
                case Op::ENABLE_NEW:
                case Op::ENABLE_EXISTING:
                    node->enable();
                    break;
                case Op::REFRESH:
                    node->refresh();
                    break;
                case Op::FOLLOW:
                    node->follow(F2);
                    break;
                case Op::UNFOLLOW:
                    node->unfollow(F1);
                    break;
                case Op::DISABLE:
                    node->disable();
                    break;
                case Op::PUBLISH:
                    node->publish(9, 3);
                    break;
            }
            settle();
            // The exceptions are looked up last and win. For a new profile's get, a 500 expects
            // LOAD_FAILED and a 401 expects ENABLED after the repeat, while a 404 would expect
            // LOAD_FAILED too but is turned into ENABLED by the row's exception.
            const char* expected = fault == Fault::U401 ? row.after_401 : row.failed;
            if (auto it = row.except.find(fault); it != row.except.end()) expected = it->second;
            EXPECT_EQ(node->status(), expected);
            EXPECT_EQ(changes, 2) << "changed at the start and at the end, once each";
            if (node->status() == Friends::PUBLISHED) {
                EXPECT_TRUE(notices.empty()) << "a shared position is not announced";
            } else {
                EXPECT_EQ(notices, std::vector<std::string>{expected});
            }
            const std::vector<std::string> seen = routes();
            // Guards against a row whose fault no request reached, which could pass without
            // testing anything.
            EXPECT_NE(std::find(seen.begin(), seen.end(), row.route), seen.end())
                << "the fault was met";
            EXPECT_FALSE(node->busy());
            // A failure leaves what was loaded before as it was, never half of a reply.
            const std::string status = node->status();
            // The account was read and just the batch failed, so the code and the list may be new
            // while the friends' entries have to be unchanged.
            if (status == Friends::FETCH_FAILED) {
                EXPECT_EQ(node->friends(), friends_before);
            }
            // These statuses end an operation before its result counts, so the code, the list and
            // the entries must all equal the snapshot.
            for (const char* kept :
                 {Friends::RECONNECT_FAILED, Friends::REFRESH_FAILED, Friends::CODE_UNAVAILABLE,
                  Friends::FOLLOW_FAILED, Friends::UNFOLLOW_FAILED, Friends::PUBLISH_FAILED}) {
                if (status != kept) continue;
                EXPECT_EQ(node->code(), code_before);
                EXPECT_EQ(node->following(), following_before);
                EXPECT_EQ(node->friends(), friends_before);
            }
        }
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(FriendsCloudTest, EnableWithEveryFailureEndsOnce) {
    // A failed sign-up is not repeated even after a 401, since there is no token to renew. For a
    // new account a 404 on the document is the ordinary answer and creation goes on. A failed
    // batch still ends in ENABLED, because the profile itself is loaded by then.
    run_fault_rows({
        {Op::ENABLE_NEW,
         "enable, new",
         "signUp",
         Friends::SIGN_UP_FAILED,
         Friends::SIGN_UP_FAILED,
         {}},
        {Op::ENABLE_NEW,
         "enable, new",
         "get",
         Friends::LOAD_FAILED,
         Friends::ENABLED,
         {{Fault::N404, Friends::ENABLED}}},
        {Op::ENABLE_NEW, "enable, new", "commit", Friends::CREATE_FAILED, Friends::ENABLED, {}},
        {Op::ENABLE_EXISTING,
         "enable, stored",
         "token",
         Friends::RECONNECT_FAILED,
         Friends::RECONNECT_FAILED,
         {}},
        // A 404 for an account that exists: a new one cannot be made over it.
        {Op::ENABLE_EXISTING,
         "enable, stored",
         "get",
         Friends::LOAD_FAILED,
         Friends::ENABLED,
         {{Fault::N404, Friends::CREATE_FAILED}}},
        {Op::ENABLE_EXISTING, "enable, stored", "batchGet", Friends::ENABLED, Friends::ENABLED, {}},
    });
}

TEST_F(FriendsCloudTest, RefreshWithEveryFailureEndsOnce) {
    // The last two rows differ in how far the refresh got: without the account nothing is taken
    // over, while a failed batch comes after the account was read and has its own status.
    run_fault_rows({
        {Op::REFRESH, "refresh", "token", Friends::RECONNECT_FAILED, Friends::RECONNECT_FAILED, {}},
        {Op::REFRESH, "refresh", "get", Friends::REFRESH_FAILED, Friends::REFRESHED, {}},
        {Op::REFRESH, "refresh", "batchGet", Friends::FETCH_FAILED, Friends::REFRESHED, {}},
    });
}

TEST_F(FriendsCloudTest, FollowWithEveryFailureEndsOnce) {
    // The get reads the friend's shared document, so a failure there is reported as a code that is
    // unavailable. By the time of the batchGet the commit has gone through, and a failure no
    // longer alters the outcome.
    run_fault_rows({
        {Op::FOLLOW, "follow", "token", Friends::RECONNECT_FAILED, Friends::RECONNECT_FAILED, {}},
        {Op::FOLLOW, "follow", "get", Friends::CODE_UNAVAILABLE, Friends::FOLLOWED, {}},
        {Op::FOLLOW, "follow", "commit", Friends::FOLLOW_FAILED, Friends::FOLLOWED, {}},
        {Op::FOLLOW, "follow", "batchGet", Friends::FOLLOWED, Friends::FOLLOWED, {}},
    });
}

TEST_F(FriendsCloudTest, UnfollowWithEveryFailureEndsOnce) {
    // There is no row for get or batchGet because an unfollow sends neither, and a fault on an
    // unused route would fail the check that it was met.
    run_fault_rows({
        {Op::UNFOLLOW,
         "unfollow",
         "token",
         Friends::RECONNECT_FAILED,
         Friends::RECONNECT_FAILED,
         {}},
        {Op::UNFOLLOW, "unfollow", "commit", Friends::UNFOLLOW_FAILED, Friends::UNFOLLOWED, {}},
    });
}

TEST_F(FriendsCloudTest, DisableWithEveryFailureEndsOnce) {
    // A 404 on the account document does not stop a deletion. USER_NOT_FOUND has two meanings: on
    // the token it puts the documents out of reach, hence the orphaned ending, and on the delete
    // it says the account is already gone, hence the plain one. A 401 on the delete is not
    // repeated within the operation.
    run_fault_rows({
        {Op::DISABLE,
         "disable",
         "token",
         Friends::DELETE_OFFLINE,
         Friends::DELETE_OFFLINE,
         {{Fault::GONE, Friends::DELETED_ORPHANED}}},
        {Op::DISABLE,
         "disable",
         "get",
         Friends::DELETE_UNREACHABLE,
         Friends::DELETED,
         {{Fault::N404, Friends::DELETED}}},
        {Op::DISABLE, "disable", "commit", Friends::DELETE_COMMIT_FAILED, Friends::DELETED, {}},
        {Op::DISABLE,
         "disable",
         "delete",
         Friends::DELETE_ACCOUNT_FAILED,
         Friends::DELETE_ACCOUNT_FAILED,
         {{Fault::GONE, Friends::DELETED}}},
    });
}

TEST_F(FriendsCloudTest, PublishWithEveryFailureEndsOnce) {
    // A token that cannot be renewed is reported as a failed publish here, not as a failed
    // reconnection. A failed commit is followed by a look for the shared document; as it exists in
    // these rows, nothing is made again and the failure stands.
    run_fault_rows({
        {Op::PUBLISH, "publish", "token", Friends::PUBLISH_FAILED, Friends::PUBLISH_FAILED, {}},
        {Op::PUBLISH, "publish", "commit", Friends::PUBLISH_FAILED, Friends::PUBLISHED, {}},
    });
}

// ---- The faults mended
// ---------------------------------------------------------------------------

// The cloud account disappeared before the documents were removed: no identity can reach them any
// more, so the deletion finishes on the device instead of waiting for ever.
TEST_F(FriendsCloudTest, ADeletionWhoseAccountIsGoneFinishesOnTheDevice) {
    seeded_with_code();
    // With the account gone the aged token cannot be renewed, and that first request already tells
    // the service that nothing more can be reached.
    cloud.users.erase("u1");
    for (int attempt = 0; attempt < 2; ++attempt) {
        // While the credentials cannot be cleared it says so, and tries again next time.
        store.state->clear_ok = attempt > 0;
        clear_log();
        node->disable();
        settle();
        // The same single request in both rounds: the failed clear leaves the credentials in
        // place, so the second disable asks the cloud again and reaches the same conclusion.
        EXPECT_EQ(routes(), std::vector<std::string>{"token"});
        EXPECT_EQ(node->status(),
                  attempt == 0 ? Friends::DELETE_CLEAR_FAILED : Friends::DELETED_ORPHANED);
        EXPECT_EQ(changes, 2);
    }
    EXPECT_FALSE(node->enabled());
    EXPECT_TRUE(node->code().empty());
    EXPECT_TRUE(node->following().empty());
    EXPECT_TRUE(store.state->value.empty());
    // A new profile can be made at once.
    clear_log();
    node->enable();
    settle();
    EXPECT_EQ(node->status(), Friends::ENABLED);
    EXPECT_NE(node->code(), OWN);
    EXPECT_EQ(routes().front(), "signUp");
}

// The shared document went missing: the update fails, the document is found missing and is made
// again in the same operation.
TEST_F(FriendsCloudTest, APublishMakesAVanishedSharedDocumentAgain) {
    seeded_with_code();
    cloud.documents.erase("vellomar_shared/" + OWN);
    node->publish(44, 6);
    settle();
    EXPECT_EQ(node->status(), Friends::PUBLISHED);
    // After the token the update fails, the get finds the document missing, and the second commit
    // creates it with the new position.
    EXPECT_EQ(routes(), (std::vector<std::string>{"token", "commit", "get", "commit"}));
    EXPECT_EQ(shared_level(OWN), vp::Variant("44"));
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(notices.empty());
    // Later publishes are plain updates again.
    clear_log();
    node->publish(45, 6);
    settle();
    EXPECT_EQ(routes(), std::vector<std::string>{"commit"});
    EXPECT_EQ(shared_level(OWN), vp::Variant("45"));
    // An update that fails while the document exists is not turned into a creation.
    clear_log();
    cloud.script("commit", served(Fault::E500));
    node->publish(46, 6);
    settle();
    EXPECT_EQ(node->status(), Friends::PUBLISH_FAILED);
    // The same failure and lookup as before, but this time the document is there, so no second
    // commit follows and 45 stays.
    EXPECT_EQ(routes(), (std::vector<std::string>{"commit", "get"}));
    EXPECT_EQ(shared_level(OWN), vp::Variant("45"));
}

// An id token the cloud refuses before its time is dropped: one refresh, one repeat.
TEST_F(FriendsCloudTest, ARejectedTokenIsRefreshedOnceAndTheRequestRepeatedOnce) {
    seeded_with_code();
    // The helper leaves the token aged. This refresh renews it, so that the node holds one it
    // takes for fresh.
    node->refresh();
    settle();
    ASSERT_EQ(node->status(), Friends::REFRESHED);
    // The cloud revokes the token; the node still holds it as fresh.
    cloud.users["u1"].id_token = "revoked";
    clear_log();
    node->refresh();
    settle();
    EXPECT_EQ(node->status(), Friends::REFRESHED);
    // The refused get, the renewal and the repeated get, after which the operation goes on to the
    // batch as usual.
    EXPECT_EQ(routes(), (std::vector<std::string>{"get", "token", "get", "batchGet"}));
    EXPECT_EQ(store.state->value,
              fp::session_to_json({"u1", cloud.users["u1"].refresh, {}, {}, {}}))
        << "the refresh token returned was stored";

    struct Case {
        const char* name;
        std::vector<std::pair<std::string, Fault>> script;
        std::vector<std::string> routes;
        const char* status;
    };
    const Case cases[] = {
        {"refused twice: no third try",
         {{"get", Fault::U401}, {"get", Fault::U401}},
         {"get", "token", "get"},
         Friends::REFRESH_FAILED},
        {"the refresh fails too",
         {{"get", Fault::U401}, {"token", Fault::E500}},
         {"get", "token"},
         Friends::RECONNECT_FAILED},
        // The failed refresh above left no token, so this one starts with a refresh.
        {"a later request of the same operation",
         {{"batchGet", Fault::U401}},
         {"token", "get", "batchGet", "token", "batchGet"},
         Friends::REFRESHED},
    };
    // The cases share one node, so their order matters: the second can begin with a get because
    // the token renewed in the first is still held.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_log();
        for (const auto& [route, fault] : c.script) cloud.script(route, served(fault));
        node->refresh();
        settle();
        EXPECT_EQ(routes(), c.routes);
        EXPECT_EQ(node->status(), c.status);
        EXPECT_EQ(changes, 2);
        EXPECT_EQ(notices.size(), 1u);
    }
}

// A random source that fails gives no code: nothing is written and the creation fails.
TEST_F(FriendsCloudTest, NoCodeWithoutRandomBytes) {
    vp::system_services().set_random_source(std::make_shared<BrokenRandom>());
    start();
    node->enable();
    settle();
    EXPECT_EQ(node->status(), Friends::CREATE_FAILED);
    // The sign-up and the lookup need no code, so the failure comes at the point of creation and
    // no commit leaves.
    EXPECT_EQ(routes(), (std::vector<std::string>{"signUp", "get"}));
    EXPECT_TRUE(node->code().empty());
    EXPECT_TRUE(cloud.documents.empty());
    EXPECT_TRUE(node->enabled()) << "the profile exists; a later try makes the documents";
    vp::system_services().set_random_source(vp::system_random_source());
    clear_log();
    node->enable();
    settle();
    EXPECT_EQ(node->status(), Friends::ENABLED);
    EXPECT_EQ(node->code().size(), 20u);
    EXPECT_EQ(cloud.documents.size(), 2u);
}

// ---- The token ----------------------------------------------------------------------------------

TEST_F(FriendsCloudTest, TheTokenIsReusedFor3300Seconds) {
    seeded_with_code();
    clock->advance(-3300.0);  // back to when the token was obtained
    struct Step {
        double advance;
        bool refreshes;
    };
    // The ages add up: 3299 keeps the token, 3300 renews it and starts again from 0, and 3299.9
    // after that keeps it. The limit itself therefore counts as too old.
    for (const Step& step : {Step{3299.0, false}, Step{1.0, true}, Step{3299.9, false}}) {
        clock->advance(step.advance);
        const int writes = store.state->writes;
        clear_log();
        node->refresh();
        settle();
        EXPECT_EQ(node->status(), Friends::REFRESHED);
        EXPECT_EQ(routes().front() == "token", step.refreshes) << step.advance;
        // A renewal stores the returned refresh token once; an operation on a held token leaves
        // the store alone.
        EXPECT_EQ(store.state->writes, writes + (step.refreshes ? 1 : 0));
    }
    EXPECT_EQ(fp::session_from_json(store.state->value)->refresh, cloud.users["u1"].refresh);
    // The wall clock going back does not stretch the token's life: age is measured on ticks.
    clock->set_unix_time(1.0e9);
    // Ticks move on by 3300 seconds, in milliseconds, while the wall clock has gone far back. An
    // age taken from the wall clock would be negative and the token would be kept.
    clock->set_ticks_msec(clock->ticks_msec() + 3300 * 1000);
    clear_log();
    node->refresh();
    settle();
    EXPECT_EQ(routes().front(), "token");
}

TEST_F(FriendsCloudTest, ATokenReplyThatCannotBeKeptIsRefused) {
    struct Case {
        const char* name;
        std::string body;
        bool store_fails;
    };
    const Case cases[] = {
        {"another user id", R"({"user_id":"u2","refresh_token":"r9","id_token":"id-9"})", false},
        {"no id token", R"({"user_id":"u1","refresh_token":"r9","id_token":""})", false},
        {"no refresh token", R"({"user_id":"u1","id_token":"id-9"})", false},
        {"an odd user id", R"({"user_id":"u 1","refresh_token":"r9","id_token":"id-9"})", false},
        {"the keychain cannot write", R"({"user_id":"u1","refresh_token":"r9","id_token":"id-9"})",
         true},
    };
    // The token is aged, and a refused reply leaves none behind, so each case begins by asking for
    // one again.
    seeded_with_code();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string record = store.state->value;
        // In the last case the reply is good in itself, but its refresh token cannot be saved. The
        // service then rejects it as a whole instead of going on with it in memory.
        store.state->write_ok = !c.store_fails;
        cloud.script("token", {"200 OK", c.body});
        clear_log();
        node->refresh();
        settle();
        store.state->write_ok = true;
        EXPECT_EQ(node->status(), Friends::RECONNECT_FAILED);
        EXPECT_EQ(routes(), std::vector<std::string>{"token"});
        EXPECT_EQ(store.state->value, record) << "nothing stored";
        EXPECT_EQ(changes, 2);
    }
    // A token with a line break is kept in memory but never reaches a header.
    cloud.script(
        "token",
        {"200 OK", R"({"user_id":"u1","refresh_token":"r9","id_token":"id\r\nX-Evil: 1"})"});
    clear_log();
    node->refresh();
    settle();
    // The raw string leaves the escapes to the JSON parser, which turns them into a real line
    // break inside the token. The reply itself is accepted, so the status speaks of a failed
    // refresh and not of a failed reconnection.
    EXPECT_EQ(node->status(), Friends::REFRESH_FAILED);
    EXPECT_EQ(routes(), std::vector<std::string>{"token"}) << "the GET never left";
    for (const SeenRequest& r : server->requests()) EXPECT_EQ(r.headers.count("x-evil"), 0u);
}

// ---- Publishing ---------------------------------------------------------------------------------

TEST_F(FriendsCloudTest, PublishesCoalesceAndWaitForARunningOperation) {
    seeded_with_code();
    // Makes the token fresh again, so the routes below show the publishes without a renewal in
    // front.
    clock->advance(-3300.0);
    // Two publishes in one frame: one write, the later position.
    node->publish(5, 1);
    node->publish(6, 2);
    settle();
    EXPECT_EQ(routes(), std::vector<std::string>{"commit"});
    EXPECT_EQ(shared_level(OWN), vp::Variant("6"));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(node->status(), Friends::PUBLISHED);

    // A publish during an operation goes out right after it.
    clear_log();
    // The refresh is under way at once, as busy() shows, so the publish has to wait and its commit
    // comes after the batch.
    node->refresh();
    node->publish(7, 2);
    EXPECT_TRUE(node->busy());
    settle();
    EXPECT_EQ(routes(), (std::vector<std::string>{"get", "batchGet", "commit"}));
    EXPECT_EQ(shared_level(OWN), vp::Variant("7"));
    EXPECT_EQ(changes, 4) << "two operations, the refresh and the publish";
    EXPECT_EQ(notices, std::vector<std::string>{Friends::REFRESHED});

    // A failed publish says so once and waits for the next operation or publish.
    clear_log();
    cloud.script("commit", served(Fault::E500));
    node->publish(8, 2);
    settle();
    EXPECT_EQ(node->status(), Friends::PUBLISH_FAILED);
    EXPECT_EQ(notices, std::vector<std::string>{Friends::PUBLISH_FAILED});
    // settle() stops when nothing is scheduled; these extra frames give a retry the chance to show
    // itself.
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(routes(), (std::vector<std::string>{"commit", "get"})) << "not retried by itself";
    clear_log();
    node->refresh();
    settle();
    // The position with level 8 was kept after its failure and follows the refresh as an operation
    // of its own, which is why the last status is PUBLISHED.
    EXPECT_EQ(routes(), (std::vector<std::string>{"get", "batchGet", "commit"}));
    EXPECT_EQ(shared_level(OWN), vp::Variant("8"));
    EXPECT_EQ(node->status(), Friends::PUBLISHED);

    // Nothing goes out without a code; the position waits for the code.
    seed();
    // seed() has put the shared document back to level 3 and the record to its first form; the new
    // node knows the user but has no code and no token.
    start();
    clear_log();
    node->publish(9, 1);
    settle();
    EXPECT_TRUE(routes().empty());
    node->enable();
    settle();
    // The account exists, so enabling loads it and commits nothing itself; the one commit is the
    // waiting position.
    EXPECT_EQ(routes(), (std::vector<std::string>{"token", "get", "batchGet", "commit"}));
    EXPECT_EQ(shared_level(OWN), vp::Variant("9"));
}

// ---- Following ----------------------------------------------------------------------------------

TEST_F(FriendsCloudTest, FollowRefusalsAndTheBadCodeNotice) {
    seeded_with_code();
    // With a fresh token, a renewal cannot add to the request count checked in the loop.
    clock->advance(-3300.0);
    struct Case {
        const char* name;
        std::string value;
        const char* status;
    };
    // The dashed lower-case form of OWN shows that codes are compared after normalizing. The last
    // case is well formed and not yet followed, so the cloud has to be asked, which is its one
    // request.
    const Case cases[] = {
        {"own code", "aaaaa-bbbbb-ccccc-ddddd", Friends::CANNOT_FOLLOW},
        {"already followed", F1, Friends::CANNOT_FOLLOW},
        {"no shared document", "11111222223333344444", Friends::CODE_UNAVAILABLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_log();
        node->follow(c.value);
        settle();
        EXPECT_EQ(node->status(), c.status);
        // Even a refusal without a request counts as an operation with a start and an end.
        EXPECT_EQ(changes, 2);
        EXPECT_EQ(node->following(), std::vector<std::string>{F1});
        EXPECT_EQ(routes().size(), c.status == Friends::CANNOT_FOLLOW ? 0u : 1u);
    }
    EXPECT_EQ(cloud.documents["vellomar_accounts/u1"], account_fields(OWN, {F1}));

    // A full list refuses a thirteenth code without a request.
    std::vector<std::string> twelve{F1};
    // Makes 11 more codes of 20 characters, 18 zeros and two digits from 01 to 11, which together
    // with F1 gives 12.
    for (int i = 1; i < 12; ++i) {
        std::string code = std::string(18, '0') + (i < 10 ? "0" : "") + std::to_string(i);
        twelve.push_back(code);
        cloud.documents["vellomar_shared/" + code] = shared_fields("x", i, 0);
    }
    cloud.documents["vellomar_accounts/u1"] = account_fields(OWN, twelve);
    // The longer list was put straight into the cloud, so the node has to load it before the limit
    // applies.
    node->refresh();
    settle();
    ASSERT_EQ(node->following().size(), 12u);
    clear_log();
    // F2 has a shared document and is not in the list, so the refusal comes from the list being
    // full.
    node->follow(F2);
    settle();
    EXPECT_EQ(node->status(), Friends::CANNOT_FOLLOW);
    EXPECT_TRUE(routes().empty());

    // "123" in every state: the notice alone, nothing started, the status kept.
    auto bad_code = [&](const char* state) {
        SCOPED_TRACE(state);
        const std::string status = node->status();
        const bool busy = node->busy();
        clear_log();
        // No frame is run in this helper, so the notice has to come from within follow() itself,
        // and the state the caller prepared is the one examined.
        node->follow("123");
        EXPECT_EQ(notices, std::vector<std::string>{Friends::BAD_CODE});
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(node->status(), status);
        EXPECT_EQ(node->busy(), busy);
    };
    bad_code("with a code");
    // Not settled before the check, so the node is still busy with it; the settle after the check
    // lets it end.
    node->refresh();
    bad_code("busy");
    settle();
    store.state->value.clear();
    start();
    bad_code("no profile");
    seed();
    start();
    bad_code("profile without a code");
    // Start-up leaves a marked deletion for a later frame, so the node is still waiting with it
    // when the bad code is tried.
    store.state->value = R"({"uid":"u1","refresh":"r1","deleting":true})";
    start();
    bad_code("deleting");
    settle();
    store.state->read_ok = false;
    start();
    bad_code("unavailable");
}

// ---- Deletion -----------------------------------------------------------------------------------

TEST_F(FriendsCloudTest, ADeletionInterruptedAfterEveryStepResumes) {
    // interrupt prepares one failure before the deletion starts, and status is where the first try
    // stops. resume lists the requests of the second try, which grow fewer the further the first
    // one got, because steps known to be done are not repeated.
    struct Case {
        const char* name;
        std::function<void(FriendsCloudTest&)> interrupt;
        const char* status;
        std::vector<std::string> resume;
    };
    const Case cases[] = {
        {"the mark cannot be stored",
         [](FriendsCloudTest& t) { t.store.state->write_ok = false; },
         Friends::DELETE_START_FAILED,
         {"token", "get", "commit", "delete"}},
        {"no token",
         [](FriendsCloudTest& t) { t.cloud.script("token", served(Fault::E500)); },
         Friends::DELETE_OFFLINE,
         {"token", "get", "commit", "delete"}},
        {"the account document unreachable",
         [](FriendsCloudTest& t) { t.cloud.script("get", served(Fault::STALL)); },
         Friends::DELETE_UNREACHABLE,
         {"get", "commit", "delete"}},
        {"the documents not removed",
         [](FriendsCloudTest& t) { t.cloud.script("commit", served(Fault::E500)); },
         Friends::DELETE_COMMIT_FAILED,
         {"get", "commit", "delete"}},
        // Writes: the deletion mark, the refreshed token, the removal mark.
        {"the removal mark cannot be stored",
         [](FriendsCloudTest& t) { t.store.state->fail_write = t.store.state->writes + 3; },
         Friends::DELETE_MARK_FAILED,
         {"delete"}},
        // A refusal may be of the token, which the next try therefore renews.
        {"the account not deleted",
         [](FriendsCloudTest& t) {
             t.cloud.script("delete",
                            {"400 Bad Request", R"({"error":{"message":"INVALID_ID_TOKEN"}})"});
         },
         Friends::DELETE_ACCOUNT_FAILED,
         {"token", "delete"}},
        {"the account deletion unanswered",
         [](FriendsCloudTest& t) { t.cloud.script("delete", served(Fault::STALL)); },
         Friends::DELETE_ACCOUNT_FAILED,
         {"delete"}},
        {"the credentials not cleared",
         [](FriendsCloudTest& t) { t.store.state->clear_ok = false; },
         Friends::DELETE_CLEAR_FAILED,
         {}},
        // Not reported: the account is gone either way.
        {"the account mark cannot be stored",
         [](FriendsCloudTest& t) { t.store.state->fail_write = t.store.state->writes + 4; },
         Friends::DELETED,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cloud = FriendsFakeCloud();
        store = MemoryStore();
        seeded_with_code(STALL_LIMIT_SECONDS);
        // Run after the preparation, so a write number taken from the current count refers to the
        // deletion's own writes.
        c.interrupt(*this);
        // Both calls fall before the next frame. The publish is still waiting when the deletion
        // starts, and two changes in all show that it did not run.
        node->publish(4, 4);
        node->disable();
        settle();
        EXPECT_EQ(node->status(), c.status);
        EXPECT_EQ(changes, 2) << "the publish was dropped";
        // fail_write needs no reset: the count has already reached that number, so later writes go
        // through.
        store.state->write_ok = true;
        store.state->clear_ok = true;
        if (c.status != Friends::DELETED) {
            EXPECT_TRUE(node->enabled());
            // This holds even where the mark could not be stored, so the node keeps the intention
            // in memory too.
            EXPECT_TRUE(node->deletion_marked());
            // Meanwhile only the deletion goes on.
            node->enable();
            // This status and the next are set without a frame. The calls after them are followed
            // by settle() before the log is cleared, so the routes compared below belong to the
            // second disable alone.
            EXPECT_EQ(node->status(), Friends::FINISH_DELETING_FIRST);
            node->refresh();
            EXPECT_EQ(node->status(), Friends::DELETION_WAITING);
            node->unfollow(F1);
            node->follow(F2);
            node->publish(5, 5);
            settle();
            clear_log();
            node->disable();
            settle();
            // An empty list, as after credentials that could not be cleared, means that nothing
            // but the clearing was left to do.
            EXPECT_EQ(routes(), c.resume);
        }
        EXPECT_EQ(node->status(), Friends::DELETED);
        EXPECT_FALSE(node->enabled());
        EXPECT_TRUE(store.state->value.empty());
        EXPECT_EQ(cloud.users.count("u1"), 0u);
        EXPECT_EQ(cloud.documents.count("vellomar_accounts/u1"), 0u);
        EXPECT_EQ(cloud.documents.count("vellomar_shared/" + OWN), 0u);
    }
}

TEST_F(FriendsCloudTest, ADeletionResumesAtStartUp) {
    struct Case {
        const char* name;
        std::string record;
        bool account_exists;
        bool documents_exist;
        std::vector<std::string> routes;
        const char* status;
    };
    // The marks record how far an earlier run got: deleting, then profile_removed, then
    // auth_deleted. With the last one set no request is needed and the device just clears its
    // record. Where the documents are known to be removed, a missing account gives the plain
    // DELETED and not the orphaned ending.
    const Case cases[] = {
        {"just marked",
         R"({"uid":"u1","refresh":"r1","deleting":true})",
         true,
         true,
         {"token", "get", "commit", "delete"},
         Friends::DELETED},
        {"documents removed",
         R"({"uid":"u1","refresh":"r1","deleting":true,"profile_removed":true})",
         true,
         false,
         {"token", "delete"},
         Friends::DELETED},
        // The documents are gone and so is the account: finished on the device.
        {"documents removed, account gone",
         R"({"uid":"u1","refresh":"r1","deleting":true,"profile_removed":true})",
         false,
         false,
         {"token"},
         Friends::DELETED},
        {"account deleted",
         R"({"uid":"u1","refresh":"r1","deleting":true,"profile_removed":true,"auth_deleted":true})",
         false,
         false,
         {},
         Friends::DELETED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cloud = FriendsFakeCloud();
        store = MemoryStore();
        seed(c.record);
        if (!c.account_exists) cloud.users.clear();
        // seed() lays out the full set, so what the earlier run had already removed is taken away
        // here.
        if (!c.documents_exist) {
            cloud.documents.erase("vellomar_accounts/u1");
            cloud.documents.erase("vellomar_shared/" + OWN);
        }
        // Cleared before start(), since the changes and requests to be counted come from the work
        // that start-up schedules.
        clear_log();
        start();
        // No frame has run yet: start-up has read the record with its mark, and the requests
        // follow in settle().
        EXPECT_EQ(node->status(), Friends::READY_TO_RECONNECT);
        EXPECT_TRUE(node->deletion_marked());
        settle();
        EXPECT_EQ(routes(), c.routes);
        EXPECT_EQ(node->status(), c.status);
        EXPECT_EQ(changes, 2);
        EXPECT_TRUE(store.state->value.empty());
        EXPECT_EQ(cloud.users.count("u1"), 0u);
    }
}

TEST_F(FriendsCloudTest, ASignUpWhoseCredentialsCannotBeStoredLeavesNoAccount) {
    struct Case {
        const char* name;
        std::optional<ServedReply> reply;
        std::vector<std::string> routes;
        size_t users_left;
    };
    // A new account whose credentials are not stored could not be reached again, so the service
    // deletes it with the id token from the sign-up reply. The list reply yields no id token, so
    // there is nothing to delete with and the sign-up stands alone.
    const Case cases[] = {
        {"the keychain cannot write", std::nullopt, {"signUp", "delete"}, 0},
        {"a reply without a refresh token",
         ServedReply{"200 OK", R"({"localId":"u9","idToken":"id-9"})"},
         {"signUp", "delete"},
         0},
        {"a reply that is a list", ServedReply{"200 OK", "[]"}, {"signUp"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cloud = FriendsFakeCloud();
        store = MemoryStore();
        if (c.reply) {
            cloud.script("signUp", *c.reply);
        } else {
            store.state->write_ok = false;
        }
        start();
        clear_log();
        node->enable();
        settle();
        EXPECT_EQ(node->status(), Friends::STORE_FAILED);
        EXPECT_EQ(routes(), c.routes);
        EXPECT_EQ(cloud.users.size(), c.users_left);
        EXPECT_FALSE(node->enabled());
        EXPECT_TRUE(store.state->value.empty());
        EXPECT_EQ(changes, 2);
    }
}

// ---- The node's life ----------------------------------------------------------------------------

TEST_F(FriendsCloudTest, RepliesArriveWhileTheGameIsPaused) {
    seed();
    start();
    // Paused before the refresh begins, so its requests, its replies and its end all fall on
    // paused frames.
    tree.set_paused(true);
    node->refresh();
    settle();
    EXPECT_EQ(node->status(), Friends::REFRESHED);
    EXPECT_EQ(node->friends().size(), 1u);
}

TEST_F(FriendsCloudTest, LeavingTheTreeCancelsWhatIsOutstanding) {
    // The server holds the reply for 3 seconds and the request gives up after 0.6, so what could
    // still arrive after the removal is that timeout.
    seeded_with_code(STALL_LIMIT_SECONDS);
    cloud.script("token", served(Fault::STALL));
    node->refresh();
    frame();
    ASSERT_TRUE(node->busy());
    // The returned pointer keeps the node alive, so it can still be asked about its state outside
    // the tree.
    std::unique_ptr<vp::Node> owned = root->remove_child(node);
    EXPECT_FALSE(node->busy());
    const int seen = changes;
    // 800 ms goes past the 600 ms limit, so a request that was not cancelled would time out within
    // the wait and raise the count.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
    while (std::chrono::steady_clock::now() < until) {
        tree.process_frame(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(changes, seen) << "no reply came back";
    owned.reset();
    node = nullptr;
}

}  // namespace
}  // namespace vellomar
