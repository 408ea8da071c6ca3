// Play aids on the real front-end as a player: the free and paid hints with their video cooldown,
// the earn and close orders, the audio held under videos, the tide notice, the route preview and
// Shape Shift, with a simulated advertising package on a system that reports iOS.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "ads/ad_manager.h"
#include "ads/simulated_ads_backend.h"
#include "adventure_harness.h"
#include "tests/ads/fake_ads_environment.h"

namespace vellomar::testing {
namespace {

constexpr const char* NO_VIDEO =
    "One free hint each try. Watch a video for another when one is ready.";
constexpr const char* DEAD_END = "Undo a move to get back on a perfect route.";

// The play aids' pictures: test_output/adventure_aids/<name>.png.
void picture(AdventureHarness& h, const std::string& name) {
    h.screenshot(name, "adventure_aids");
}
// The same after the modal's fade and the buttons' springs have settled.
void settled_picture(AdventureHarness& h, const std::string& name) {
    h.step_seconds(0.6, 1.0 / 15.0);
    picture(h, name);
}

GameButton* button(AdventureHarness& h, const std::string& id) {
    return dynamic_cast<GameButton*>(h.widget(id));
}

// The line under the hint modal's next-move button, read as a player reads it: the modal
// opened from the room, then closed again with Resume once it has settled.
std::string hint_detail(AdventureHarness& h) {
    if (!h.press("hint")) return "<no hint control>";
    const GameButton* next = button(h, "next_move");
    const std::string detail = next ? next->detail() : "<no next_move button>";
    h.step_seconds(0.6);
    EXPECT_TRUE(h.press("hint_close"));
    h.step_seconds(0.6);
    return detail;
}
// Whether the hint modal offers its "Shape shift" (and the line under it when it does not).
struct ShiftOffer {
    bool offered = false;
    std::string detail;
};
ShiftOffer shift_offer(AdventureHarness& h) {
    ShiftOffer out;
    if (!h.press("hint")) return out;
    if (const auto shift = h.control("shift")) out.offered = !shift->disabled;
    if (const GameButton* b = button(h, "shift")) out.detail = b->detail();
    h.step_seconds(0.6);
    EXPECT_TRUE(h.press("hint_close"));
    h.step_seconds(0.6);
    return out;
}
// With the shapes modal up: the last form whose button may be pressed, -3 when none may.
int offered_form(AdventureHarness& h) {
    int form = -3;
    for (int f = -2; f <= 2; ++f) {
        const auto b = h.control("shape_" + std::to_string(f));
        if (b && !b->disabled) form = f;
    }
    return form;
}

// The seconds of a "Next video in M:SS" line; -1 when the line is not a countdown.
int64_t wait_shown(const std::string& detail) {
    const std::string head = "Next video in ";
    if (detail.rfind(head, 0) != 0) return -1;
    long long minutes = 0, seconds = 0;
    if (std::sscanf(detail.c_str() + head.size(), "%lld:%lld", &minutes, &seconds) != 2) return -1;
    return minutes * 60 + seconds;
}

// Every file of the save folder, by name, byte for byte.
std::map<std::string, std::string> folder_bytes(const std::filesystem::path& folder) {
    std::map<std::string, std::string> out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        out[entry.path().lexically_relative(folder).string()] = bytes.str();
    }
    return out;
}

// An advert that ends inside its own show call, as a package may when the video cannot play or
// was already watched: it either fails to show, or earns and closes, before show returns.
class InstantRewardedAd : public RewardedAd {
  public:
    explicit InstantRewardedAd(bool earns) : _earns(earns) {}
    void set_full_screen_content_callback(FullScreenContentCallback callback) override {
        _callback = std::move(callback);
    }
    void show(OnUserEarnedRewardListener listener) override {
        ++shows;
        if (!_earns) {
            if (_callback.on_ad_failed_to_show_full_screen_content) {
                _callback.on_ad_failed_to_show_full_screen_content({3, "failed to show"});
            }
            return;
        }
        if (listener) listener({"coins", 10});
        if (_callback.on_ad_dismissed_full_screen_content) {
            _callback.on_ad_dismissed_full_screen_content();
        }
    }
    void destroy() override {}
    int shows = 0;

  private:
    bool _earns;
    FullScreenContentCallback _callback;
};

// Sets the ad manager's default factories for one test and puts the old ones back after.
struct AdsWorld {
    AdsWorld() {
        old_backend = VellomarAdManager::default_backend_factory();
        old_environment = VellomarAdManager::default_environment_factory();
        VellomarAdManager::set_default_backend_factory([this] { return backend; });
        VellomarAdManager::set_default_environment_factory([this] {
            ++environments_made;
            return env;
        });
    }
    ~AdsWorld() {
        VellomarAdManager::set_default_backend_factory(old_backend);
        VellomarAdManager::set_default_environment_factory(old_environment);
    }
    // Consent not needed, tracking allowed, the package started, the hint video loaded (the
    // simulated one, or the advert given).
    void start_and_load(AdventureHarness& h, std::shared_ptr<RewardedAd> hint_ad = nullptr) {
        env->tree = &h.app.tree();
        backend->consent = ConsentStatus::NOT_REQUIRED;
        // The privacy control readies the adverts on its way.
        h.act("privacy");
        ASSERT_TRUE(h.ads());
        ASSERT_FALSE(backend->consent_updates.empty());
        backend->consent_updates.back().succeed();
        env->tracking->answer(VellomarTracking::STATUS_AUTHORIZED);
        ASSERT_FALSE(backend->initializations.empty());
        backend->initializations.back().complete();
        // The first loads come one per purpose: store stars, route hint, heart.
        ASSERT_EQ(backend->rewarded_loads.size(), 3u);
        if (hint_ad) {
            backend->rewarded_loads[1].callback.on_ad_loaded(hint_ad);
        } else {
            backend->rewarded_loads[1].succeed();
        }
        ASSERT_TRUE(h.ads()->is_rewarded_ready(VellomarAdPacing::REWARD_ROUTE_HINT));
    }
    // Answers the newest load: after a video the manager asks for the next one of its purpose.
    void load_hint_video() { backend->rewarded_loads.back().succeed(); }
    std::shared_ptr<SimulatedAdsBackend::SimulatedRewardedAd> shown_video() const {
        for (auto& ad : backend->rewarded_ads) {
            if (ad->shows > 0 && !ad->destroyed) return ad;
        }
        return nullptr;
    }

