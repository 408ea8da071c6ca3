// The shared test harness of the adventure front-end: the real game on a headless App with a
// manual clock, a recording device and a fresh save folder per test. Tests drive it only the
// way a player does and read what came out:
//
//     AdventureHarness h("moves_refused_swipe");   // 1920x1080, quiet (test mode)
//     h.open(Screen::Settings);                     // a screen, by the controls that lead there
//     h.press("larger_text");                       // a control by its id (or by its action)
//     h.start_room(index);  h.swipe(RIGHT);         // a room, then a move played to its end
//     h.play_solution();                            // the room's shortest route, to the win
//     h.restart();                                  // the program again, from its save folder
//     EXPECT_EQ(h.saved().best.size(), 1u);         // the save on disk
//     EXPECT_EQ(h.sounds("wall"), 1);  h.haptics(); h.draws(*layer);
//     h.screenshot("room_0");                       // test_output/adventure/room_0.png
//
// Every harness writes into test_output/adventure/<name>/ (emptied first), so no test ever sees
// another's files or the player's own folder. Options pick the window size, a safe-area override,
// whether the game runs quietly (test mode, the default) or "as a player", a save to start from,
// the file system under the save folder, and a callback that adds children to the game before
// it enters the tree (an ad manager).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ads/ad_manager.h"
#include "campaign/adventure_campaign.h"
#include "engine/puzzle_logic.h"
#include "frontends/adventure/adventure.h"
#include "frontends/adventure/adventure_map.h"
#include "frontends/adventure/adventure_save.h"
#include "frontends/common/grid_geometry.h"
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
    // The sound node plays in place of staying silent in a headless run.
    bool audible = false;
    // The game keeps no record of its sounds unless it is asked to: the tests ask for one.
    bool record_sounds = true;
    // An ad manager made by configure as a child of the game, which the game then uses.
    std::function<VellomarAdManager*()> ads;
    // A save written into the folder before the game starts, as a previous run left it.
    std::optional<AdventureSave> save;
    // The file system under the save folder (a faulty one); the disk when none.
    std::shared_ptr<vp::FileSystem> file_system;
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
    // As a player, with the sound node playing: for tests of what is heard and when.
    static HarnessOptions listening() {
        HarnessOptions o = player();
        o.audible = true;
        return o;
    }
    // Starts from a save of a new player's whose settings `tune` changes.
    HarnessOptions& settings(const std::function<void(AdventureSettings&)>& tune) {
        if (!save) save = new_player_save(int64_t(HARNESS_START_UNIX));
        tune(save->settings);
        return *this;
    }
    // Starts from a save whose record `tune` changes (a new player's when there is none yet).
    HarnessOptions& saving(const std::function<void(AdventureSave&)>& tune) {
        if (!save) save = new_player_save(int64_t(HARNESS_START_UNIX));
        tune(*save);
        return *this;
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
          folder(test_output_dir() / name) {
        std::error_code ec;
        if (!this->options.keep_folder) std::filesystem::remove_all(folder, ec);
        std::filesystem::create_directories(folder, ec);
        if (this->options.save) write_save(*this->options.save);
        auto& system = vp::system_services();
        system.set_clock(clock);
        system.set_device(device);
        system.clear_vibrations();
        launch();
    }
    ~AdventureHarness() {
        app.set_root(std::unique_ptr<vp::Node>());
        game = nullptr;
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
    bool idle() const { return game->settled(); }

    // ---- Where the player is.
    AdventurePlace place() const { return game->place(); }
    Screen screen() const { return game->place().screen; }
    Modal modal() const { return game->place().modal; }
    const VellomarPuzzle& engine() const { return game->room_engine(); }

    // The platform clock in whole Unix seconds, as the game reads it.
    int64_t now() const { return vp::system_services().unix_seconds(); }
    // The save key of a room of the current set (the current room for -1).
    std::string room_key(int index = -1) const {
        const auto p = place();
        return attempt_room_key(p.classic, index < 0 ? p.room : index);
    }
    // The position of the engine in play, as a saved run or an undo entry holds it.
    MoveState state() const { return state_of(engine(), game->session().shift_used()); }
    // The position an engine holds, with the sections whose Shape Shift is spent.
    static MoveState state_of(const VellomarPuzzle& e, std::vector<int> shift_used = {}) {
        return {e.section, e.anchor, e.form, e.moves, e.switch_mask, std::move(shift_used)};
    }
    int room_count() const {
        return place().classic ? int(VellomarPuzzle::LEVELS.size())
                               : int(AdventureCampaign::ROOMS.size());
    }
    // A move is animating.
    bool animating() const { return !game->motion().steps().empty(); }
    // A guided lesson is on screen (its Skip control is up).
    bool lesson_shown() const { return control("tutorial_skip").has_value(); }
    // Whether a room of the current set may be played, by the rules of that set.
    bool unlocked(int index) const {
        const auto p = place();
        const AdventureSave s = game->progress();
        const int count = room_count();
        if (index < 0 || index >= count) return false;
        auto key = [&](int i) { return attempt_room_key(p.classic, i); };
        if (p.mastery) return s.best.count(key(index)) > 0;
        // The game's progression opens rooms as it is asked: ask a copy.
        if (!p.classic) return AdventureProgress(game->progression()).unlocked(index, s.best);
        return index == 0 || s.best.count(key(index - 1)) > 0 || s.best.count(key(index)) > 0;
    }
    // The game's layers as its tree holds them, back to front: the sound node, the backdrop,
    // then the stage (scaled onto the safe area) with the world (board under actors), the
    // overlay, the controls and the lessons' layer. Null where the tree differs.
    struct Layers {
        Sound* sound = nullptr;
        vp::DrawLayer* background = nullptr;
        vp::Node2D* stage = nullptr;
        vp::Node2D* world = nullptr;
        vp::DrawLayer* board = nullptr;
        vp::DrawLayer* actors = nullptr;
        vp::DrawLayer* overlay = nullptr;
        vp::Control* ui = nullptr;
        vp::DrawLayer* lessons = nullptr;
    };
    Layers layers() const {
        Layers l;
        auto at = [](vp::Node* n, size_t i) {
            return n && i < n->child_count() ? n->child(i) : nullptr;
        };
        l.sound = dynamic_cast<Sound*>(at(game, 0));
        l.background = dynamic_cast<vp::DrawLayer*>(at(game, 1));
        l.stage = dynamic_cast<vp::Node2D*>(at(game, 2));
        if (!l.stage) return l;
        // The adventure map goes in under the overlay: the layers above it are counted from the
        // stage's end.
        const size_t n = l.stage->child_count();
        l.world = dynamic_cast<vp::Node2D*>(at(l.stage, 0));
        l.overlay = n >= 3 ? dynamic_cast<vp::DrawLayer*>(at(l.stage, n - 3)) : nullptr;
        l.ui = n >= 2 ? dynamic_cast<vp::Control*>(at(l.stage, n - 2)) : nullptr;
        l.lessons = n >= 1 ? dynamic_cast<vp::DrawLayer*>(at(l.stage, n - 1)) : nullptr;
        l.board = dynamic_cast<vp::DrawLayer*>(at(l.world, 0));
        l.actors = dynamic_cast<vp::DrawLayer*>(at(l.world, 1));
        return l;
    }

    // The room of the current set a map points at first: the first open one not yet cleared,
    // else the last open one, else the first.
    int first_open() const {
        const AdventureSave s = game->progress();
        int last_open = -1;
        for (int i = 0; i < room_count(); ++i) {
            if (!unlocked(i)) continue;
            if (!s.best.count(attempt_room_key(place().classic, i))) return i;
            last_open = i;
        }
        return std::max(last_open, 0);
    }
    // The last room of the adventure world that holds `room`.
    static int last_of_world(int room) {
        for (const WorldRow& w : AdventureCampaign::WORLDS) {
            if (room >= w.start && room < w.start + w.count) return w.start + w.count - 1;
        }
        return AdventureCampaign::WORLDS.front().start + AdventureCampaign::WORLDS.front().count -
               1;
    }

    // The adventure map on the stage, when it is up.
    SagaMap* saga_map() const { return find_node<SagaMap>(game); }
    template <class T>
    static T* find_node(vp::Node* node) {
        if (!node) return nullptr;
        if (auto* t = dynamic_cast<T*>(node)) return t;
        for (size_t i = 0; i < node->child_count(); ++i) {
            if (T* t = find_node<T>(node->child(i))) return t;
        }
        return nullptr;
    }

    // ---- Rooms.
    // Starts a room of a set at once, as the map's play button would, then one frame.
    void start_room(int index, bool classic = false, bool mastery = false) {
        game->enter_room(index, classic, mastery);
        step();
    }
    // Starts another room of the current set at once, without a frame.
    void enter(int index) {
        const auto p = place();
        game->enter_room(index, p.classic, p.mastery);
    }
    // One move by its arrow key, played to its end (and the result countdown, if any).
    void swipe(IntVec d) {
        swipe_key(d);
        wait_idle();
    }
    // The room's shortest route from where the body stands, swiped move by move to the end;
    // false when the room has none or a move did not settle.
    bool play_solution(double max_seconds_per_move = 5.0) {
        const SolveResult route = engine().solve_current();
        if (!route.solved) return false;
        for (IntVec d : route.path) {
            swipe_key(d);
            if (!wait_idle(max_seconds_per_move)) return false;
        }
        return true;
    }
    // Clears rooms 0..n-1 of the adventure along their shortest routes, each started at once.
    void clear_rooms(int n) {
        for (int i = 0; i < n; ++i) {
            start_room(i);
            ASSERT_TRUE(play_solution()) << "room " << i;
        }
    }

    // ---- The program's life. Shuts the game down and starts it again on the same save
    // folder, as a player quitting and coming back does; the clock goes on.
    void restart() {
        app.set_root(std::unique_ptr<vp::Node>());
        game = nullptr;
        launch();
    }

    // ---- Input. Positions are in design units unless said otherwise.
    vp::Vector2 to_viewport(vp::Vector2 design) const {
        const AdventureLayout laid = game->layout();
        return laid.design_origin + design * laid.layout_scale;
    }
    // A point of the board (engine units, in the section shown at rest) in design units.
    vp::Vector2 board_point(vp::Vector2 units) const {
        const AdventureLayout laid = game->layout();
        return frontend::grid_point(units, laid.board_rect.position,
                                    frontend::points_per_unit(laid.cell_size));
    }
    // The centre of the board in viewport pixels.
    vp::Vector2 board_centre() const { return to_viewport(game->layout().board_rect.center()); }

    void key(vp::Key k) {
        keyed = true;
        app.inject_key(k, true);
        app.inject_key(k, false);
        step();
    }
    // The arrow key of a direction.
    static vp::Key swipe_key_of(IntVec d) {
        return d == RIGHT  ? vp::Key::RIGHT
               : d == LEFT ? vp::Key::LEFT
               : d == UP   ? vp::Key::UP
                           : vp::Key::DOWN;
    }
    void swipe_key(IntVec d) {
        if (d == UP || d == DOWN || d == LEFT || d == RIGHT) key(swipe_key_of(d));
    }
    // A left-button drag (or a touch) between two viewport points, with one motion on the way.
    void drag_pixels(vp::Vector2 from, vp::Vector2 to, bool touch = false, int finger = 0) {
        keyed = false;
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
        vp::Vector2 to = from + vp::Vector2{double(d.x), double(d.y)} *
                                    (design_length * game->layout().layout_scale);
        drag_pixels(from, to, touch);
    }
    // A drag by a vector of design units from the board's centre.
    void drag_design(vp::Vector2 delta, bool touch = false) {
        vp::Vector2 from = board_centre();
        drag_pixels(from, from + delta * game->layout().layout_scale, touch);
    }

    // The control named id on the current screen (a button, or a label of the ui layer).
    std::optional<AdventureControlView> control(const std::string& id) const {
        return game->control(id);
    }
    // The widget itself (a text field, a list), for tests of what only the widget shows.
    vp::Control* widget(const std::string& id) const {
        vp::Control* ui = layers().ui;
        return ui ? dynamic_cast<vp::Control*>(ui->find_child(id)) : nullptr;
    }
    // A button of the current screen by its id, else the first whose action is `name`.
    std::optional<AdventureControlView> find_control(const std::string& name) const {
        if (auto c = game->control(name); c && !c->action.empty()) return c;
        for (const std::string& id : game->control_ids()) {
            if (auto c = game->control(id); c && c->action == name) return c;
        }
        return std::nullopt;
    }
    // A real click at the centre of a control (by id, or by its action), then one frame of
    // `delta`; false when the current screen has no such control.
    bool press(const std::string& name, double delta = FRAME) {
        vp::Vector2 at;
        if (const auto c = find_control(name)) {
            at = c->rect.center();
        } else if (const vp::Control* w = widget(name)) {
            at = w->global_rect().center();
        } else {
            return false;
        }
        keyed = false;
        app.inject_mouse_button(at, true);
        app.inject_mouse_button(at, false);
        step(1, delta);
        return true;
    }
    // An action by name, run at once as the control that carries it would run it, with no
    // frame: for the actions of controls a test does not need to find (a key's, a stale
    // control's), and for states whose pictures must not show a pressed button. press() is the
    // player's click.
    void act(const std::string& name) { game->perform(name); }
    // One move, taken in a frame in which no time passes, by the same means as the input
    // before it: an arrow key after a key, else a drag across the board (a player keeps to one).
    void move(IntVec d) {
        if (keyed) {
            const vp::Key k = swipe_key_of(d);
            app.inject_key(k, true);
            app.inject_key(k, false);
        } else {
            const vp::Vector2 from = board_centre();
            const vp::Vector2 to = from + vp::Vector2{double(d.x), double(d.y)} *
                                              (120.0 * game->layout().layout_scale);
            app.inject_mouse_button(from, true);
            app.inject_mouse_motion((from + to) * 0.5);
            app.inject_mouse_button(to, false);
        }
        app.step(1, 0.0);
    }
    bool tap(const std::string& id) { return press(id); }
    bool click(const std::string& id, double delta = FRAME) { return press(id, delta); }
    // Opens a screen the way a player gets there: Home first (unless a screen on the way is up),
    // then the control that leads to it. False when no control led there.
    bool open(Screen target, bool classic = false) {
        if (screen() == target && (target != Screen::Map || place().classic == classic)) {
            return true;
        }
        // The control that leads to a screen carries the screen's own name, but the map's, which
        // names its set; Home, Play and the ending are reached otherwise.
        const bool own_control =
            target != Screen::Home && target != Screen::Play && target != Screen::Ending;
        const std::string via = target == Screen::Map ? (classic ? "classic_map" : "adventure_map")
                                : own_control         ? std::string(screen_name(target))
                                                      : "";
        if (target == Screen::Home) {
            press("home");
        } else if (!press(via)) {
            if (target == Screen::Report)
                open(Screen::Settings);
            else if (screen() != Screen::Home)
                press("home");
            if (target == Screen::Lives || target == Screen::Friends) open(Screen::Map);
            press(via);
        }
        step(2);
        return screen() == target;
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
    // What the game asked its sound node to play since it started, or since forget_sounds.
    std::vector<Sound::Request> heard() const {
        const Sound* sound = game->sound();
        if (!sound) return {};
        const auto& all = sound->requests();
        return {all.begin() + std::ptrdiff_t(std::min(heard_from, all.size())), all.end()};
    }
    // How many of those were of that kind.
    int sounds(const std::string& kind) const {
        const std::vector<Sound::Request> all = heard();
        return int(std::count_if(all.begin(), all.end(),
                                 [&](const Sound::Request& r) { return r.kind == kind; }));
    }
    // Later reads of what was heard start from now.
    void forget_sounds() { heard_from = game->sound() ? game->sound()->requests().size() : 0; }
    // The ad manager under the game (the caller's or the one the game made); null when none.
    VellomarAdManager* ads() const { return find_node<VellomarAdManager>(game); }
    // The vibrations asked of the device since the harness began (the latest ones).
    const std::deque<vp::Vibration>& haptics() const { return vp::system_services().vibrations(); }
    // A layer's recorded drawing, as of its last redraw.
    static const vp::CommandList& draws(const vp::CanvasItem& layer) { return layer.commands(); }
    // Every run of text the game's layers drew in their last redraw, back to front.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        std::function<void(const vp::Node&)> walk = [&](const vp::Node& node) {
            if (const auto* item = dynamic_cast<const vp::CanvasItem*>(&node)) {
                for (const vp::DrawCommand& c : item->commands().commands) {
                    if (!c.text.empty()) out.push_back(c.text);
                }
            }
            for (size_t i = 0; i < node.child_count(); ++i) walk(*node.child(i));
        };
        walk(*game);
        return out;
    }
    // Some drawn run of text holds `part`.
    bool shows(const std::string& part) const {
        for (const std::string& t : texts()) {
            if (t.find(part) != std::string::npos) return true;
        }
        return false;
    }
    // How many times the save file was put in place whole, since the harness began.
    int saves() const { return files->placed_count(AdventureSaveFiles::SAVE_NAME); }
    // How many times the game read its save file.
    int save_reads() const { return files->read_count(AdventureSaveFiles::SAVE_NAME); }

    // ---- The save on disk.
    std::filesystem::path save_path() const { return folder / AdventureSaveFiles::SAVE_NAME; }
    // The live save file's bytes; empty when there is none.
    std::string save_text() const {
        vp::UserFiles disk(folder);
        if (!disk.exists(std::string(AdventureSaveFiles::SAVE_NAME))) return "";
        return disk.read_text(std::string(AdventureSaveFiles::SAVE_NAME)).data;
    }
    // What a start-up would load from the folder now (it changes no file).
    AdventureSaveLoad load_save() const {
        vp::UserFiles disk(folder);
        AdventureSaveFiles saves_on_disk(disk);
        return saves_on_disk.load(int64_t(clock->unix_time()));
    }
    // The record a start-up would take from the folder now.
    AdventureSave saved() const { return load_save().save; }
    // Writes a save into the folder as a run would (live file only).
    void write_save(const AdventureSave& save) const {
        std::filesystem::create_directories(folder);
        std::ofstream out(save_path(), std::ios::binary | std::ios::trunc);
        out << adventure_save_text(save);
    }

    HarnessOptions options;
    vp::App app;
    std::shared_ptr<vp::ManualClock> clock;
    std::shared_ptr<vp::RecordingDevice> device;
    std::filesystem::path folder;
    // Every file operation of the game, on the real disk under `folder`.
    std::shared_ptr<RecordingFileSystem> files;
    AdventureGame* game = nullptr;

  private:
    // The latest input the harness gave was a key.
    bool keyed = false;
    // Where heard() starts in the sound node's record.
    size_t heard_from = 0;
    void launch() {
        files = options.file_system ? std::make_shared<RecordingFileSystem>(options.file_system)
                                    : std::make_shared<RecordingFileSystem>();
        auto owned = std::make_unique<AdventureGame>(vp::UserFiles(folder, files), options.friends);
        game = owned.get();
        AdventureSetup setup;
        setup.quiet = !options.as_player;
        setup.safe_area = options.safe_area_override;
        if (options.audible) setup.silent = false;
        setup.record_sounds = options.record_sounds;
        if (options.configure) options.configure(*game);
        if (options.ads) setup.ads = options.ads();
        game->set_up(setup);
        app.set_root(std::move(owned));
        heard_from = 0;
        // One frame so that deferred start-up calls run and the first drawing is recorded.
        step();
        // The guided lessons stay off unless the test asks for them.
        if (!options.guidance) game->allow_lessons(false);
    }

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

// What a swipe would do from the engine's position, on a copy: the engine stays as it is.
inline SwipeResult predict(const VellomarPuzzle& p, IntVec d) {
    VellomarPuzzle copy = p;
    return copy.swipe(d);
}

// The first direction (in the engine's order) whose swipe from the engine's current position
// satisfies pred, without changing the engine.
inline std::optional<IntVec> find_direction(const VellomarPuzzle& p,
                                            const std::function<bool(const SwipeResult&)>& pred) {
    for (IntVec d : DIRECTIONS) {
        SwipeResult r = predict(p, d);
        if (pred(r)) return d;
    }
    return std::nullopt;
}

// Breadth first from the engine's position (at most max_depth swipes, in the engine's order,
// keeping `width` positions a depth): the first list of swipes whose last swipe `accept`s, given
// what it did and the engine after it. Earlier swipes must change the position and neither win
// nor kill. Nothing when none is found.
inline std::optional<std::vector<IntVec>> search_swipes(
    const VellomarPuzzle& start,
    const std::function<bool(const SwipeResult&, const VellomarPuzzle&)>& accept, int max_depth,
    size_t width) {
    struct Node {
        VellomarPuzzle engine;
        std::vector<IntVec> path;
    };
    std::vector<Node> frontier{{start, {}}};
    for (int depth = 0; depth < max_depth; ++depth) {
        std::vector<Node> next;
        for (const Node& n : frontier) {
            for (IntVec d : DIRECTIONS) {
                Node m = n;
                const SwipeResult r = m.engine.swipe(d);
                m.path.push_back(d);
                if (accept(r, m.engine)) return m.path;
                if (!r.changed || r.dead || r.complete) continue;
                next.push_back(std::move(m));
            }
        }
        frontier = std::move(next);
        if (frontier.size() > width) frontier.resize(width);
    }
    return std::nullopt;
}

// The shortest list of swipes (at most max_depth) whose last swipe's result satisfies pred.
inline std::optional<std::vector<IntVec>> find_moves(
    const VellomarPuzzle& start, const std::function<bool(const SwipeResult&)>& pred,
    int max_depth = 4) {
    return search_swipes(
        start, [&](const SwipeResult& r, const VellomarPuzzle&) { return pred(r); }, max_depth,
        4096);
}

// A route (at most max_depth swipes) after whose last swipe, one that changes the position and
// neither wins nor kills, `reached` holds of the engine.
inline std::optional<std::vector<IntVec>> route_to(
    const VellomarPuzzle& start, const std::function<bool(const VellomarPuzzle&)>& reached,
    int max_depth = 5) {
    return search_swipes(
        start,
        [&](const SwipeResult& r, const VellomarPuzzle& after) {
            return r.changed && !r.complete && !r.dead && reached(after);
        },
        max_depth, 2048);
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

// ---- Saves left by a previous session.

// Clears adventure rooms from the first on, in a save, until the total reaches stars exactly.
inline void give_stars(AdventureSave& save, int64_t stars) {
    const int64_t now = vp::system_services().unix_seconds();
    AdventureProgress progress;
    progress.load_data(SavedProgression::of(save.journey), save.best, AdventureSave::SAVE_VERSION,
                       now);
    for (int i = 0; stars > 0 && i < 200; ++i) {
        int64_t want = std::min<int64_t>(3, stars);
        int64_t target = AdventureCampaign::ROOMS[size_t(i)].target;
        StarLimits limits = AdventureProgress::star_limits(i, target);
        int64_t spent = want == 3   ? target
                        : want == 2 ? limits.y
                                    : AdventureProgress::move_cap(i, target);
        stars -= progress.record_clear(i, spent, false, target);
        save.best[attempt_room_key(false, i)] = spent;
    }
    save.journey = progress.snapshot();
}

// The program's own save, changed, on disk; then the program starts again from it, as after a
// previous session that left it so.
inline void resave(AdventureHarness& h, const std::function<void(AdventureSave&)>& change) {
    AdventureSave save = h.game->progress();
    change(save);
    h.write_save(save);
    h.restart();
}

// A previous session cleared rooms up to `stars` stars.
inline void give_stars(AdventureHarness& h, int64_t stars) {
    resave(h, [stars](AdventureSave& s) { give_stars(s, stars); });
}

// ---- Playing to an outcome.

// A swipe that moves the body without ending the room.
inline bool plain_move(const SwipeResult& r) {
    return r.changed && !r.dead && !r.complete;
}

// Spends n moves of the run and leaves the body where it stood: each a plain move taken back
// (undo gives back the position, never the move). False when a move could not be made.
inline bool spend(AdventureHarness& h, int64_t n) {
    for (int64_t i = 0; i < n; ++i) {
        const std::optional<IntVec> d = find_direction(h.engine(), plain_move);
        if (!d) return false;
        h.swipe(*d);
        h.act("undo");
    }
    return true;
}

// A detour of plain moves (breadth first over at most `levels` depths, keeping `width`
// positions a depth) followed by the shortest route from where it ends: the swipes of the first
// whose whole length `fits`. Nothing when none is found.
inline std::optional<std::vector<IntVec>> detour_then_route(const VellomarPuzzle& start,
                                                            const std::function<bool(size_t)>& fits,
                                                            int levels, size_t width) {
    struct Node {
        VellomarPuzzle engine;
        std::vector<IntVec> path;
    };
    std::vector<Node> frontier{{start, {}}};
    for (int depth = 0; depth < levels && !frontier.empty(); ++depth) {
        std::vector<Node> next;
        for (const Node& n : frontier) {
            const SolveResult route = n.engine.solve_current();
            if (route.solved && fits(n.path.size() + route.path.size())) {
                std::vector<IntVec> plan = n.path;
                plan.insert(plan.end(), route.path.begin(), route.path.end());
                return plan;
            }
            for (IntVec d : DIRECTIONS) {
                Node m = n;
                if (!plain_move(m.engine.swipe(d))) continue;
                m.path.push_back(d);
                next.push_back(std::move(m));
            }
        }
        frontier = std::move(next);
        if (frontier.size() > width) frontier.resize(width);
    }
    return std::nullopt;
}

// Wins the room in play with `stars` stars, as a player who wastes a few moves first: in an
// adventure room each move taken back still counts, so moves and undos, then the shortest
// route; in a chamber the engine's count is what counts, so a detour, then the shortest route
// from where it leaves the body. False when no such win was found.
inline bool win_with(AdventureHarness& h, int stars) {
    const auto p = h.place();
    const int64_t target = p.classic ? VellomarPuzzle::level_par(p.room)
                                     : AdventureCampaign::ROOMS[size_t(p.room)].target;
    auto rating = [&](size_t spent) {
        if (!p.classic && !p.mastery) {
            return int(AdventureProgress::star_rating(p.room, int64_t(spent), target));
        }
        if (int64_t(spent) <= target) return 3;
        return int64_t(spent) <= target + int64_t(std::ceil(double(target) * 0.25)) ? 2 : 1;
    };
    auto won = [&] { return h.engine().complete && h.modal() == Modal::Win; };
    if (!p.classic) {
        const SolveResult route = h.engine().solve_current();
        if (!route.solved) return false;
        for (size_t extra = 0; extra < 60; ++extra) {
            if (rating(route.path.size() + extra) != stars) continue;
            if (!spend(h, int64_t(extra))) return false;
            for (IntVec d : route.path) h.swipe(d);
            return won();
        }
        return false;
    }
    const auto plan = detour_then_route(
        h.engine(), [&](size_t length) { return rating(length) == stars; }, 6, 64);
    if (!plan) return false;
    for (IntVec d : *plan) h.swipe(d);
    return won();
}

// A swipe that ends on a spike.
inline bool spike_death(const SwipeResult& r) {
    return r.changed && r.dead;
}
// The first adventure room with a spike a few moves from its start.
inline int spike_room() {
    return find_room([](const VellomarPuzzle& p, const RoomDefinition&) {
               return find_moves(p, spike_death, 3).has_value();
           })
        .value_or(-1);
}

// Dies in the room in play: by the tide, moving about until the water takes the body, or on
// the nearest spike. False when the body still lives.
inline bool die(AdventureHarness& h, bool by_tide) {
    if (!by_tide) {
        const auto route = find_moves(h.engine(), spike_death);
        if (!route) return false;
        for (IntVec d : *route) h.swipe(d);
    }
    for (int i = 0; i < 400 && !h.engine().dead; ++i) {
        const std::optional<IntVec> d = find_direction(h.engine(), plain_move);
        if (!d) return false;
        h.swipe(*d);
    }
    return h.engine().dead && h.modal() == Modal::Dead;
}

// The first Shape Shift the shapes modal offers, taken; false (and the modal closed) when none
// was taken.
inline bool take_shape_shift(AdventureHarness& h) {
    h.act("shapes");
    if (h.modal() != Modal::Shapes) return false;
    for (const std::string& id : h.game->control_ids()) {
        const auto c = h.control(id);
        if (c && !c->disabled && c->action.rfind("shift:", 0) == 0) {
            h.press(id);
            break;
        }
    }
    if (h.modal() == Modal::None) return true;
    h.act("resume");
    return false;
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
