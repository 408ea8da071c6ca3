// The app loop: headless stepping with injected input and software screenshots, or the SDL loop
// with real time, window events mapped to notifications, and frames presented by SDL.
#include "platform/app.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/control.h"
#include "platform/sdl_backend.h"

namespace vellomar::platform {

App::App(AppConfig config) : _config(std::move(config)) {
    // The one headless flag: System's, which the tree reads too.
    _tree.set_headless(_config.headless);
    // The configured size stands for a headless run; an opened window replaces it below with its
    // real output size.
    _tree.set_viewport_size({double(_config.width), double(_config.height)});
    if (!_config.headless) {
        _sdl = std::make_unique<SdlBackend>();
        if (!_sdl->open(_config.title, _config.width, _config.height, _config.software_renderer,
                        _config.vsync, _error)) {
            // Dropping the backend makes every later _sdl test take the windowless path, so the
            // object stays usable enough to report its error.
            _ok = false;
            _sdl.reset();
            return;
        }
        if (_config.min_width > 0 && _config.min_height > 0)
            _sdl->set_minimum_size(_config.min_width, _config.min_height);
        // The viewport takes the drawable size and the window size is kept apart, as the two can
        // differ on a high-density display.
        _tree.set_viewport_size(_sdl->output_size());
        _tree.set_window_size(_sdl->window_size());
        // SDL 2 reports no safe-area insets on desktop systems: the whole viewport is safe.
    }
}

App::~App() {
    // Nodes leave the tree (and may save) before the window goes.
    _tree.set_root(std::unique_ptr<Node>());
    // Runs in the destructor body, while _sdl is still alive; members are destroyed only
    // afterwards.
    _tree.flush_frees();
}

void App::inject(const InputEvent& e) {
    _pending.push_back(e);
}

// Remembers where each finger was, so that the next drag can report its movement. Finger 0 can
// also queue a left mouse button event right behind the touch, marked as emulated so that a
// receiver can tell it from a real mouse.
void App::inject_touch(int index, Vector2 position, bool pressed) {
    InputEvent e;
    e.kind = InputKind::TOUCH;
    e.index = index;
    e.pressed = pressed;
    e.position = position;
    if (index >= 0) {
        if (size_t(index) >= _touch_pos.size()) _touch_pos.resize(size_t(index) + 1);
        _touch_pos[size_t(index)] = position;
    }
    inject(e);
    if (_config.emulate_mouse_from_touch && index == 0) {
        InputEvent m;
        m.kind = InputKind::MOUSE_BUTTON;
        m.button = MouseButton::LEFT;
        m.pressed = pressed;
        m.position = position;
        m.emulated_from_touch = true;
        inject(m);
    }
}

void App::inject_touch_drag(int index, Vector2 position) {
    InputEvent e;
    e.kind = InputKind::TOUCH_DRAG;
    e.index = index;
    e.position = position;
    // Movement is measured from the finger's last known position: a press at (10, 10) and drags to
    // (14, 10) and (20, 10) report (4, 0) and then (6, 0). An index beyond the stored positions
    // leaves relative at its default.
    if (index >= 0 && size_t(index) < _touch_pos.size()) {
        e.relative = position - _touch_pos[size_t(index)];
        _touch_pos[size_t(index)] = position;
    }
    inject(e);
    if (_config.emulate_mouse_from_touch && index == 0) {
        InputEvent m;
        m.kind = InputKind::MOUSE_MOTION;
        m.position = position;
        m.relative = e.relative;
        m.emulated_from_touch = true;
        inject(m);
    }
}

void App::inject_mouse_button(Vector2 position, bool pressed, MouseButton button) {
    InputEvent e;
    e.kind = InputKind::MOUSE_BUTTON;
    e.pressed = pressed;
    e.button = button;
    e.position = position;
    inject(e);
}

void App::inject_mouse_motion(Vector2 position) {
    InputEvent e;
    e.kind = InputKind::MOUSE_MOTION;
    e.position = position;
    inject(e);
}

void App::inject_key(Key key, bool pressed, bool echo) {
    InputEvent e;
    e.kind = InputKind::KEY;
    e.key = key;
    e.pressed = pressed;
    e.echo = echo;
    inject(e);
}

void App::inject_text(const std::string& text) {
    InputEvent e;
    e.kind = InputKind::TEXT;
    e.text = text;
    inject(e);
}

void App::_dispatch_pending() {
    // The queue is moved out before dispatch, so an event injected by a handler waits for the next
    // dispatch instead of growing the vector being walked.
    auto events = std::move(_pending);
    _pending.clear();
    for (auto& e : events) _tree.push_input(e);
}

// Advances the tree with injected input only; SDL is not polled and nothing is presented. A quit
// during a frame lets that frame finish and stops the next one.
void App::step(int frames, double delta) {
    for (int i = 0; i < frames && !_quit; ++i) {
        _dispatch_pending();
        _tree.process_frame(delta);
        _renderer.record(_tree.root());
    }
}

// Builds the draw list afresh from the current tree and rasterizes it in software, so it works
// with or without a window. Fractional viewport sizes are truncated to whole pixels.
Image App::render_frame() {
    _renderer.build(_tree.root(), viewport_size(), _list);
    return _raster.render(_list, int(viewport_size().x), int(viewport_size().y),
                          _config.clear_color);
}

bool App::screenshot(const std::string& path) {
    return save_png(render_frame(), path);
}

Vector2 App::window_size() const {
    return _sdl ? _sdl->window_size() : viewport_size();
}

// With a window open only the viewport changes, not the window itself, and the next resize event
// from SDL overwrites it. Negative sizes become 0.
void App::resize(int width, int height) {
    Vector2 size{double(std::max(width, 0)), double(std::max(height, 0))};
    if (!_sdl) _tree.set_window_size(size);
    _tree.set_viewport_size(size);
}

void App::notify_app_paused() {
    _tree.notify_all(Notification::APP_PAUSED);
}
void App::notify_app_resumed() {
    _tree.notify_all(Notification::APP_RESUMED);
}

void App::request_close() {
    _tree.notify_all(Notification::CLOSE_REQUEST);
    // Read after the notification, so a node that clears auto_quit while handling the request
    // keeps the app running.
    if (auto_quit) _quit = true;
}

// The order within a frame is window events, input, tree, drawing. New sizes reach the tree before
// the input that came with them, and a close request still lets this frame complete.
void App::run_frame(double delta) {
    if (_sdl) {
        SdlEvents ev = _sdl->poll();
        if (ev.resized) {
            _tree.set_window_size(_sdl->window_size());
            _tree.set_viewport_size(_sdl->output_size());
        }
        if (ev.paused) notify_app_paused();
        if (ev.resumed) notify_app_resumed();
        // Real input joins the same queue behind any injected events, so both are dispatched in
        // one order.
        for (auto& e : ev.input) _pending.push_back(e);
        if (ev.close_request) request_close();
    }
    _dispatch_pending();
    if (_sdl) {
        // The pointer shows the hovered control's cursor (a hand over buttons).
        Control* hovered = _tree.hovered_control();
        _sdl->set_cursor(hovered ? int(hovered->cursor_shape()) : 0);
    }
    _tree.process_frame(delta);
    _renderer.build(_tree.root(), viewport_size(), _list);
    if (_sdl) _sdl->present(_list, _config.clear_color, capture_frames);
}

// Zero means no pacing by sleep: there is no window, or vsync already holds the rate. A 60 Hz
// display without vsync gives about 0.0167 s, and the max guards against dividing by a rate of 0.
double App::frame_cap_seconds() const {
    if (!_sdl || _sdl->presents_with_vsync()) return 0.0;
    return 1.0 / double(std::max(1, _sdl->refresh_rate()));
}

int App::run(int max_frames) {
    // Without a window there is nothing to loop on, so this fails with 1; headless callers use
    // step().
    if (!_sdl) return 1;
    const Uint64 freq = SDL_GetPerformanceFrequency();
    // Read once, so a change of refresh rate during the run does not alter the pacing.
    const double cap = frame_cap_seconds();
    Uint64 last = SDL_GetPerformanceCounter();
    // The frame deadlines advance by whole periods, so sleeping a little long now and then does
    // not drift the rate; a frame that ran over starts a new schedule instead of catching up.
    double next = 0.0;
    for (int shown = 0; !_quit && (max_frames <= 0 || shown < max_frames); ++shown) {
        Uint64 now = SDL_GetPerformanceCounter();
        // Our own frame clock; a long stall counts as one second at most.
        double delta = std::min(1.0, double(now - last) / double(freq));
        last = now;
        run_frame(delta);
        if (cap <= 0.0) continue;
        double t = double(SDL_GetPerformanceCounter()) / double(freq);
        // With a 0.010 s period and a deadline of 5.000, a frame done at 5.004 gets deadline
        // 5.010, while one done at 5.013 has missed that and gets 5.023. The first frame normally
        // takes the second path, as next starts at 0.
        next = next + cap > t ? next + cap : t + cap;
        double wait = next - double(SDL_GetPerformanceCounter()) / double(freq);
        // Skipped once a quit is requested, so closing does not wait out the rest of the period.
        if (wait > 0.0 && !_quit) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
    return 0;
}

// Gives nothing without a window; run_program then falls back to render_frame().
std::optional<Image> App::read_back() {
    return _sdl ? _sdl->read_back() : std::nullopt;
}
std::string App::last_present_path() const {
    return _sdl ? _sdl->path() : "none";
}
std::string App::renderer_name() const {
    return _sdl ? _sdl->renderer_name() : "headless";
}

}  // namespace vellomar::platform
