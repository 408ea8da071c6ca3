// Test harness for the classic front-end: a headless App running a real VellomarGame over a
// fresh temporary user folder, with input helpers in design units, frame stepping, a feedback
// recorder and screenshots into the build folder's test_output/classic/.
//
// Typical use:
//
//   ClassicHarness h;                  // 1280 x 720, not started yet
//   h.start();                         // ready() runs, the home screen is up
//   h.press("play");                   // taps the "play" button and lets its action run
//   h.swipe_touch(RIGHT);              // a finger swipe of 120 design units to the right
//   h.settle();                        // frames until the move has played out
//   h.screenshot("after_move");        // build/<dir>/test_output/classic/after_move.png
//
// Each harness owns its user folder (removed when it goes), so tests never see each other's
// saves and never touch the real one.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ads/ad_manager.h"
#include "ads/simulated_ads_backend.h"
#include "frontends/classic/classic_save_file.h"
#include "frontends/classic/game.h"
#include "platform/app.h"
#include "platform/config_file.h"
#include "platform/control.h"
#include "platform/system.h"
#include "tests/ads/fake_ads_environment.h"
#include "tests/support/recording_file_system.h"

namespace vellomar::classic {
// Test failures name screens and modals as the game does.
inline void PrintTo(Screen s, std::ostream* os) {
    *os << '"' << screen_name(s) << '"';
}
inline void PrintTo(Modal m, std::ostream* os) {
    *os << '"' << modal_name(m) << '"';
}
}  // namespace vellomar::classic

namespace classic_test {

namespace vc = vellomar::classic;

// The screen or modal a test's table names by its string ("" is no modal).
inline vc::Screen screen_named(std::string_view name) {
    for (vc::Screen s : {vc::Screen::Home, vc::Screen::Levels, vc::Screen::Settings,
                         vc::Screen::Store, vc::Screen::Play, vc::Screen::ChapterComplete})
        if (name == vc::screen_name(s)) return s;
    ADD_FAILURE() << "no screen named " << name;
    return vc::Screen::Home;
}
inline vc::Modal modal_named(std::string_view name) {
    for (vc::Modal m : {vc::Modal::None, vc::Modal::Shape, vc::Modal::Hint, vc::Modal::HintBlocked,
                        vc::Modal::Pause, vc::Modal::Dead, vc::Modal::Win})
        if (name == vc::modal_name(m)) return m;
    ADD_FAILURE() << "no modal named " << name;
    return vc::Modal::None;
}
namespace vp = vellomar::platform;
using vellomar::IntVec;
using vellomar::LevelDefinition;
using vp::Vector2;

inline constexpr double FRAME = 1.0 / 60.0;

// The folder every screenshot of these tests goes to.
inline std::filesystem::path screenshot_dir() {
    std::filesystem::path dir =
        std::filesystem::path(VELLOMAR_BINARY_DIR) / "test_output" / "classic";
    std::filesystem::create_directories(dir);
    return dir;
}

// A file's bytes (empty when it cannot be read), and a file written whole.
inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A fresh folder under the system's temporary directory, removed on destruction.
class TempUserDir {
  public:
    TempUserDir() {
        static std::atomic<int> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        _path =
            std::filesystem::temp_directory_path() /
            ("vellomar_classic_test_" + std::to_string(stamp) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(_path);
    }
    ~TempUserDir() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    TempUserDir(const TempUserDir&) = delete;
    TempUserDir& operator=(const TempUserDir&) = delete;
    const std::filesystem::path& path() const { return _path; }

  private:
    std::filesystem::path _path;
};

class ClassicHarness {
  public:
    using SaveFile = vellomar::ClassicSaveFile;

    // files: the file operations under the user folder (a FaultyFileSystem, say); the disk when
    // left out.
    // user_folder: an existing folder to play in (the program started again over its save);
    // empty gives the harness a fresh one of its own.
    explicit ClassicHarness(int width = 1280, int height = 720,
                            std::shared_ptr<vp::FileSystem> files = nullptr,
                            std::filesystem::path user_folder = {})
        : _width(width),
          _height(height),
          _folder(user_folder.empty() ? user_dir.path() : user_folder) {
        this->files = std::make_shared<vellomar::testing::RecordingFileSystem>(
            files ? files : vp::disk_file_system());
        _make_program();
    }
    ~ClassicHarness() {
        // The game leaves the tree (and saves) before the user folder goes.
        app.reset();
    }