    std::shared_ptr<SimulatedAdsBackend> backend = std::make_shared<SimulatedAdsBackend>();
    std::shared_ptr<FakeAdsEnvironment> env = std::make_shared<FakeAdsEnvironment>();
    int environments_made = 0;
    VellomarAdManager::BackendFactory old_backend;
    VellomarAdManager::EnvironmentFactory old_environment;
};

// As a player who lost a heart a moment ago.
HarnessOptions one_heart_short() {
    return HarnessOptions::listening().saving([](AdventureSave& s) {
        s.journey.lives = AdventureProgress::MAX_LIVES - 1;
        s.journey.life_at = int64_t(HARNESS_START_UNIX);
    });
}

// A room whose start has a route, started as a player.
void start_first_room(AdventureHarness& h) {
    h.start_room(0);
    ASSERT_TRUE(h.game->session().puzzle().solve_current().solved);
}

TEST(AdventureHints, FreeHintThenSecondRequests) {
    struct Case {
        const char* name;
        bool manager;
        bool loaded;
        bool refuse_show;
        const char* notice;
        bool in_progress;
    };
    const Case cases[] = {
        {"video_ready", true, true, false, "Try swiping", true},
        {"not_ready", true, false, false, NO_VIDEO, false},
        {"no_manager", false, false, false, NO_VIDEO, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsWorld ads;
        if (!c.manager) ads.env->os = "Linux";
        AdventureHarness h(std::string("hints_second_") + c.name, HarnessOptions::listening());
        AdventureGame& g = *h.game;
        if (c.manager) {
            ads.env->tree = &h.app.tree();
            if (c.loaded) {
                ads.start_and_load(h);
            } else {
                h.act("privacy");
            }
        }
        start_first_room(h);
        h.act("next_hint");
        EXPECT_TRUE(g.hints().free_used());
        EXPECT_NE(g.hints().direction(), IntVec{});
        EXPECT_EQ(g.captions().notice().rfind("Try swiping ", 0), 0u) << g.captions().notice();
        h.step_seconds(5.1);  // the arrow has gone
        h.act("next_hint");
        EXPECT_EQ(g.hints().reward().in_progress(), c.in_progress);
        if (c.in_progress) {
            EXPECT_EQ(g.hints().reward().kind(), "hint");
            // The hint waits for the video to close: nothing under the video.
            EXPECT_EQ(g.hints().direction(), IntVec{});
        } else {
            EXPECT_EQ(g.captions().notice(), c.notice);
            EXPECT_DOUBLE_EQ(g.captions().notice_left(), 4.0);
        }
        EXPECT_EQ(h.ads() != nullptr, c.manager);
        // The system is checked on the very environment the manager was made with: one is
        // made for the first need, and none after while the manager lives.
        if (c.manager) {
            EXPECT_EQ(ads.environments_made, 1);
        }
    }
}

TEST(AdventureHints, EarnedHintShowsAfterTheVideoClosesAndStartsTheCooldown) {
    AdsWorld ads;
    AdventureHarness h("hints_paid", HarnessOptions::listening());
    AdventureGame& g = *h.game;
    ads.start_and_load(h);
    start_first_room(h);
    h.act("next_hint");   // the free one
    h.step_seconds(5.1);  // the arrow has gone
    ASSERT_EQ(hint_detail(h), "Watch a short video");
    h.act("next_hint");
    ASSERT_TRUE(g.hints().reward().in_progress());
    auto video = ads.shown_video();
    ASSERT_TRUE(video);
    // The game's audio is held under the video, across an app pause and resume.
    EXPECT_TRUE(g.sound()->is_paused());
    EXPECT_TRUE(g.sound()->music_player()->paused());
    h.app.notify_app_paused();
    h.app.notify_app_resumed();
    EXPECT_TRUE(g.sound()->is_paused());
    EXPECT_TRUE(g.sound()->music_player()->paused());

    video->earn();
    EXPECT_TRUE(g.hints().reward().granted());
    EXPECT_EQ(g.hints().video_at(), int64_t(h.clock->unix_time()));
    EXPECT_EQ(g.hints().direction(), IntVec{});  // not yet: the video still covers the screen
    // A late second earn grants nothing more.
    video->earn();
    h.step_seconds(10.0);  // a long video
    video->dismiss();
    h.step();
    EXPECT_FALSE(g.hints().reward().in_progress());
    EXPECT_FALSE(g.sound()->is_paused());
    EXPECT_FALSE(g.sound()->music_player()->paused());
    ASSERT_NE(g.hints().direction(), IntVec{});
    EXPECT_EQ(g.captions().notice().rfind("Try swiping ", 0), 0u);
    // The notice counts its full 4 s and the arrow its 5 s from the close.
    h.step_seconds(3.9);
    EXPECT_FALSE(g.captions().notice().empty());
    EXPECT_NE(g.hints().direction(), IntVec{});
    h.step_seconds(1.0);
    EXPECT_NE(g.hints().direction(), IntVec{});
    h.step_seconds(0.3);
    EXPECT_EQ(g.hints().direction(), IntVec{});

    // An hour's cooldown: a loaded video is not offered meanwhile.
    ads.load_hint_video();
    EXPECT_GT(wait_shown(hint_detail(h)), 3500);
    h.act("next_hint");
    EXPECT_EQ(g.captions().notice(), NO_VIDEO);
    // A clock set back cannot stretch the wait past an hour.
    double earned = double(g.hints().video_at());
    h.clock->set_unix_time(earned - 86400.0);
    const int64_t stretched = wait_shown(hint_detail(h));
    EXPECT_GT(stretched, 0);
    EXPECT_LE(stretched, 3600);
    // Past the hour the loaded video is offered again, and a request shows it.
    h.clock->set_unix_time(earned + 3601.0);
    EXPECT_EQ(hint_detail(h), "Watch a short video");
    h.act("next_hint");
    EXPECT_TRUE(g.hints().reward().in_progress());
}

TEST(AdventureHints, CooldownOutlivesARestart) {
    int64_t earned = 0;
    {
        AdsWorld ads;
        AdventureHarness h("hints_restart", HarnessOptions::listening());
        AdventureGame& g = *h.game;
        ads.start_and_load(h);
        start_first_room(h);
        h.act("next_hint");
        h.act("next_hint");
        auto video = ads.shown_video();
        ASSERT_TRUE(video);
        video->earn();
        video->dismiss();
        earned = g.hints().video_at();
        ASSERT_GT(earned, 0);
    }
    // The same folder, ten minutes later: the wait is read back from the save.
    HarnessOptions again = HarnessOptions::listening();
    again.keep_folder = true;
    AdsWorld ads;
    AdventureHarness h("hints_restart", again);
    AdventureGame& g = *h.game;
    EXPECT_EQ(g.hints().video_at(), earned);
    h.clock->set_unix_time(double(earned) + 600.0);
    ads.start_and_load(h);
    start_first_room(h);
    h.act("next_hint");  // free again in the new try
    EXPECT_EQ(wait_shown(hint_detail(h)), 3000);
    h.act("next_hint");
    EXPECT_FALSE(g.hints().reward().in_progress());
    EXPECT_EQ(g.captions().notice(), NO_VIDEO);
}

TEST(AdventureHints, CloseWithoutEarnAndRefusedShow) {
    AdsWorld ads;
    AdventureHarness h("hints_unearned", HarnessOptions::listening());
    AdventureGame& g = *h.game;
    ads.start_and_load(h);
    start_first_room(h);
    h.act("next_hint");
    h.step_seconds(5.1);  // the arrow has gone
    h.act("next_hint");
    auto video = ads.shown_video();
    ASSERT_TRUE(video);
    // A second request while the video shows does nothing.
    h.act("next_hint");
    EXPECT_EQ(video->shows, 1);
    video->dismiss();
    EXPECT_FALSE(g.hints().reward().in_progress());
    EXPECT_EQ(g.hints().direction(), IntVec{});
    EXPECT_EQ(g.hints().video_at(), 0);
    // An earn after the close grants nothing.
    video->earn();
    EXPECT_FALSE(g.hints().reward().granted());
    EXPECT_EQ(g.hints().direction(), IntVec{});
    EXPECT_FALSE(g.sound()->is_paused());

    // The package refusing to show: back to idle with the loading notice. A video that fails
    // to show is dropped by the manager, so load one and make it fail.
    ads.load_hint_video();
    ASSERT_EQ(hint_detail(h), "Watch a short video");
    h.act("next_hint");
    auto second = ads.shown_video();
    ASSERT_TRUE(second);
    second->fail_to_show();
    EXPECT_FALSE(g.hints().reward().in_progress());
    EXPECT_FALSE(g.sound()->is_paused());
}

TEST(AdventureHints, HeartVideoHoldsTheAudioUntilItCloses) {
    if (!ADVENTURE_LIVES_ENABLED) GTEST_SKIP() << "hearts are off in this build";
    AdsWorld ads;
    AdventureHarness h("hints_heart", one_heart_short());
    AdventureGame& g = *h.game;
    ads.start_and_load(h);
    ads.backend->rewarded_loads[2].succeed();  // the heart video
    int64_t lives = g.progression().lives();
    ASSERT_LT(lives, AdventureProgress::MAX_LIVES);
    h.act("reward_life");
    ASSERT_TRUE(g.hints().reward().in_progress());
    EXPECT_EQ(g.hints().reward().kind(), "life");
    EXPECT_TRUE(g.sound()->music_player()->paused());
    h.app.notify_app_paused();
    h.app.notify_app_resumed();
    EXPECT_TRUE(g.sound()->music_player()->paused());
    // A hint asked for under a heart video is no grant of it.
    h.act("next_hint");
    EXPECT_FALSE(g.hints().reward().granted());
    EXPECT_EQ(g.hints().video_at(), 0);
    auto video = ads.shown_video();
    ASSERT_TRUE(video);
    video->earn();
    EXPECT_EQ(g.progression().lives(), lives + 1);
    video->dismiss();
    EXPECT_FALSE(g.hints().reward().in_progress());
    EXPECT_FALSE(g.sound()->music_player()->paused());
}

// The lives screen watches the heart video: its button wakes when the video loads, a heart earned
// by it puts the button on cooldown, and the next video's load changes nothing while the cooldown
// runs.
TEST(AdventureHints, TheLivesScreenFollowsTheHeartVideosReadiness) {
    if (!ADVENTURE_LIVES_ENABLED) GTEST_SKIP() << "hearts are off in this build";
    AdsWorld ads;
    AdventureHarness h("hints_lives_screen", one_heart_short());
    AdventureGame& g = *h.game;
    ads.start_and_load(h);
    h.act("adventure_map");
    h.step(2);
    h.act("lives");  // the map's hearts button
    h.step(2);
    ASSERT_EQ(h.screen(), Screen::Lives);
    auto video_button = [&] { return g.router().buttons().at("reward_life"); };
    EXPECT_EQ(video_button()->label(), "Video unavailable");
    EXPECT_TRUE(video_button()->is_disabled());
    ads.backend->rewarded_loads[2].succeed();  // the heart video
    h.step();
    EXPECT_EQ(video_button()->label(), "Watch a video · +1 heart");
    EXPECT_FALSE(video_button()->is_disabled());
    GameButton* before = video_button();
    h.step(30);
    EXPECT_EQ(video_button(), before) << "rebuilt with nothing changed";

    ASSERT_TRUE(h.click("reward_life"));
    auto video = ads.shown_video();
    ASSERT_TRUE(video);
    video->earn();
    video->dismiss();
    h.step();
    EXPECT_EQ(g.progression().lives(), 5);
    EXPECT_EQ(video_button()->label(), "Lives are full");
    EXPECT_TRUE(video_button()->is_disabled());
}

TEST(AdventureHints, HintModalFreeThenVideoReadyThenCooldown) {
    AdsWorld ads;
    AdventureHarness h("hints_modal_states", HarnessOptions::listening());
    AdventureGame& g = *h.game;
    ads.start_and_load(h);
    h.start_room(6);

    ASSERT_TRUE(h.tap("hint"));
    ASSERT_EQ(g.place().modal, Modal::Hint);
    GameButton* next = button(h, "next_move");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->label(), "Show next move");
    EXPECT_FALSE(next->is_disabled());
    EXPECT_EQ(next->detail(), "");
    settled_picture(h, "hint_free");
    ASSERT_TRUE(h.tap("next_move"));
    EXPECT_TRUE(g.hints().free_used());
    EXPECT_TRUE(g.place().modal == Modal::None);

    ASSERT_TRUE(h.tap("hint"));
    next = button(h, "next_move");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->label(), "Watch to see next move");
    EXPECT_EQ(next->detail(), "Watch a short video");
    EXPECT_FALSE(next->is_disabled());
    settled_picture(h, "hint_video_ready");
    ASSERT_TRUE(h.tap("next_move"));
    ASSERT_TRUE(g.hints().reward().in_progress());
    auto video = ads.shown_video();
    ASSERT_TRUE(video);
    video->earn();
    h.step_seconds(20.0);
    video->dismiss();
    h.step();
    EXPECT_TRUE(g.place().modal == Modal::None);
    EXPECT_NE(g.hints().direction(), IntVec{});

