// The front-end's friends glue: switched off as the program is built (no node, no request, no
// marker, no screen), and switched on for one game over an in-memory cloud: markers on the map,
// map visits that publish and refresh, the friends screen's controls, field and actions, and its
// pictures at a phone's and two desktop windows' sizes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "adventure_harness.h"
#include "adventure_screen_states.h"
#include "friends_fake_cloud.h"
#include "frontends/adventure/adventure_friends.h"
#include "frontends/adventure/adventure_map.h"
#include "memory_credential_store.h"
#include "platform/http.h"
#include "tests/support/fake_http_transport.h"

namespace vellomar::testing {
namespace {

using test_support::FriendsFakeCloud;
using vp::Dictionary;

static_assert(!ADVENTURE_FRIENDS_LIVE, "the program is built with the friends feature off");

// The keychain's stand-in: one record in memory.
// The fake cloud answered in this process: every request waits for the next pump (the service
// pumps once a frame) and is recorded by route. While held, requests wait, so an operation
// stays busy as long as a test needs.
struct Net {
    FriendsFakeCloud cloud;
    std::vector<std::string> routes;
    bool hold = false;
    int count(const std::string& route) const {
        return int(std::count(routes.begin(), routes.end(), route));
    }
};

class CloudTransport : public FriendsTransport {
  public:
    explicit CloudTransport(std::shared_ptr<Net> net) : _net(std::move(net)) {}
    void request(FriendsMethod method, const std::string& url, const FriendsHeaders& headers,
                 const std::string& payload, FriendsReplyCallback on_reply) override {
        test_support::SeenRequest seen;
        seen.method = method == FriendsMethod::GET ? "GET" : "POST";
        size_t host = url.find("://");
        size_t path = url.find('/', host == std::string::npos ? 0 : host + 3);
        seen.path = path == std::string::npos ? "/" : url.substr(path);
        for (const auto& [name, value] : headers) {
            std::string lower = name;
            for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
            seen.headers[lower] = value;
        }
        seen.body = payload;
        _queue.push_back({seen, std::move(on_reply)});
    }
    void pump() override {
        if (_net->hold) return;
        std::vector<Pending> due = std::move(_queue);
        _queue.clear();
        for (Pending& p : due) {
            _net->routes.push_back(route(p.seen));
            test_support::ServedReply served = _net->cloud(p.seen);
            p.on_reply(friends_protocol::reduce_reply(true, std::stoi(served.status), served.body));
        }
    }
    void cancel_all() override { _queue.clear(); }
    size_t outstanding() const override { return _queue.size(); }

    static std::string route(const test_support::SeenRequest& r) {
        const std::string path = r.path.substr(0, r.path.find('?'));
        for (const char* name : {"signUp", "delete", ":commit", ":batchGet", "/token"}) {
            if (path.size() >= std::string(name).size() &&
                path.compare(path.size() - std::string(name).size(), std::string::npos, name) ==
                    0) {
                return std::string(name[0] == ':' || name[0] == '/' ? name + 1 : name);
            }
        }
        return r.method == "GET" ? "get" : "?";
    }

  private:
    struct Pending {
        test_support::SeenRequest seen;
        FriendsReplyCallback on_reply;
    };
    std::shared_ptr<Net> _net;
    std::vector<Pending> _queue;
};

// A friend's shared document as its owner's service writes it.
void put_friend(Net& net, const std::string& code, int level, int skin) {
    net.cloud.documents["vellomar_shared/" + code] =
        Dictionary{{"uid", Dictionary{{"stringValue", "friend-" + code.substr(16)}}},
                   {"level", Dictionary{{"integerValue", std::to_string(level)}}},
                   {"skin", Dictionary{{"integerValue", std::to_string(skin)}}},
                   {"updated_at", Dictionary{{"timestampValue", "2026-12-30T08:00:00Z"}}}};
}

const std::string ANNA = "0123456789ABCDEF3F2A";
const std::string BRAM = "FEDCBA98765432100B1E";
const std::string CATO = "00000000000000007C47";

// One game with the feature switched on (or not) over the in-memory cloud.
struct FriendsGame {
    std::shared_ptr<Net> net = std::make_shared<Net>();
    std::shared_ptr<std::string> keychain = std::make_shared<std::string>();
    int made = 0;