    // ---- Before the start.
    // The hooks the game reads as it starts (rooms of a test's own, feedback when headless).
    vc::GameHooks hooks;
    // Hook changes while the program runs take effect at once (a room at the next level start).
    void use_room(std::optional<LevelDefinition> room) {
        hooks.room = std::move(room);
        game->set_hooks(hooks);
    }
    void use_attract_room(std::optional<LevelDefinition> room) {
        hooks.attract_room = std::move(room);
        game->set_hooks(hooks);
    }
    void play_feedback(bool on) {
        hooks.feedback_when_headless = on;
        game->set_hooks(hooks);
    }
    void keep_shape_answers(bool on) {
        hooks.shape_answers_kept = on;
        game->set_hooks(hooks);
    }
    // The save the program finds in its folder when it starts: a player's progress and settings
    // as an earlier run left them. Written by start() when a test asked for it.
    SaveFile& save_to_find() {
        if (!_save_to_find) _save_to_find.emplace();
        return *_save_to_find;
    }
    // The first n levels cleared in Normal, each at its par; every third from the second
    // `over_par` moves over it. The balance holds the stars they earned.
    void clear_normal(int n, int over_par = 0) {
        SaveFile& f = save_to_find();
        for (int i = 0; i < n; ++i) {
            f.normal_cleared[size_t(i)] = true;
            f.normal_best_moves[size_t(i)] =
                vellomar::VellomarPuzzle::level_par(i) + (i % 3 == 1 ? over_par : 0);
        }
        f.first_successful_move = f.first_successful_move || n > 0;
        f.star_balance = f.normal_stars_earned() + f.hard_stars_earned();
    }

    // Every level cleared in Normal without a best, so any of them may be played.
    void open_every_level() {
        std::vector<bool>& cleared = save_to_find().normal_cleared;
        std::fill(cleared.begin(), cleared.end(), true);
    }

    // Puts the game into the tree: ready() runs at once, then one frame is stepped so the first
    // drawings are recorded.
    void start(int frames = 1) {
        if (_save_to_find) {
            vp::UserFiles disk(_folder);
            EXPECT_TRUE(_save_to_find->save(disk));
            _save_to_find.reset();
        }
        game->set_hooks(hooks);
        game->feedback_requested().connect(
            [this](const std::string& kind) { feedback.push_back(kind); });
        app->set_root(std::move(_pending_root));
        step(frames);
    }
    // The program ends (saving as it leaves) and starts again over the same folder; `edit`, when
    // given, changes the save in between as another tool would. The hooks stay.
    void restart(const std::function<void(SaveFile&)>& edit = {}) {
        app.reset();
        if (edit) {
            save_to_find() = read_save();
            edit(*_save_to_find);
        }
        _make_program();
        start();
    }

    // The same with the file's text edited by hand (what a newer program, say, left behind).
    void restart_editing_text(const std::function<void(std::string&)>& edit) {
        app.reset();
        const std::filesystem::path path = _folder / vc::SAVE_FILE_NAME;
        std::string text = read_file(path);
        edit(text);
        write_file(path, text);
        _make_program();
        start();
    }

    // The program started again over its save with every level cleared in Normal (no bests),
    // so any level may be played in either mode; `edit` changes the save further.
    void restart_with_every_level_open(const std::function<void(SaveFile&)>& edit = {}) {
        restart([&](SaveFile& f) {
            std::fill(f.normal_cleared.begin(), f.normal_cleared.end(), true);
            if (edit) edit(f);
        });
    }

    // ---- The clock.
    void step(int frames = 1) {
        app->step(frames, FRAME);
        _clock += frames * FRAME;
    }
    // Seconds of the virtual clock stepped since the harness began.
    double clock() const { return _clock; }
    void step_seconds(double seconds) { step(std::max(1, int(std::ceil(seconds / FRAME - 1e-9)))); }
    // Frames until no move plays, no button action waits and no modal is still opening (at most
    // max_frames); true when it settled.
    bool settle(int max_frames = 600) {
        for (int i = 0; i < max_frames; ++i) {
            if (!game->busy()) return true;
            step();
        }
        return false;
    }