    // The next video is loaded at once, but the hour has not passed: the button counts it down.
    ads.load_hint_video();
    ASSERT_TRUE(h.tap("hint"));
    next = button(h, "next_move");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->label(), "Free hint used");
    EXPECT_TRUE(next->is_disabled());
    const int64_t wait = wait_shown(next->detail());
    EXPECT_GT(wait, 3500);
    EXPECT_LE(wait, 3600);
    EXPECT_EQ(next->accessibility_name(), "Free hint used. " + next->detail());
    settled_picture(h, "hint_cooldown");
    // The line keeps counting while the modal stays open.
    h.step_seconds(2.0);
    next = button(h, "next_move");
    ASSERT_TRUE(next);
    EXPECT_LT(wait_shown(next->detail()), wait);
    EXPECT_GT(wait_shown(next->detail()), wait - 10);
    // When the hour is up the button wakes by itself.
    h.clock->set_unix_time(double(g.hints().video_at()) + 3600.0);
    h.step();
    next = button(h, "next_move");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->label(), "Watch to see next move");
    EXPECT_EQ(next->detail(), "Watch a short video");
    EXPECT_FALSE(next->is_disabled());
}

// The same modal on a phone whose safe area leaves out the notch's side: its two video states.
TEST(AdventureHints, HintModalVideoStatesOnAPhone) {
    AdsWorld ads;
    HarnessOptions o = HarnessOptions::listening();
    o.width = 2532;
    o.height = 1170;
    o.safe_area({141, 0, 2250, 1107});
    AdventureHarness h("hints_modal_phone", o);
    ads.start_and_load(h);
    h.start_room(6);
    h.act("next_hint");
    ASSERT_TRUE(h.tap("hint"));
    ASSERT_EQ(button(h, "next_move")->detail(), "Watch a short video");
    settled_picture(h, "hint_video_ready_phone");
    // A video earned, and a quarter of an hour gone by since.
    ASSERT_TRUE(h.tap("next_move"));
    auto video = ads.shown_video();
    ASSERT_TRUE(video);
    video->earn();
    const int64_t earned = h.now();
    video->dismiss();
    ads.load_hint_video();
    h.step_seconds(6.0);  // the hint it paid for has gone
    h.clock->set_unix_time(double(earned + 900));
    h.step();
    ASSERT_TRUE(h.tap("hint"));
    EXPECT_EQ(button(h, "next_move")->detail(), "Next video in 45:00");
    settled_picture(h, "hint_cooldown_phone");
}

