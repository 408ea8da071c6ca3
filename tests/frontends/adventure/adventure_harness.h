// The shared test harness of the adventure front-end: the real game on a headless App with a
// manual clock, a recording device and a fresh save folder per test, plus helpers to swipe,
// tap, step time, wait for the animation and write screenshots.
//
// Usage:
//     AdventureHarness h("moves_refused_swipe");        // 1920x1080, quiet (test_mode)
//     h.start_room(index);                               // or h.tap("continue")
//     h.swipe_key(RIGHT);  h.wait_idle();
//     EXPECT_EQ(h.game->puzzle.moves, 1);
//     h.screenshot("room_0");                             // test_output/adventure/room_0.png
//
// Every harness writes into test_output/adventure/<name>/ (emptied first), so no test ever sees
// another's files or the player's own folder. Options pick the window size, a safe-area override,
// whether the game runs quietly (test_mode, the default) or "as a player", and a callback that
// configures the game before it enters the tree (settings, an ad manager, a pre-written save).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "campaign/adventure_campaign.h"
#include "engine/puzzle_logic.h"
#include "frontends/adventure/adventure.h"
#include "platform/app.h"
#include "platform/control.h"
#include "platform/system.h"
#include "platform/user_files.h"
#include "tests/support/recording_file_system.h"

namespace vellomar::testing {

namespace vp = vellomar::platform;

// 09:30 UTC on 30 December 2026: a fixed start for every clock.
inline constexpr double HARNESS_START_UNIX = 1798623000.0;
inline constexpr double FRAME = 1.0 / 60.0;

inline std::filesystem::path test_output_dir() {
    return std::filesystem::path(VELLOMAR_BINARY_DIR) / "test_output" / "adventure";
}

struct HarnessOptions {
    int width = 1920;
    int height = 1080;
    // False runs the game quietly (test_mode); true runs it as a player would: journal, sound
    // requests marked audible, the start-up save, adverts prepared.
    bool as_player = false;
    // As a player the guided lessons stay off unless a test asks for them, so that tests of
    // other behaviour are not held to a lesson's one allowed move.
    bool guidance = false;
    // Viewport pixels; an area replaces the display's safe area.
    vp::Rect2 safe_area_override;
    // Runs after construction and before the node enters the tree.
    std::function<void(AdventureGame&)> configure;
    // Leave the save folder as it is (a test that wrote a save there on purpose).
    bool keep_folder = false;
    // Handed to the game's constructor: switches the friends feature on and makes its service.
    AdventureGame::FriendsMaker friends;

    static HarnessOptions sized(int w, int h) {
        HarnessOptions o;
        o.width = w;
        o.height = h;
        return o;
    }
    static HarnessOptions player() {
        HarnessOptions o;
        o.as_player = true;
        return o;
    }
    HarnessOptions& safe_area(vp::Rect2 r) {
        safe_area_override = r;
        return *this;
    }
};

class AdventureHarness {
  public:
    explicit AdventureHarness(const std::string& name, HarnessOptions options = {})
        : options(std::move(options)),
          app(make_config(this->options)),
          clock(std::make_shared<vp::ManualClock>(HARNESS_START_UNIX, 0)),
          device(std::make_shared<vp::RecordingDevice>()),
          folder(test_output_dir() / name),
          files(std::make_shared<RecordingFileSystem>()) {
        std::error_code ec;
        if (!this->options.keep_folder) std::filesystem::remove_all(folder, ec);
        std::filesystem::create_directories(folder, ec);
        auto& system = vp::system_services();
        system.set_clock(clock);
        system.set_device(device);
        system.clear_vibrations();
        auto owned =
            std::make_unique<AdventureGame>(vp::UserFiles(folder, files), this->options.friends);
        game = owned.get();
        game->test_mode = !this->options.as_player;
        game->safe_area_override = this->options.safe_area_override;
        if (this->options.configure) this->options.configure(*game);
        app.set_root(std::move(owned));
        // The game keeps no record of its sounds; the tests ask for one.
        if (game->sound) game->sound->set_record_requests(true);
        // One frame so that deferred start-up calls run and the first drawing is recorded.
        step();
        if (!this->options.guidance && game->tutorial.enabled()) {
            const bool shown = game->_tutorial_visible();
            game->tutorial.set_enabled(false);
            if (shown) game->_rebuild_ui();
        }
    }

    ~AdventureHarness() {
        app.set_root(std::unique_ptr<vp::Node>());
        auto& system = vp::system_services();
        system.set_clock(std::make_shared<vp::SystemClock>());
        system.set_device(std::make_shared<vp::RecordingDevice>());
        system.clear_vibrations();
    }

    AdventureHarness(const AdventureHarness&) = delete;
    AdventureHarness& operator=(const AdventureHarness&) = delete;