    // Frames until `done` holds (checked before each); false when max_frames ran out first.
    bool until(const std::function<bool()>& done, int max_frames = 600) {
        for (int i = 0; i < max_frames; ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }

    // ---- Screens and levels.
    // Opens a screen (and a play modal, "" for none) as the game's own actions do, and waits for
    // the transition to end.
    void open(const std::string& screen, const std::string& modal = "") {
        game->open(screen_named(screen), -1, modal_named(modal));
        EXPECT_TRUE(settle()) << screen << " " << modal;
    }
    // Starts the level (it must be open in the mode chosen) and waits until it shows.
    void play_level(int level) {
        game->open(vc::Screen::Play, level);
        EXPECT_TRUE(settle()) << "level " << level;
    }
    // Chooses Hard (or Normal) as the levels screen's switch does; the next start plays in it.
    void choose_hard(bool hard = true) { act(hard ? "hard" : "normal"); }
    vc::Screen screen() const { return game->current_screen(); }
    vc::Modal modal() const { return game->current_modal(); }
    const vellomar::VellomarPuzzle& rules() const { return game->rules(); }
    const vc::ClassicProgress& progress() const { return std::as_const(*game).progress(); }
    vc::GameSelection selection() const { return game->selection(); }

    // The move being played out and how the painters show the hero.
    const vc::HeroMotion& motion() const { return std::as_const(*game).motion(); }
    vc::HeroPose pose() const { return game->hero_pose(); }
    // A world layer as the tree holds it, and what it drew when it last painted.
    const vp::DrawLayer* world_layer(vc::WorldLayer which) const {
        const auto& spec = vc::WORLD_LAYERS[size_t(which)];
        const auto* layer = dynamic_cast<const vp::DrawLayer*>(
            game->get_node("ProceduralRenderRoot/" + std::string(spec.name)));
        EXPECT_NE(layer, nullptr) << spec.name;
        return layer;
    }
    const vp::CommandList& painted(vc::WorldLayer which) const {
        return world_layer(which)->commands();
    }
    // Swipes round the room (Hard mode) until the move limit ends the try.
    void die_at_hard_limit() {
        const IntVec turns[] = {vellomar::UP, vellomar::LEFT, vellomar::DOWN, vellomar::UP};
        for (int i = 0; i < 80 && modal() != vc::Modal::Dead; ++i) move(turns[i % 4]);
    }
    // Shape Shift into `form` by the modal's own actions (the form must be on offer).
    void shift_shape(int form) {
        act("shape_shift");
        act("shape_select_" + std::to_string(form - vellomar::FORM_TALLER));
        act("shape_confirm");
        settle();
    }

    // ---- Input.
    // Design units to viewport pixels at the current layout.
    Vector2 to_screen(Vector2 design) const {
        const auto view = game->layout_view();
        return view.origin + design * view.scale;
    }
    Vector2 board_centre() const { return game->layout_view().board.center(); }

    // Swipes of `length` design units from `from` (design units; the board's centre when left
    // out), with a finger (touch index 0, plus the emulated mouse events a phone sends) or the
    // left mouse button. The events are queued; the next frame delivers them.
    void swipe_touch(IntVec direction, double length = 120.0, int index = 0) {
        swipe_touch_from(board_centre(), direction, length, index);
    }
    void swipe_touch_from(Vector2 from, IntVec direction, double length = 120.0, int index = 0) {
        const Vector2 a = to_screen(from);
        const Vector2 b = to_screen(from + Vector2(direction.x, direction.y) * length);
        app->inject_touch(index, a, true);
        app->inject_touch_drag(index, b);
        app->inject_touch(index, b, false);
        step();
    }
    void swipe_mouse(IntVec direction, double length = 120.0) {
        const Vector2 a = to_screen(board_centre());
        const Vector2 b = to_screen(board_centre() + Vector2(direction.x, direction.y) * length);
        app->inject_mouse_button(a, true);
        app->inject_mouse_motion(b);
        app->inject_mouse_button(b, false);
        step();
    }
    // A finger swipe, then frames until the move has played out.
    void move(IntVec direction) {
        swipe_touch(direction);
        EXPECT_TRUE(settle());
    }
    // The shortest solution of a catalogue level, from its start.
    static const std::vector<IntVec>& solution_of(int level) {
        static std::map<int, std::vector<IntVec>> cache;
        auto it = cache.find(level);
        if (it != cache.end()) return it->second;
        vellomar::VellomarPuzzle probe(level, false);
        const vellomar::SolveResult solved = probe.solve();
        EXPECT_TRUE(solved.solved) << "level " << level;
        return cache[level] = solved.path;
    }
    // The room being played, from where it stands, along its shortest route by finger swipes.
    void play_solution() {
        const vellomar::SolveResult route = rules().solve_current();
        ASSERT_TRUE(route.solved);
        for (IntVec d : route.path) move(d);
    }
    // A move off every shortest route: one after which the way out is longer than it was.
    // False when no move does that.
    bool detour() {
        const int before = int(rules().solve_current().path.size());
        for (IntVec d : vellomar::DIRECTIONS) {
            vellomar::VellomarPuzzle probe = rules();
            const vellomar::SwipeResult r = probe.swipe(d);
            if (!r.changed || r.dead || r.complete) continue;
            const vellomar::SolveResult rest = probe.solve_current();
            if (rest.solved && int(rest.path.size()) + 1 > before) {
                move(d);
                return true;
            }
        }
        return false;
    }
    // A key press and its release, as one frame of input.
    void key(vp::Key k) {
        app->inject_key(k, true);
        app->inject_key(k, false);
        step();
    }
    // The same swipe direction by an arrow key.
    void key_move(IntVec direction) {
        if (direction == vellomar::LEFT) key(vp::Key::LEFT);
        if (direction == vellomar::RIGHT) key(vp::Key::RIGHT);
        if (direction == vellomar::UP) key(vp::Key::UP);
        if (direction == vellomar::DOWN) key(vp::Key::DOWN);
    }

    // The control shown under this key, or null.
    const vc::MountedButton* button(const std::string& key) const { return game->control(key); }
    const vc::ControlMarks& marks(const std::string& key) const { return game->control_marks(key); }
    // Shown and painted dimmed: disabled, or dimmed while still pressable.
    bool looks_disabled(const std::string& key) const {
        const vc::MountedButton* b = button(key);
        return b && (b->is_disabled() || marks(key).dimmed);
    }
    std::vector<std::string> control_ids() const { return game->control_ids(); }
    // Whether a settings toggle shown under this key reads as on.
    bool toggle_on(const std::string& key) const {
        const vc::MountedButton* b = button(key);
        EXPECT_TRUE(b) << "no toggle " << key;
        const std::string name = b ? b->accessibility_name() : "";
        return name.size() > 3 && name.compare(name.size() - 3, 3, " on") == 0;
    }
    // The node the screens' controls are laid out under, in design units.
    vp::Control* design_root() const {
        return dynamic_cast<vp::Control*>(game->get_node("LandscapeDesignRoot"));
    }
    // Taps the button's centre with the mouse (as a desktop player clicks it) and steps until
    // its action has run and any screen transition it started is over. False when no such
    // button is shown.
    bool press(const std::string& key) {
        const vc::MountedButton* b = button(key);
        if (!b) return false;
        const Vector2 c = b->global_rect().center();
        app->inject_mouse_motion(c);
        app->inject_mouse_button(c, true);
        app->inject_mouse_button(c, false);
        step();
        for (int i = 0; i < 120; ++i) {
            const auto a = game->activity();
            if (!a.button_action && !a.transition) break;
            step();
        }
        return true;
    }
    // One click on the button's centre, delivered by the next frame; nothing is waited for, so
    // clicks may follow one another faster than a button's action runs.
    void click(const std::string& key) {
        const vc::MountedButton* b = button(key);
        ASSERT_TRUE(b) << "no control " << key << " on " << vc::screen_name(screen());
        const Vector2 c = b->global_rect().center();
        app->inject_mouse_motion(c);
        app->inject_mouse_button(c, true);
        app->inject_mouse_button(c, false);
        step();
    }
    // A press that must find its control, then waits for everything it started to settle.
    void tap(const std::string& key) {
        ASSERT_TRUE(press(key)) << "no control " << key << " on " << vc::screen_name(screen());
        settle();
    }

    // Sends an action string as a control hands it in (keys, taps and the accessibility layer
    // all end there), then waits for everything it started to settle.
    void act(const std::string& action) {
        game->perform(action);
        settle();
    }

    // ---- What came out.
    // Renders the current frame into test_output/classic/<name>.png and returns its path.
    std::string screenshot(const std::string& name) {
        const std::string path = (screenshot_dir() / (name + ".png")).string();
        EXPECT_TRUE(app->screenshot(path)) << path;
        return path;
    }
    // How many times the save file was put in place whole since the harness began.
    int saves() const { return files->placed_count(vc::SAVE_FILE_NAME); }
    // The save file's bytes as they stand in the folder.
    std::string save_text() const { return read_file(_folder / vc::SAVE_FILE_NAME); }
    // The save file in the folder as the next start would load it.
    SaveFile read_save() const {
        SaveFile f;
        vp::UserFiles disk(_folder);
        vellomar::VellomarPuzzle probe;
        f.load(disk, probe);
        return f;
    }
    // The live save file's fields as written, the stored attempt taken as it stands (read_save
    // drops one that does not fit the catalogue level, as a test room's does not).
    SaveFile read_save_as_written() const {
        SaveFile f;
        vp::UserFiles disk(_folder);
        vp::ConfigFile config;
        config.load(disk, vc::SAVE_FILE_NAME);
        f.read_config(config);
        return f;
    }
    const std::filesystem::path& folder() const { return _folder; }
    int count_feedback(const std::string& kind) const {
        return int(std::count(feedback.begin(), feedback.end(), kind));
    }
    // Every text the next frame draws, in tree order.
    std::vector<std::string> texts() {
        step();
        return texts_drawn();
    }
    // Every text the last frame drew, in tree order (no frame is stepped).
    std::vector<std::string> texts_drawn() const {
        std::vector<std::string> out;
        collect_texts(app->tree().root(), out);
        return out;
    }
    // Whether the next frame draws this text: as one line, or wrapped over lines that follow
    // one another (line breaks in `text` read as spaces).
    bool shows(std::string_view text) {
        step();
        return showing(text);
    }
    // The same of the last frame drawn, without stepping one.
    bool showing(std::string_view text) const {
        const std::vector<std::string> lines = texts_drawn();
        std::string joined = " ", wanted(text);
        for (const std::string& t : lines) {
            if (t == text) return true;
            joined += t + " ";
        }
        std::replace(wanted.begin(), wanted.end(), '\n', ' ');
        return wanted.find(' ') != std::string::npos &&
               joined.find(" " + wanted + " ") != std::string::npos;
    }

    TempUserDir user_dir;
    // Every file operation of the game, passed on to the file system the harness was given.
    std::shared_ptr<vellomar::testing::RecordingFileSystem> files;
    std::unique_ptr<vp::App> app;
    vc::VellomarGame* game = nullptr;
    // Every feedback_requested kind, in order.
    std::vector<std::string> feedback;

  private:
    static void collect_texts(const vp::Node* node, std::vector<std::string>& out) {
        if (!node) return;
        if (const auto* item = dynamic_cast<const vp::CanvasItem*>(node)) {
            if (!item->is_visible()) return;
            for (const auto& c : item->commands().commands)
                if (c.op == vp::DrawOp::TEXT) out.push_back(c.text);
        }
        for (size_t i = 0; i < node->child_count(); ++i) collect_texts(node->child(i), out);
    }
    void _make_program() {
        vp::AppConfig setup;
        setup.headless = true;
        setup.width = _width;
        setup.height = _height;
        app = std::make_unique<vp::App>(setup);
        auto made = std::make_unique<vc::VellomarGame>(vp::UserFiles(_folder, files));
        game = made.get();
        _pending_root = std::move(made);
    }

    int _width, _height;
    double _clock = 0.0;
    std::filesystem::path _folder;
    std::optional<SaveFile> _save_to_find;
    std::unique_ptr<vc::VellomarGame> _pending_root;
};

// Whether `inner` lies within `outer`, give or take `slack`.
inline bool inside(const vp::Rect2& inner, const vp::Rect2& outer, double slack) {
    return inner.position.x >= outer.position.x - slack &&
           inner.position.y >= outer.position.y - slack && inner.end().x <= outer.end().x + slack &&
           inner.end().y <= outer.end().y + slack;
}

// One frame of the root's own drawing: its commands, and each plate and text it drew with the
// rect it was given and the box it took.
struct RootFrame {
    vp::CommandList list;
    std::vector<vc::DrawnItem> items;
};
inline RootFrame record_root(ClassicHarness& h) {
    RootFrame f;
    h.game->record_drawing(&f.items);
    h.game->queue_redraw();
    h.step();
    h.game->record_drawing(nullptr);
    f.list = h.game->commands();
    return f;
}

// Every text the root draws lies within its own rect's width and (with on_plates) on one of its
// plates, and none left the window.
inline void expect_texts_fit(ClassicHarness& h, bool on_plates = true) {
    std::vector<vc::DrawnItem> items;
    vp::CommandList list;
    vp::Canvas canvas(list);
    h.game->record_drawing(&items);
    static_cast<vp::Control*>(h.game)->draw_control(canvas);
    h.game->record_drawing(nullptr);
    const double px = h.game->layout_view().scale;
    const vp::Rect2 view{{0, 0}, h.app->tree().viewport_size()};
    int texts = 0;
    for (const auto& t : items) {
        if (!t.text) continue;
        ++texts;
        EXPECT_LE(t.box.size.x, t.rect.size.x + 0.01)
            << "wider than its rect at " << t.rect.position.x << "," << t.rect.position.y;
        bool on_plate = !on_plates;
        for (const auto& p : items)
            if (!p.text && inside(t.box, p.box, 1.5 * px)) on_plate = true;
        EXPECT_TRUE(on_plate) << "off its plate: box " << t.box.position.x << ","
                              << t.box.position.y << " " << t.box.size.x << "x" << t.box.size.y;
        EXPECT_TRUE(inside(t.box, view, 0.5)) << "outside the window";
    }
    EXPECT_GT(texts, 0) << "the root drew no text";
}

// Plays iOS for as long as it lives: the system reports iOS (and a debug or release build as
// asked), and the ad manager that start-up creates runs over a simulated advertising package
// in a fake iOS environment whose clock follows the tree. Create it before the harness starts
// the game; everything is put back when it goes.
class IosRun {
  public:
    explicit IosRun(bool debug_build = false) {
        vp::System::set_os_name_override(std::string("iOS"));
        vp::System::set_debug_build_override(debug_build);
        vellomar::VellomarAdManager::set_default_backend_factory([this] { return backend; });
        vellomar::VellomarAdManager::set_default_environment_factory([this] { return env; });
    }
    ~IosRun() {
        vp::System::set_os_name_override(std::nullopt);
        vp::System::set_debug_build_override(std::nullopt);
        vellomar::VellomarAdManager::set_default_backend_factory(nullptr);
        vellomar::VellomarAdManager::set_default_environment_factory(nullptr);
    }
    IosRun(const IosRun&) = delete;
    IosRun& operator=(const IosRun&) = delete;