    HarnessOptions options(int w = 1920, int h = 1080) {
        HarnessOptions o = HarnessOptions::sized(w, h);
        o.as_player = true;
        o.friends = [this] {
            ++made;
            return std::make_unique<Friends>(
                std::make_unique<vellomar::testing::MemoryCredentialStore>(keychain),
                std::make_unique<CloudTransport>(net), FriendsFakeCloud::settings(9));
        };
        return o;
    }
};

Friends& service(AdventureHarness& h) {
    Friends* f = h.game->friends().service();
    EXPECT_NE(f, nullptr);
    return *f;
}

// Steps until the service has been idle for a few frames (a flush runs a frame after the
// operation that scheduled it).
void settle(AdventureHarness& h) {
    int idle = 0;
    for (int i = 0; i < 400 && idle < 4; ++i) {
        h.step();
        Friends* f = h.game->friends().service();
        idle = f && f->busy() ? 0 : idle + 1;
    }
}

// The friends screen with a profile and its code.
void make_profile(AdventureHarness& h) {
    h.act("friends");
    h.act("friends_enable");
    settle(h);
    ASSERT_TRUE(service(h).enabled());
    ASSERT_FALSE(service(h).code().empty());
}

void follow(AdventureHarness& h, const std::string& code) {
    service(h).follow(code);
    settle(h);
}

std::vector<std::string> texts(const vp::CanvasItem& item) {
    std::vector<std::string> out;
    for (const vp::DrawCommand& c : item.commands().commands) {
        if (c.op == vp::DrawOp::TEXT) out.push_back(c.text);
    }
    return out;
}

bool drew(const vp::CanvasItem& item, const std::string& text) {
    for (const std::string& t : texts(item)) {
        if (t.find(text) != std::string::npos) return true;
    }
    return false;
}

GameButton* button(AdventureHarness& h, const std::string& id) {
    auto it = h.game->router().buttons().find(id);
    return it == h.game->router().buttons().end() ? nullptr : it->second;
}

vp::TextField* field(AdventureHarness& h) {
    return dynamic_cast<vp::TextField*>(h.widget("friend_code"));
}

// Types a code into the friend-code field, as a player does.
void type_code(AdventureHarness& h, const std::string& code) {
    ASSERT_TRUE(h.tap("friend_code"));
    h.app.inject_text(code);
    h.step();
}

std::vector<GameButton*> remove_buttons(AdventureHarness& h) {
    std::vector<GameButton*> out;
    auto* list = dynamic_cast<vp::ScrollContainer*>(h.widget("friends_list"));
    if (!list || !list->content()) return out;
    for (const auto& row : list->content()->children()) {
        for (const auto& child : row->children()) {
            if (auto* b = dynamic_cast<GameButton*>(child.get())) out.push_back(b);
        }
    }
    return out;
}

std::filesystem::path pictures() {
    auto dir = std::filesystem::path(VELLOMAR_BINARY_DIR) / "test_output" / "adventure_friends";
    std::filesystem::create_directories(dir);
    return dir;
}

void shoot(AdventureHarness& h, const std::string& name) {
    // Fades and the map's deferred scroll settle first; a held request stays held.
    h.step_seconds(0.9, 1.0 / 15.0);
    std::string path = (pictures() / (name + ".png")).string();
    EXPECT_TRUE(h.app.screenshot(path)) << path;
}

// ---- Switched off ---------------------------------------------------------------------------

// Every road into the feature, pressed as a player would.
// The harness starts from a save with 6 stars, so that the maps have rooms to show.
void try_every_friends_road(AdventureHarness& h) {
    h.act("adventure_map");
    h.step(3);
    h.act("classic_map");
    h.step(3);
    for (const char* action :
         {"friends", "friends_enable", "friends_refresh", "friends_follow", "friends_copy",
          "friends_delete", "friends_delete_confirm", "friends_cancel", "unfollow:" /* + code */}) {
        h.act(std::string(action) == "unfollow:" ? "unfollow:" + ANNA : action);
        h.step(2);
    }
    h.act("skin:peach");
    h.act("equip_skin");
    h.act("adventure_map");
    h.step(30);
}

TEST(FriendsSwitchedOff, NoNodeNoRequestNoMarkerNoScreen) {
    // The program's own road: the switch off and no friends maker handed in. The quiet row is
    // handed a maker of everything the service would need, down to a transport that records
    // what it is asked to send, but runs quietly; the live row shows that the same roads do
    // reach the service and the transport once the maker switches the feature on.
    struct Case {
        const char* name;
        bool live;
        bool quiet;
        bool service;
    };
    for (Case c : {Case{"off", false, false, false}, Case{"quiet", true, true, false},
                   Case{"live", true, false, true}}) {
        SCOPED_TRACE(c.name);
        auto http = std::make_shared<vp::FakeHttpTransport*>(nullptr);
        auto keychain = std::make_shared<std::string>();
        int made = 0;
        HarnessOptions o = HarnessOptions::player();
        o.as_player = !c.quiet;
        if (c.live) {
            o.friends = [&] {
                ++made;
                auto fake = std::make_unique<vp::FakeHttpTransport>();
                *http = fake.get();
                return std::make_unique<Friends>(
                    std::make_unique<vellomar::testing::MemoryCredentialStore>(keychain),
                    std::make_unique<HttpFriendsTransport>(std::move(fake)),
                    FriendsFakeCloud::settings(9));
            };
        }
        o.saving([](AdventureSave& s) { give_stars(s, 6); });
        AdventureHarness h(std::string("friends_switch_") + c.name, o);
        AdventureGame& g = *h.game;
        int sounds = h.sounds("button");
        h.act("friends");
        h.step();
        EXPECT_EQ(g.place().screen == Screen::Friends, c.service);
        // Accepted as any action is: it sounds, then does nothing.
        if (!c.quiet) {
            EXPECT_EQ(h.sounds("button"), sounds + 1);
        }
        try_every_friends_road(h);

        EXPECT_EQ(made, c.service ? 1 : 0);
        EXPECT_EQ(g.friends().service() != nullptr, c.service);
        bool node = false;
        for (const auto& child : g.children())
            node |= dynamic_cast<Friends*>(child.get()) != nullptr;
        EXPECT_EQ(node, c.service);
        EXPECT_EQ(*http != nullptr && !(*http)->requests().empty(), c.service);
        ASSERT_EQ(g.place().screen, Screen::Map);
        SagaMap* map = h.saga_map();
        ASSERT_NE(map, nullptr);
        // Markers are drawn from this list alone.
        EXPECT_TRUE(map->friends().empty());
        if (!c.service) {
            EXPECT_TRUE(keychain->empty());
            EXPECT_TRUE(h.device->clipboard.empty());
        }
    }
}

TEST(FriendsSwitchedOff, TheFriendsScreenOpensOnlyOverAnAvailableService) {
    // Off iOS there is no keychain: the service exists but is unavailable.
    HarnessOptions o = HarnessOptions::player();
    o.friends = [] {
        return std::make_unique<Friends>(nullptr, nullptr, FriendsFakeCloud::settings(9));
    };
    AdventureHarness h("friends_unavailable", o);
    ASSERT_TRUE(h.game->friends().service());
    EXPECT_FALSE(service(h).available());
    h.act("friends");
    h.step();
    EXPECT_EQ(h.game->place().screen, Screen::Home);
    // A code is still answered, whatever the state: none typed is a malformed one.
    h.act("friends_follow");
    EXPECT_EQ(h.game->captions().notice(), Friends::BAD_CODE);
}

// ---- Switched on ----------------------------------------------------------------------------

TEST(FriendsGlue, MarkersFollowTheServiceOntoTheMap) {
    FriendsGame world;
    AdventureHarness h("friends_markers", world.options());
    make_profile(h);
    put_friend(*world.net, ANNA, 12, 2);
    put_friend(*world.net, BRAM, 0, 8);
    follow(h, ANNA);
    follow(h, BRAM);
    ASSERT_EQ(service(h).friends().size(), 2u);

    // The map is built with the list as it stands; the refresh that its visit starts ends later,
    // and its change reaches the map that is already showing.
    put_friend(*world.net, ANNA, 14, 2);
    h.act("adventure_map");
    SagaMap* map = h.saga_map();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(service(h).busy());
    ASSERT_EQ(map->friends().size(), 2u);
    EXPECT_EQ(map->friends()[0].level, 12);
    settle(h);
    ASSERT_EQ(h.saga_map(), map);
    EXPECT_EQ(map->friends(), service(h).friends());
    EXPECT_EQ(map->friends()[0].level, 14);
    h.step();
    EXPECT_TRUE(drew(*map->canvas(), "3F2A"));
    EXPECT_TRUE(drew(*map->canvas(), "0B1E"));

    // Unfollowed elsewhere: the marker goes at the next change.
    service(h).unfollow(BRAM);
    settle(h);
    h.step();
    EXPECT_EQ(map->friends().size(), 1u);
    EXPECT_FALSE(drew(*map->canvas(), "0B1E"));
    // The classic map has no markers to update.
    h.act("classic_map");
    settle(h);
    EXPECT_EQ(h.saga_map(), nullptr);
}

TEST(FriendsGlue, MapVisitsPublishThePositionAndRefresh) {
    FriendsGame world;
    AdventureHarness h("friends_visits", world.options());
    // Without a profile a visit sends nothing.
    h.act("adventure_map");
    settle(h);
    EXPECT_TRUE(world.net->routes.empty());

    make_profile(h);
    const std::string doc = "vellomar_shared/" + service(h).code();
    auto published = [&](const char* field) {
        return world.net->cloud.documents[doc]
            .dictionary()
            .get(field, Dictionary{})
            .dictionary()
            .get("integerValue", "")
            .as_string();
    };
    EXPECT_EQ(published("level"), "0");
    EXPECT_EQ(published("skin"), "0");

    // Rooms cleared out of order count: the furthest one is the level. Three rooms in order
    // open Peach (skin 1), which goes out with the position.
    h.clear_rooms(3);
    h.act("skin:peach");
    h.act("equip_skin");
    struct Visit {
        const char* action;
        std::string level;
    };
    for (Visit v :
         {Visit{"adventure_map", "10"}, Visit{"classic_map", "11"}, Visit{"friends", "12"}}) {
        SCOPED_TRACE(v.action);
        h.start_room(std::stoi(v.level) - 1);
        ASSERT_TRUE(h.play_solution());
        int gets = world.net->count("get"), commits = world.net->count("commit");
        h.act(v.action);
        settle(h);
        EXPECT_EQ(published("level"), v.level);
        EXPECT_EQ(published("skin"), "1");
        EXPECT_EQ(world.net->count("get"), gets + 1);        // the account document, reloaded
        EXPECT_EQ(world.net->count("commit"), commits + 1);  // one write for the position
        EXPECT_EQ(service(h).status(), Friends::PUBLISHED);
    }
    // A new colour in use goes out at once.
    h.act("skin:default");
    h.act("equip_skin");
    settle(h);
    EXPECT_EQ(published("skin"), "0");
}

TEST(FriendsGlue, TheScreenDisablesItsOperationsWhileBusy) {
    FriendsGame world;
    AdventureHarness h("friends_busy", world.options());
    AdventureGame& g = *h.game;
    const std::vector<std::string> operations{"friends_copy", "friends_follow", "friends_refresh",
                                              "friends_delete"};
    const std::vector<std::string> navigation{"back", "friends_map"};

    // No profile: the one operation waits for the running one.
    h.act("friends");
    world.net->hold = true;
    h.act("friends_enable");
    h.step();
    ASSERT_TRUE(service(h).busy());
    ASSERT_NE(button(h, "friends_enable"), nullptr);
    EXPECT_TRUE(button(h, "friends_enable")->is_disabled());
    EXPECT_FALSE(button(h, "friends_map")->is_disabled());
    world.net->hold = false;
    settle(h);

    put_friend(*world.net, ANNA, 12, 2);
    follow(h, ANNA);
    ASSERT_EQ(remove_buttons(h).size(), 1u);
    for (bool busy : {false, true, false}) {
        SCOPED_TRACE(busy ? "busy" : "idle");
        world.net->hold = busy;
        if (busy) {
            h.act("friends_refresh");
        }
        if (!busy) settle(h);
        h.step();
        ASSERT_EQ(service(h).busy(), busy);
        for (const std::string& id : operations) {
            ASSERT_NE(button(h, id), nullptr) << id;
            EXPECT_EQ(button(h, id)->is_disabled(), busy) << id;
        }
        for (const std::string& id : navigation) EXPECT_FALSE(button(h, id)->is_disabled()) << id;
        ASSERT_NE(field(h), nullptr);
        EXPECT_EQ(field(h)->editable, !busy);
        for (GameButton* b : remove_buttons(h)) EXPECT_EQ(b->is_disabled(), busy);
        if (busy) {
            // A refused operation sends nothing more.
            size_t before = world.net->routes.size();
            h.tap("friends_refresh");
            h.act("unfollow:" + ANNA);
            world.net->hold = false;
            h.step();
            world.net->hold = true;
            EXPECT_EQ(world.net->routes.size(), before + 1);  // only the running refresh's request
        }
    }

    // The deletion question: only its confirmation waits.
    h.act("friends_delete");
    world.net->hold = true;
    service(h).refresh();
    h.step();
    ASSERT_EQ(g.place().modal, Modal::DeleteProfile);
    EXPECT_TRUE(button(h, "delete_confirm")->is_disabled());
    EXPECT_FALSE(button(h, "delete_cancel")->is_disabled());
    EXPECT_FALSE(button(h, "back")->is_disabled());
    EXPECT_EQ(button(h, "friends_refresh"), nullptr);
    EXPECT_EQ(field(h), nullptr);
    world.net->hold = false;
    settle(h);
    EXPECT_FALSE(button(h, "delete_confirm")->is_disabled());
}

TEST(FriendsGlue, TheFriendCodeField) {
    FriendsGame world;
    AdventureHarness h("friends_field", world.options());
    AdventureGame& g = *h.game;
    make_profile(h);
    put_friend(*world.net, ANNA, 12, 2);
    vp::TextField* f = field(h);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->placeholder, "Enter a friend's code");
    EXPECT_EQ(f->max_length, 28);
    EXPECT_EQ(f->accessibility_name(), "Friend code");
    EXPECT_TRUE(f->text().empty());