    // ---- Time. The app's virtual clock and the manual wall clock move together.
    void step(int frames = 1, double delta = FRAME) {
        for (int i = 0; i < frames; ++i) {
            clock->advance(delta);
            app.step(1, delta);
        }
    }
    // Steps whole frames until at least `seconds` have passed.
    void step_seconds(double seconds, double delta = FRAME) {
        int frames = int(std::ceil(seconds / delta - 1e-9));
        step(std::max(frames, 1), delta);
    }
    // Steps until no move animates and no result countdown is running (the modal, if any, has
    // opened). False when that did not happen within max_seconds.
    bool wait_idle(double max_seconds = 5.0) {
        for (double t = 0; t < max_seconds; t += FRAME) {
            if (idle()) return true;
            step();
        }
        return idle();
    }
    bool idle() const {
        bool countdown = game->terminal_elapsed >= 0.0 && game->modal == Modal::None &&
                         game->screen == Screen::Play;
        return game->motion().steps().empty() && !countdown;
    }

    // ---- Rooms.
    // Starts a room of the current set directly, as the dispatcher would.
    void start_room(int index, bool classic = false, bool mastery = false) {
        game->classic = classic;
        game->mastery = mastery;
        game->_start_room(index);
        step();
    }

    // ---- Input. Positions are in design units unless said otherwise.
    vp::Vector2 to_viewport(vp::Vector2 design) const {
        return game->design_origin + design * game->layout_scale;
    }
    // The centre of the board in viewport pixels.
    vp::Vector2 board_centre() const { return to_viewport(game->board_rect.center()); }

    void key(vp::Key k) {
        app.inject_key(k, true);
        app.inject_key(k, false);
        step();
    }
    void swipe_key(IntVec d) {
        if (d == RIGHT) key(vp::Key::RIGHT);
        if (d == LEFT) key(vp::Key::LEFT);
        if (d == UP) key(vp::Key::UP);
        if (d == DOWN) key(vp::Key::DOWN);
    }
    // A left-button drag (or a touch) between two viewport points, with one motion on the way.
    void drag_pixels(vp::Vector2 from, vp::Vector2 to, bool touch = false, int finger = 0) {
        if (touch) {
            app.inject_touch(finger, from, true);
            app.inject_touch_drag(finger, (from + to) * 0.5);
            app.inject_touch(finger, to, false);
        } else {
            app.inject_mouse_button(from, true);
            app.inject_mouse_motion((from + to) * 0.5);
            app.inject_mouse_button(to, false);
        }
        step();
    }
    // A drag of `design_length` design units from the board's centre in a direction.
    void swipe_drag(IntVec d, double design_length = 120.0, bool touch = false) {
        vp::Vector2 from = board_centre();
        vp::Vector2 to =
            from + vp::Vector2{double(d.x), double(d.y)} * (design_length * game->layout_scale);
        drag_pixels(from, to, touch);
    }
    // A drag by a vector of design units from the board's centre.
    void drag_design(vp::Vector2 delta, bool touch = false) {
        vp::Vector2 from = board_centre();
        drag_pixels(from, from + delta * game->layout_scale, touch);
    }

    // The control named id in the ui layer (a button or label), or null.
    vp::Control* control(const std::string& id) const {
        if (!game->ui) return nullptr;
        return dynamic_cast<vp::Control*>(game->ui->find_child(id));
    }
    // Taps a control by id with a real click at its centre; false when it is missing.
    bool tap(const std::string& id) {
        vp::Control* c = control(id);
        if (!c) return false;
        vp::Vector2 at = c->global_rect().center();
        app.inject_mouse_button(at, true);
        app.inject_mouse_button(at, false);
        step();
        return true;
    }

    // A real click at the centre of a front-end button anywhere on the stage (the map's rooms are
    // not in ui), then one frame of `delta`; false when no button has that id.
    bool click(const std::string& id, double delta = FRAME) {
        auto it = game->buttons.find(id);
        if (it == game->buttons.end()) return false;
        vp::Vector2 at = it->second->global_rect().center();
        app.inject_mouse_button(at, true);
        app.inject_mouse_button(at, false);
        step(1, delta);
        return true;
    }

    // ---- Pictures. Writes test_output/adventure/<name>.png (or test_output/<folder>/<name>.png)
    // and answers the path.
    std::string screenshot(const std::string& name, const std::string& folder = "") {
        const std::filesystem::path dir =
            folder.empty() ? test_output_dir()
                           : std::filesystem::path(VELLOMAR_BINARY_DIR) / "test_output" / folder;
        std::filesystem::create_directories(dir);
        std::string path = (dir / (name + ".png")).string();
        EXPECT_TRUE(app.screenshot(path)) << path;
        return path;
    }

    // ---- What the game asked for.
    int sounds(const std::string& kind) const { return game->sound ? game->sound->count(kind) : 0; }
    // How many times the save file was put in place whole, since the harness began.
    int saves() const { return files->placed_count(AdventureSaveFiles::SAVE_NAME); }
    // How many times the game read its save file.
    int save_reads() const { return files->read_count(AdventureSaveFiles::SAVE_NAME); }