    // Consent not required, tracking allowed, the package started and an interstitial loaded.
    void ready_adverts(ClassicHarness& h) {
        env->tree = &h.app->tree();
        backend->consent = vellomar::ConsentStatus::NOT_REQUIRED;
        if (backend->consent_updates.empty()) return;
        backend->consent_updates.back().succeed();
        env->tracking->answer(vellomar::VellomarTracking::STATUS_AUTHORIZED);
        if (!backend->initializations.empty()) backend->initializations.back().complete();
        if (!backend->interstitial_loads.empty()) backend->interstitial_loads.back().succeed();
    }
    // Starts the front-end and answers the advert start-up.
    void start_with_adverts(ClassicHarness& h) {
        h.start();
        ready_adverts(h);
        h.step();
    }
    // The same, and every rewarded video loaded.
    void start_with_videos(ClassicHarness& h) {
        start_with_adverts(h);
        for (auto& load : backend->rewarded_loads) load.succeed();
        h.step();
    }
    bool advert_showing() const {
        return !backend->interstitial_ads.empty() && backend->interstitial_ads.back()->shows > 0;
    }

    std::shared_ptr<vellomar::SimulatedAdsBackend> backend =
        std::make_shared<vellomar::SimulatedAdsBackend>();
    std::shared_ptr<vellomar::testing::FakeAdsEnvironment> env =
        std::make_shared<vellomar::testing::FakeAdsEnvironment>();
};

// ---- Small rooms for tests. Maps are 20 x 12 unless a test says otherwise.

// A room of one section: an open floor with the start at `start` and an exit on the right
// edge, rows 4..7.
inline LevelDefinition open_room(IntVec start = {3, 5}, int width = 20, int height = 12) {
    std::vector<std::string> map;
    for (int y = 0; y < height; ++y) {
        std::string row(size_t(width), '.');
        if (y == 0 || y == height - 1) row.assign(size_t(width), '#');
        row[0] = '#';
        if (!(y >= 4 && y < 8)) row[size_t(width) - 1] = '#';
        map.push_back(row);
    }
    map[size_t(start.y)][size_t(start.x)] = 'S';
    LevelDefinition def;
    def.sections.push_back({map, {{vellomar::RIGHT, {4, 8}, -1}}});
    return def;
}

// A room whose exit no form can reach: no route leads out.
inline LevelDefinition closed_room() {
    LevelDefinition def;
    def.sections.push_back({{"#####.####", "#........#", "#...S....#", "#........#", "##########"},
                            {{vellomar::UP, {5, 6}, -1}}});
    return def;
}

// A walled box of width x height cells, its start at `start` (none when x is negative).
inline std::vector<std::string> walled_box(int width, int height, IntVec start) {
    std::vector<std::string> map;
    for (int y = 0; y < height; ++y) {
        std::string row(size_t(width), '.');
        if (y == 0 || y == height - 1) row.assign(size_t(width), '#');
        map.push_back(row);
    }
    if (start.x >= 0) map[size_t(start.y)][size_t(start.x)] = 'S';
    return map;
}

// One leg of 5 cells into a side wall that reshapes the hero.
inline LevelDefinition side_wall_room() {
    LevelDefinition room = open_room({3, 5});
    for (int y = 1; y < 11; ++y) room.sections[0].map[size_t(y)][9] = '#';
    return room;
}

// 3 cells to a gate, then 4 cells along a one-cell corridor to a wall: no room for the TALL
// form there, so the impact keeps the form (a clamp).
inline LevelDefinition gate_and_clamp_room() {
    std::vector<std::string> s0 = walled_box(20, 12, {17, 5});
    for (auto& row : s0) row[0] = '#';
    std::vector<std::string> s1 = walled_box(20, 12, {-1, 0});
    for (int x = 0; x < 5; ++x) {
        s1[4][size_t(x)] = '#';
        s1[6][size_t(x)] = '#';
    }
    s1[5][5] = '#';
    for (int y = 1; y < 11; ++y) s1[size_t(y)][19] = y == 8 ? '.' : '#';
    LevelDefinition def;
    def.sections.push_back({s0, {{vellomar::RIGHT, {1, 11}, 1}}});
    def.sections.push_back({s1, {{vellomar::RIGHT, {8, 9}, -1}}});
    return def;
}

// Two 20 x 12 sections side by side: one swipe right from the start passes the inner gate
// (a paired shift) and leaves through the exit of the second.
inline LevelDefinition paired_room() {
    std::vector<std::string> s0 = walled_box(20, 12, {3, 5});
    for (auto& row : s0) row[0] = '#';
    std::vector<std::string> s1 = walled_box(20, 12, {-1, 0});
    for (int y = 1; y < 11; ++y) {
        if (y < 4 || y >= 8) s1[size_t(y)][19] = '#';
    }
    LevelDefinition def;
    def.sections.push_back({s0, {{vellomar::RIGHT, {1, 11}, 1}}});
    def.sections.push_back({s1, {{vellomar::RIGHT, {4, 8}, -1}}});
    return def;
}

// Sections of unequal sizes and a squeeze before the exit: swipe up (the hero turns FLAT against
// the ceiling), then right: through a gate into a chamber one cell wide, where the FLAT body
// has no room and is squeezed SQUARE, on through a second gate and out of the third chamber.
inline LevelDefinition squeeze_room() {
    std::vector<std::string> s0 = walled_box(20, 12, {3, 5});
    for (auto& row : s0) row[0] = '#';
    std::vector<std::string> s2 = walled_box(20, 12, {-1, 0});
    for (int y = 3; y < 11; ++y) s2[size_t(y)][19] = '#';
    LevelDefinition def;
    def.sections.push_back({s0, {{vellomar::RIGHT, {1, 11}, 1}}});
    def.sections.push_back({walled_box(1, 12, {-1, 0}), {{vellomar::RIGHT, {1, 11}, 2}}});
    def.sections.push_back({s2, {{vellomar::RIGHT, {1, 3}, -1}}});
    return def;
}

}  // namespace classic_test