TEST(AdventureHints, AdvertsThatEndInsideTheShowCallReleaseTheAudio) {
    struct Case {
        const char* name;
        bool heart;
        bool earns;
    };
    const Case cases[] = {
        {"hint_fails_to_show", false, false},
        {"hint_earns_and_closes", false, true},
        {"heart_fails_to_show", true, false},
        {"heart_earns_and_closes", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A heart video is offered only where hearts are on.
        if (c.heart && !ADVENTURE_LIVES_ENABLED) continue;
        AdsWorld ads;
        AdventureHarness h(std::string("hints_instant_") + c.name,
                           c.heart ? one_heart_short() : HarnessOptions::listening());
        AdventureGame& g = *h.game;
        auto ad = std::make_shared<InstantRewardedAd>(c.earns);
        ads.start_and_load(h, c.heart ? nullptr : ad);
        start_first_room(h);
        int64_t lives = 0;
        if (c.heart) {
            ads.backend->rewarded_loads[2].callback.on_ad_loaded(ad);
            lives = g.progression().lives();
            h.act("reward_life");
        } else {
            h.act("next_hint");   // the free one
            h.step_seconds(5.1);  // its arrow and notice have gone
            h.act("next_hint");
        }
        EXPECT_EQ(ad->shows, 1);
        EXPECT_FALSE(g.hints().reward().in_progress());
        EXPECT_TRUE(g.hints().reward().kind().empty());
        EXPECT_FALSE(g.sound()->is_paused());
        EXPECT_FALSE(g.sound()->music_player()->paused());
        if (c.heart) {
            EXPECT_EQ(g.progression().lives(), lives + (c.earns ? 1 : 0));
        } else {
            EXPECT_EQ(g.hints().direction() != IntVec{}, c.earns);
            EXPECT_EQ(g.hints().video_at(), c.earns ? h.now() : 0);
        }
    }
}

TEST(AdventureHints, DeadEndUsesTheFreeHintAndShowsOnlyTheUndoNotice) {
    // Every position swipes reach in the shipped rooms still has a route, so the dead end is a
    // valid resting place a stored run can hold: a pocket of a room, on the start's grid, from
    // which the exit cannot be reached.
    std::optional<std::pair<int, MoveState>> dead_end;
    for (int room = 0; room < int(AdventureCampaign::ROOMS.size()) && !dead_end; ++room) {
        const RoomDefinition& row = AdventureCampaign::ROOMS[size_t(room)];
        VellomarPuzzle start;
        if (!start.load_definition(row, room)) continue;
        const IntVec size = start.section_size(start.section) * 8;
        for (int x = start.anchor.x % 8; x <= size.x && !dead_end; x += 8) {
            for (int y = start.anchor.y % 8; y <= size.y && !dead_end; y += 8) {
                PuzzleSnapshot at = start.snapshot();
                at.anchor = IntVec{x, y};
                VellomarPuzzle e;
                if (!e.restore(at, row) || e.solve_current().solved) continue;
                dead_end = {room, AdventureHarness::state_of(e)};
            }
        }
    }
    ASSERT_TRUE(dead_end);
    // A run a previous session left there, in a room it had cleared.
    const int room = dead_end->first;
    AdventureHarness h("hints_dead_end", HarnessOptions::player().saving([&](AdventureSave& s) {
        s.best[attempt_room_key(false, room)] = 9;
        s.active_attempt = stored_run(room);
        s.active_attempt->state = dead_end->second.to_variant();
    }));
    AdventureGame& g = *h.game;
    h.act("continue");
    h.step();
    ASSERT_EQ(h.place().room, room);
    ASSERT_EQ(h.state(), dead_end->second);
    ASSERT_TRUE(h.tap("hint"));
    ASSERT_TRUE(h.tap("next_move"));
    EXPECT_TRUE(g.hints().free_used());
    EXPECT_TRUE(g.place().modal == Modal::None);
    EXPECT_EQ(g.captions().notice(), DEAD_END);
    EXPECT_NEAR(g.captions().notice_left(), 4.0, 2 * FRAME);
    EXPECT_EQ(g.hints().direction(), IntVec{});
    // The cleared room's preview finds no route either, and starts nothing.
    h.step_seconds(4.1);
    ASSERT_EQ(g.captions().notice_left(), 0.0);
    h.act("preview");
    EXPECT_FALSE(g.hints().previewing());
    EXPECT_EQ(g.captions().notice(), DEAD_END);
    EXPECT_NEAR(g.captions().notice_left(), 4.0, 1e-9);
    // The free hint is spent: without adverts the next request only explains.
    h.act("next_hint");
    EXPECT_EQ(g.captions().notice(), NO_VIDEO);
    EXPECT_EQ(g.hints().direction(), IntVec{});
}

TEST(AdventureHints, FreeHintReturnsWithEveryCommittedStartButNotWithUndo) {
    auto play_safe_move = [](AdventureHarness& h) {
        auto d = find_direction(h.game->session().puzzle(), [](const SwipeResult& r) {
            return r.changed && !r.dead && !r.complete;
        });
        ASSERT_TRUE(d);
        h.swipe_key(*d);
        ASSERT_TRUE(h.wait_idle());
    };
    {
        AdventureHarness h("hints_free_again");
        AdventureGame& g = *h.game;
        h.start_room(0);
        play_safe_move(h);
        h.act("next_hint");
        ASSERT_TRUE(g.hints().free_used());
        // Undo gives back the position, not the hint.
        h.key(vp::Key::Z);
        ASSERT_TRUE(h.wait_idle());
        EXPECT_EQ(g.session().puzzle().moves, 0);
        EXPECT_TRUE(g.hints().free_used());
        h.act("next_hint");
        EXPECT_EQ(g.captions().notice(), NO_VIDEO);
        // A restart and a new room each begin a try with its own free hint.
        h.act("retry");
        h.step();
        EXPECT_EQ(g.session().room_index(), 0);
        EXPECT_FALSE(g.hints().free_used());
        h.act("next_hint");
        ASSERT_TRUE(g.hints().free_used());
        h.start_room(1);
        EXPECT_FALSE(g.hints().free_used());
        h.act("next_hint");
        ASSERT_TRUE(g.hints().free_used());
        // Back in the open room, a run with its hint taken is left for the next session.
        h.start_room(0);
        EXPECT_FALSE(g.hints().free_used());
        play_safe_move(h);
        h.act("next_hint");
        ASSERT_TRUE(g.hints().free_used());
    }
    // The run resumed after the program was closed is a new try too.
    HarnessOptions again;
    again.keep_folder = true;
    AdventureHarness h("hints_free_again", again);
    ASSERT_TRUE(h.tap("continue"));
    EXPECT_EQ(h.game->session().room_index(), 0);
    EXPECT_EQ(h.game->session().puzzle().moves, 1);
    EXPECT_FALSE(h.game->hints().free_used());
}

TEST(AdventureHints, UpwardHintAndItsArrow) {
    AdventureHarness h("hints_up", HarnessOptions::player());
    AdventureGame& g = *h.game;
    // A position whose route begins upward.
    auto up = find_room_route([](const SwipeResult& r) { return r.changed; }, 1,
                              [](const VellomarPuzzle& p, const RoomDefinition&) {
                                  auto s = p.solve_current();
                                  return s.solved && !s.path.empty() && s.path.front() == UP;
                              });
    ASSERT_TRUE(up);
    h.start_room(up->room, false);
    h.act("next_hint");
    EXPECT_EQ(g.captions().notice(), "Try swiping up.");
    EXPECT_EQ(g.hints().direction(), UP);
    h.step(10);
    picture(h, "arrow");
    // The next move clears the arrow.
    h.swipe_key(UP);
    h.wait_idle();
    EXPECT_EQ(g.hints().direction(), IntVec{});
}

TEST(AdventureHints, TideNoticeWhenTheRouteIsTooLong) {
    AdventureHarness h("hints_tide", HarnessOptions::player());
    AdventureGame& g = *h.game;
    // A room whose start needs six moves and one that needs four, run in Mastery.
    auto room_needing = [](int moves) {
        for (size_t i = 0; i < AdventureCampaign::ROOMS.size(); ++i) {
            VellomarPuzzle p;
            if (!p.load_definition(AdventureCampaign::ROOMS[i], int(i))) continue;
            if (p.solve_current().moves == moves) return int(i);
        }
        return -1;
    };
    struct Case {
        int needed;
        bool arrow;
    };
    for (Case c : {Case{6, false}, Case{4, true}}) {
        SCOPED_TRACE(c.needed);
        int room = room_needing(c.needed);
        ASSERT_GE(room, 0);
        h.start_room(room, false, true);
        const int64_t cap =
            AdventureProgress::move_cap(room, AdventureCampaign::ROOMS[size_t(room)].target);
        ASSERT_TRUE(spend(h, cap - 4));
        h.act("next_hint");
        if (c.arrow) {
            EXPECT_NE(g.hints().direction(), IntVec{});
            EXPECT_EQ(g.captions().notice().rfind("Try swiping ", 0), 0u);
        } else {
            EXPECT_EQ(g.hints().direction(), IntVec{});
            EXPECT_EQ(
                g.captions().notice(),
                "This route needs 6 moves; you have 4 left. Restart for a fresh move budget.");
            EXPECT_DOUBLE_EQ(g.captions().notice_left(), 5.0);
        }
    }
}

// A room of two sections or more whose first section a route leaves.
std::optional<RoomRoute> two_section_room() {
    return find_room_route([](const SwipeResult& r) { return r.changed; }, 1,
                           [](const VellomarPuzzle& p, const RoomDefinition&) {
                               return p.section_count() >= 2 && p.solve_current().solved;
                           });
}

TEST(AdventurePreview, AnUnclearedRoomPointsTheWayInstead) {
    const auto gate = two_section_room();
    ASSERT_TRUE(gate);
    AdventureHarness h("preview_uncleared", HarnessOptions::listening());
    AdventureGame& g = *h.game;
    h.start_room(gate->room);
    h.act("preview");
    EXPECT_FALSE(g.hints().previewing());
    EXPECT_NE(g.hints().direction(), IntVec{});
    EXPECT_FALSE(g.hints().free_used()) << "the free hint is kept";
}

TEST(AdventurePreview, StopsAfterTheCrossingAndYourTurnRestores) {
    const auto gate = two_section_room();
    ASSERT_TRUE(gate);
    // The room was cleared in an earlier session.
    AdventureHarness h("preview_two_sections",
                       HarnessOptions::listening().saving([&](AdventureSave& s) {
                           s.best[attempt_room_key(false, gate->room)] = 9;
                       }));
    AdventureGame& g = *h.game;
    h.start_room(gate->room);
    MoveState before = h.state();
    const vp::Vector2 anchor = g.body().anchor(), size = g.body().size();
    const int mask = g.session().visual_switch_mask();
    const auto files = folder_bytes(h.folder);
    ASSERT_FALSE(files.empty());
    const int saves = h.saves();
    h.forget_sounds();
    int searches = int(g.hints().searches());
    h.act("preview");
    ASSERT_TRUE(g.hints().previewing());
    EXPECT_EQ(g.hints().searches(), searches + 1);
    h.step(6);
    ASSERT_FALSE(g.motion().steps().empty());
    picture(h, "preview_mid_route");
    for (int i = 0; i < 600 && g.place().modal != Modal::PreviewDone; ++i) h.step();
    EXPECT_EQ(g.place().modal, Modal::PreviewDone);
    settled_picture(h, "preview_done");
    ASSERT_TRUE(g.hints().preview_engine());
    // It stopped on the move that left the starting section, or on the room's completion.
    EXPECT_TRUE(g.hints().preview_engine()->section != g.hints().preview_origin_section() ||
                g.hints().preview_engine()->complete);
    // "Watch again" plays the route anew from the real position, to the same stop.
    const MoveState stop = AdventureHarness::state_of(*g.hints().preview_engine());
    ASSERT_TRUE(h.tap("preview_again"));
    EXPECT_TRUE(g.hints().previewing());
    EXPECT_TRUE(g.place().modal == Modal::None);
    EXPECT_EQ(g.hints().preview_cursor(), 0);
    for (int i = 0; i < 600 && g.place().modal != Modal::PreviewDone; ++i) h.step();
    ASSERT_EQ(g.place().modal, Modal::PreviewDone);
    EXPECT_EQ(AdventureHarness::state_of(*g.hints().preview_engine()), stop);
    h.step_seconds(0.6, 1.0 / 15.0);
    // The main engine never moved, and nothing was counted, saved or heard.
    EXPECT_EQ(h.state(), before);
    EXPECT_EQ(h.saves(), saves);
    for (const auto& r : h.heard()) {
        EXPECT_NE(r.kind, "swipe");
        EXPECT_NE(r.kind, "door");
        EXPECT_NE(r.kind, "impact");
        EXPECT_NE(r.kind, "blocked");
        EXPECT_NE(r.kind, "crystal");
    }
    // Not a byte of the save folder changed.
    EXPECT_EQ(folder_bytes(h.folder), files);
    // "Your turn" puts the real position back on the board, as it was.
    ASSERT_TRUE(h.tap("preview_back"));
    EXPECT_FALSE(g.hints().previewing());
    EXPECT_FALSE(g.hints().preview_engine());
    EXPECT_TRUE(g.place().modal == Modal::None);
    EXPECT_EQ(h.state(), before);
    EXPECT_EQ(g.body().section(), g.session().puzzle().section);
    EXPECT_EQ(g.body().anchor(), anchor);
    EXPECT_EQ(g.body().size(), size);
    EXPECT_EQ(g.session().visual_switch_mask(), mask);
    EXPECT_FALSE(g.hints().free_used());
    EXPECT_EQ(folder_bytes(h.folder), files);

    // Mastery gets the hint instead.
    h.start_room(gate->room, false, true);
    h.act("preview");
    EXPECT_FALSE(g.hints().previewing());
    EXPECT_NE(g.hints().direction(), IntVec{});
    EXPECT_FALSE(g.hints().free_used());
}

TEST(AdventureShift, AvailabilityAndCost) {
    AdventureHarness h("shift_rules", HarnessOptions::player());
    AdventureGame& g = *h.game;
    // Room index 4: none; 5: one per run; none in Mastery.
    h.start_room(4);
    EXPECT_FALSE(shift_offer(h).offered);
    EXPECT_EQ(shift_offer(h).detail, "From level 6");
    h.start_room(5);
    EXPECT_TRUE(shift_offer(h).offered);
    h.start_room(5, false, true);
    EXPECT_FALSE(shift_offer(h).offered);
    EXPECT_EQ(shift_offer(h).detail, "Not in Mastery");

    // Find an adventure room from the sixth on with a form the engine allows at the start.
    for (int room = 5; room < 60; ++room) {
        h.start_room(room);
        int64_t spent = g.session().attempt_spent();
        int moves = h.engine().moves;
        // As a player: the hint modal's "Shape shift", then that form's button.
        ASSERT_TRUE(h.tap("hint"));
        ASSERT_TRUE(h.tap("shift"));
        ASSERT_EQ(h.modal(), Modal::Shapes);
        const int form = offered_form(h);
        if (form == -3) {
            ASSERT_TRUE(h.tap("shape_cancel"));
            continue;
        }
        ASSERT_TRUE(h.tap("shape_" + std::to_string(form)));
        EXPECT_TRUE(h.modal() == Modal::None);
        EXPECT_EQ(h.engine().form, form);
        EXPECT_EQ(h.engine().moves, moves + 1);
        EXPECT_EQ(g.session().attempt_spent(), spent + 1);
        EXPECT_TRUE(g.session().attempt_shift_spent());
        EXPECT_EQ(g.session().undo_stack().size(), 1u);
        EXPECT_EQ(h.heard().back().kind, "impact");
        EXPECT_DOUBLE_EQ(h.heard().back().energy, 0.7);
        h.step_seconds(0.6);
        EXPECT_FALSE(shift_offer(h).offered);
        EXPECT_EQ(shift_offer(h).detail, "Already used");
        // Undo gives back the position, but neither the shift nor its spent move.
        h.act("undo");
        EXPECT_NE(h.engine().form, form);
        EXPECT_EQ(h.engine().moves, moves);
        EXPECT_EQ(g.session().attempt_spent(), spent + 1);
        EXPECT_TRUE(g.session().attempt_shift_spent());
        EXPECT_FALSE(shift_offer(h).offered);
        return;
    }
    FAIL() << "no room allows a shift at its start";
}

TEST(AdventureShift, ShapesModalQueriesOncePerOpening) {
    AdventureHarness h("shift_actions", HarnessOptions::player());
    AdventureGame& g = *h.game;
    h.start_room(5);
    int64_t searches = g.hints().searches();
    h.act("shapes");
    EXPECT_EQ(g.place().modal, Modal::Shapes);
    EXPECT_EQ(g.hints().shape_queries().size(), 5u);
    EXPECT_EQ(g.hints().searches(), searches + 5);
    // Rebuilds follow every change; none of them searches again.
    for (int i = 0; i < 4; ++i) h.act("setting:high_contrast");
    h.step(10);
    EXPECT_EQ(g.hints().searches(), searches + 5);
    settled_picture(h, "shapes");
    h.act("resume");
    h.act("shapes");
    EXPECT_EQ(g.hints().searches(), searches + 10);
    // Malformed forms shift nothing and search nothing.
    MoveState before = h.state();
    for (const char* bad : {"shift:", "shift:3", "shift:-3", "shift:1x", "shift: 1", "shift:+1"}) {
        SCOPED_TRACE(bad);
        h.act(bad);
        EXPECT_EQ(h.state(), before);
        EXPECT_EQ(g.hints().searches(), searches + 10);
    }
    // The next-hint action takes the free hint.
    h.act("resume");
    h.act("hint");
    ASSERT_EQ(h.modal(), Modal::Hint);
    h.act("next_hint");
    EXPECT_TRUE(g.hints().free_used());
    EXPECT_TRUE(g.place().modal == Modal::None);
}

TEST(AdventureShift, ChamberShiftsPerSection) {
    AdventureHarness h("shift_chamber", HarnessOptions::player());
    AdventureGame& g = *h.game;
    for (int chamber = 0; chamber < 60; ++chamber) {
        h.start_room(chamber, true);
        h.act("shapes");
        const int form = offered_form(h);
        h.act("resume");
        if (form == -3) continue;
        EXPECT_TRUE(shift_offer(h).offered);
        const int section = h.engine().section;
        h.act("shift:" + std::to_string(form));
        EXPECT_EQ(h.engine().form, form);
        EXPECT_EQ(h.state().shift_used, std::vector<int>{section});
        EXPECT_FALSE(shift_offer(h).offered);
        EXPECT_FALSE(g.session().attempt_shift_spent());
        // A second shift in the section is refused; undo gives the shift back.
        h.act(std::string("shift:") + (form == 0 ? "1" : "0"));
        EXPECT_EQ(h.engine().form, form);
        h.act("undo");
        EXPECT_TRUE(h.state().shift_used.empty());
        EXPECT_TRUE(shift_offer(h).offered);
        // The form the body already has is refused with the notice and changes nothing.
        const MoveState before = h.state();
        h.act("shift:" + std::to_string(h.engine().form));
        EXPECT_EQ(h.state(), before);
        EXPECT_EQ(g.captions().notice(), "Glomby needs more room for that shape.");
        // The refusal left the section's shift unused.
        h.act("shift:" + std::to_string(form));
        EXPECT_EQ(h.engine().form, form);
        // No shift in Mastery, in chambers either.
        h.start_room(chamber, true, true);
        EXPECT_FALSE(shift_offer(h).offered);
        EXPECT_EQ(shift_offer(h).detail, "Not in Mastery");
        return;
    }
    FAIL() << "no chamber allows a shift at its start";
}

}  // namespace
}  // namespace vellomar::testing