    HarnessOptions options;
    vp::App app;
    std::shared_ptr<vp::ManualClock> clock;
    std::shared_ptr<vp::RecordingDevice> device;
    std::filesystem::path folder;
    // Every file operation of the game, on the real disk under `folder`.
    std::shared_ptr<RecordingFileSystem> files;
    AdventureGame* game = nullptr;

  private:
    static vp::AppConfig make_config(const HarnessOptions& o) {
        vp::AppConfig c;
        c.headless = true;
        c.width = o.width;
        c.height = o.height;
        return c;
    }
};

// ---- Picking rooms by what they hold, never by their number.

// The first adventure room (revision 2) for which pred holds of the loaded engine and its row.
inline std::optional<int> find_room(
    const std::function<bool(const VellomarPuzzle&, const RoomDefinition&)>& pred) {
    const auto& rooms = AdventureCampaign::ROOMS;
    for (size_t i = 0; i < rooms.size(); ++i) {
        VellomarPuzzle p;
        if (!p.load_definition(rooms[i], int(i))) continue;
        if (pred(p, rooms[i])) return int(i);
    }
    return std::nullopt;
}

inline bool room_has_switch(const VellomarPuzzle& p) {
    for (int s = 0; s < p.section_count(); ++s) {
        if (!p.section_switches(s).empty()) return true;
    }
    return false;
}
inline bool room_has_spike(const VellomarPuzzle& p) {
    for (int s = 0; s < p.section_count(); ++s) {
        if (!p.section_spikes(s).empty()) return true;
    }
    return false;
}

// The first direction (in the engine's order) whose swipe from the engine's current position
// satisfies pred, without changing the engine.
inline std::optional<IntVec> find_direction(const VellomarPuzzle& p,
                                            const std::function<bool(const SwipeResult&)>& pred) {
    for (IntVec d : DIRECTIONS) {
        SwipeResult r = p._transition(p.section, p.anchor, p.form, d, p.switch_mask);
        if (pred(r)) return d;
    }
    return std::nullopt;
}

// The shortest list of swipes (at most max_depth, breadth first in the engine's order) from the
// engine's position whose last swipe's result satisfies pred; earlier swipes must change the
// position and neither win nor kill. Nothing when none is found.
inline std::optional<std::vector<IntVec>> find_moves(
    const VellomarPuzzle& start, const std::function<bool(const SwipeResult&)>& pred,
    int max_depth = 4) {
    struct Node {
        VellomarPuzzle engine;
        std::vector<IntVec> path;
    };
    std::vector<Node> frontier{{start, {}}};
    for (int depth = 0; depth < max_depth; ++depth) {
        std::vector<Node> next;
        for (const Node& n : frontier) {
            for (IntVec d : DIRECTIONS) {
                VellomarPuzzle e = n.engine;
                SwipeResult r = e._transition(e.section, e.anchor, e.form, d, e.switch_mask);
                std::vector<IntVec> path = n.path;
                path.push_back(d);
                if (pred(r)) return path;
                if (!r.changed || r.dead || r.complete) continue;
                e.swipe(d);
                next.push_back({e, path});
            }
        }
        frontier = std::move(next);
        if (frontier.size() > 4096) frontier.resize(4096);
    }
    return std::nullopt;
}

// A room of the adventure and a route in it whose last swipe satisfies pred.
struct RoomRoute {
    int room = -1;
    std::vector<IntVec> moves;
};
inline std::optional<RoomRoute> find_room_route(
    const std::function<bool(const SwipeResult&)>& pred, int max_depth = 3,
    const std::function<bool(const VellomarPuzzle&, const RoomDefinition&)>& room_pred = nullptr) {
    const auto& rooms = AdventureCampaign::ROOMS;
    for (size_t i = 0; i < rooms.size(); ++i) {
        VellomarPuzzle p;
        if (!p.load_definition(rooms[i], int(i))) continue;
        if (room_pred && !room_pred(p, rooms[i])) continue;
        if (auto path = find_moves(p, pred, max_depth)) return RoomRoute{int(i), *path};
    }
    return std::nullopt;
}

// A saved run in a room as the current build stores it: layout revision 2 and the saga's spend for
// adventure rooms, the current rules outside Mastery.
inline AdventureAttempt stored_run(int room, bool classic = false, bool mastery = false,
                                   int64_t spent = 0) {
    AdventureAttempt run;
    run.classic = classic;
    run.mastery = mastery;
    run.room = room;
    run.key = attempt_room_key(classic, room);
    if (!classic) {
        run.layout_revision = 2;
        run.spent = spent;
        run.shift_spent = false;
        if (!mastery) run.legacy_rules = false;
    }
    return run;
}

}  // namespace vellomar::testing