    // Typing stores the draft, cut at 28 characters.
    ASSERT_TRUE(h.tap("friend_code"));
    h.app.inject_text("0123 4567-89ab cdef 3f2a ++++++");
    h.step();
    EXPECT_EQ(g.friends().draft(), "0123 4567-89ab cdef 3f2a +++");
    // A malformed code is refused with its notice and nothing is sent.
    size_t sent = world.net->routes.size();
    h.key(vp::Key::ENTER);
    EXPECT_EQ(g.captions().notice(), Friends::BAD_CODE);
    EXPECT_EQ(world.net->routes.size(), sent);

    // The draft outlives rebuilds, and submitting follows the code however it was typed.
    h.key(vp::Key::BACKSPACE);
    h.key(vp::Key::BACKSPACE);
    h.key(vp::Key::BACKSPACE);
    h.key(vp::Key::BACKSPACE);
    h.act("setting:high_contrast");
    ASSERT_NE(field(h), nullptr);
    EXPECT_EQ(field(h)->text(), "0123 4567-89ab cdef 3f2a");
    field(h)->grab_focus();
    h.key(vp::Key::ENTER);
    EXPECT_TRUE(service(h).busy());
    // The field keeps its focus over the rebuilds the operation causes.
    EXPECT_TRUE(field(h)->has_focus());
    EXPECT_FALSE(field(h)->editable);
    settle(h);
    ASSERT_EQ(service(h).friends().size(), 1u);
    EXPECT_EQ(service(h).friends()[0].code, ANNA);
    EXPECT_EQ(g.captions().notice(), Friends::FOLLOWED);
    EXPECT_TRUE(field(h)->has_focus());
    EXPECT_EQ(field(h)->text(), "0123 4567-89ab cdef 3f2a");
    EXPECT_EQ(g.friends().draft(), "0123 4567-89ab cdef 3f2a");

    // The row reads as the list shows it; its Remove button unfollows that code.
    std::vector<GameButton*> removes = remove_buttons(h);
    ASSERT_EQ(removes.size(), 1u);
    EXPECT_EQ(removes[0]->accessibility_name(), "Remove Glomby 3F2A");
    EXPECT_EQ(removes[0]->action(), "unfollow:" + ANNA);
    EXPECT_GE(removes[0]->size().x, 154.0);
    EXPECT_GE(removes[0]->size().y, 60.0);
    auto* label = dynamic_cast<vp::Label*>(removes[0]->parent()->find_child("label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Glomby 3F2A · Level 12");
    vp::Vector2 at = removes[0]->global_rect().center();
    h.app.inject_mouse_button(at, true);
    h.app.inject_mouse_button(at, false);
    h.step();
    settle(h);
    EXPECT_TRUE(service(h).friends().empty());
    EXPECT_EQ(g.captions().notice(), Friends::UNFOLLOWED);
}

TEST(FriendsGlue, TheListScrollsToTheFocusedRemoveButton) {
    FriendsGame world;
    AdventureHarness h("friends_list_focus", world.options(1024, 768));
    make_profile(h);
    for (int i = 0; i < 5; ++i) {
        std::string code = "ABCDEF01234567890" + std::string("00") + char('A' + i);
        put_friend(*world.net, code, 3 + i, i);
        follow(h, code);
    }
    auto* list = dynamic_cast<vp::ScrollContainer*>(h.widget("friends_list"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->axis(), vp::Axis::VERTICAL);
    EXPECT_TRUE(list->follow_focus);
    ASSERT_GT(list->max_scroll(), 0.0);
    std::vector<GameButton*> removes = remove_buttons(h);
    ASSERT_EQ(removes.size(), 5u);
    auto in_view = [&](GameButton* b) {
        vp::Rect2 view = list->global_rect(), r = b->global_rect();
        return r.position.y >= view.position.y - 1e-6 && r.end().y <= view.end().y + 1e-6;
    };
    ASSERT_FALSE(in_view(removes.back()));
    removes.back()->grab_focus();
    h.step();
    EXPECT_GT(list->scroll(), 0.0);
    EXPECT_TRUE(in_view(removes.back()));
    removes.front()->grab_focus();
    h.step();
    EXPECT_TRUE(in_view(removes.front()));
    EXPECT_FALSE(in_view(removes.back()));
}

TEST(FriendsGlue, CopyAndTheDeletionQuestion) {
    FriendsGame world;
    AdventureHarness h("friends_copy_delete", world.options());
    AdventureGame& g = *h.game;
    make_profile(h);
    const std::string code = service(h).code();

    // Confirmed only when the clipboard took the code.
    h.device->clipboard_works = false;
    ASSERT_TRUE(h.tap("friends_copy"));
    EXPECT_TRUE(h.device->clipboard.empty());
    EXPECT_EQ(g.captions().notice(), "Copying did not work on this device. Please try again.");
    h.device->clipboard_works = true;
    ASSERT_TRUE(h.tap("friends_copy"));
    EXPECT_EQ(h.device->clipboard, Friends::display_code(code));
    EXPECT_EQ(g.captions().notice(), "Friend code copied. Share it with someone you choose.");

    // Kept, then deleted.
    ASSERT_TRUE(h.tap("friends_delete"));
    EXPECT_EQ(g.place().modal, Modal::DeleteProfile);
    ASSERT_TRUE(h.tap("delete_cancel"));
    EXPECT_EQ(g.place().modal, Modal::None);
    EXPECT_TRUE(service(h).enabled());
    ASSERT_TRUE(h.tap("friends_delete"));
    ASSERT_TRUE(h.tap("delete_confirm"));
    EXPECT_EQ(g.place().modal, Modal::None);
    settle(h);
    EXPECT_FALSE(service(h).enabled());
    EXPECT_EQ(g.captions().notice(), Friends::DELETED);
    EXPECT_TRUE(world.keychain->empty());
    EXPECT_EQ(world.net->cloud.documents.count("vellomar_shared/" + code), 0u);
    EXPECT_NE(button(h, "friends_enable"), nullptr);

    // A new profile after the deletion gets a new code.
    ASSERT_TRUE(h.tap("friends_enable"));
    settle(h);
    ASSERT_TRUE(service(h).enabled());
    EXPECT_NE(service(h).code(), code);
}

TEST(FriendsGlue, ReconnectingAfterARestartWithoutTheCode) {
    FriendsGame world;
    std::string code;
    {
        AdventureHarness first("friends_reconnect_first", world.options());
        make_profile(first);
        code = service(first).code();
    }
    // The next start holds the profile but not yet its code, and the visit's refresh fails.
    AdventureHarness h("friends_reconnect", world.options(1024, 768));
    AdventureGame& g = *h.game;
    ASSERT_TRUE(service(h).enabled());
    EXPECT_TRUE(service(h).code().empty());
    world.net->cloud.script("get", {"500 Internal Server Error", "{}"});
    h.act("friends");
    settle(h);
    EXPECT_EQ(service(h).status(), Friends::REFRESH_FAILED);
    ASSERT_TRUE(service(h).code().empty());
    EXPECT_TRUE(button(h, "friends_copy")->is_disabled());
    EXPECT_TRUE(button(h, "friends_follow")->is_disabled());
    EXPECT_FALSE(button(h, "friends_refresh")->is_disabled());
    h.step();
    EXPECT_TRUE(drew(*g.picture().overlay, "Reconnect to get your code"));
    shoot(h, "code_missing_1024x768");

    // Refresh without a code reconnects the whole profile; with one it refreshes.
    ASSERT_TRUE(h.tap("friends_refresh"));
    settle(h);
    EXPECT_EQ(g.captions().notice(), Friends::ENABLED);
    EXPECT_EQ(service(h).code(), code);
    EXPECT_FALSE(button(h, "friends_copy")->is_disabled());
    ASSERT_TRUE(h.tap("friends_refresh"));
    settle(h);
    EXPECT_EQ(service(h).status(), Friends::REFRESHED);
    EXPECT_EQ(g.captions().notice(), Friends::REFRESHED);
}

// ---- Pictures -------------------------------------------------------------------------------

struct Window {
    const char* tag;
    HarnessOptions (*make)(FriendsGame&);
};

const Window WINDOWS[] = {
    {"1920x1080", [](FriendsGame& w) { return w.options(1920, 1080); }},
    {"1024x768", [](FriendsGame& w) { return w.options(1024, 768); }},
    {"phone",
     [](FriendsGame& w) {
         return w.options(2532, 1170).safe_area({141, 0, 2250, 1107});
     }},
};

class FriendsPictures : public ::testing::TestWithParam<std::string> {};

TEST_P(FriendsPictures, AtEveryWindow) {
    const std::string state = GetParam();
    for (const Window& window : WINDOWS) {
        SCOPED_TRACE(window.tag);
        FriendsGame world;
        HarnessOptions o = window.make(world);
        if (state == "map_markers") o.saving([](AdventureSave& s) { give_stars(s, 30); });
        AdventureHarness h("friends_pictures_" + state, o);
        h.act("friends");
        if (state != "no_profile") make_profile(h);
        if (state == "three_friends" || state == "busy" || state == "map_markers" ||
            state == "larger_text") {
            put_friend(*world.net, ANNA, 12, 2);
            put_friend(*world.net, BRAM, 1, 5);
            put_friend(*world.net, CATO, 12, 7);
            for (const std::string& code : {ANNA, BRAM, CATO}) follow(h, code);
            ASSERT_EQ(service(h).friends().size(), 3u);
        }
        if (state == "busy") {
            type_code(h, "0123-4567");
            world.net->hold = true;
            h.act("friends_refresh");
        } else if (state == "delete_profile") {
            h.act("friends_delete");
        } else if (state == "map_markers") {
            h.act("adventure_map");
            settle(h);
            ASSERT_NE(h.saga_map(), nullptr);
            h.saga_map()->focus_room(11);
        } else if (state == "larger_text") {
            h.act("setting:larger_text");
            type_code(h, "0123 4567 89AB CDEF 3F2A");
        }
        // One picture keeps the last operation's notice, to show it between the list and the
        // bottom row; the others wait until it has gone.
        if (state != "three_friends") h.step_seconds(5.0);
        shoot(h, state + "_" + window.tag);
        if (state == "busy") {
            EXPECT_TRUE(service(h).busy());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(States, FriendsPictures,
                         ::testing::Values("no_profile", "code_empty_list", "three_friends", "busy",
                                           "delete_profile", "map_markers", "larger_text"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

}  // namespace
}  // namespace vellomar::testing
