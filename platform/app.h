// The app loop: one scene tree run either in an SDL window or headless with a virtual clock
// (step frames, inject input, capture PNG screenshots), plus the display's sizes and safe area.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/image.h"
#include "platform/input_event.h"
#include "platform/rasterizer.h"
#include "platform/renderer.h"
#include "platform/scene_tree.h"

namespace vellomar::platform {

struct AppConfig {
    bool headless = true;
    int width = 1280;
    int height = 720;
    std::string title = "Vellomar";
    // Injected and real touches also produce mouse events flagged as emulated, as a phone does.
    bool emulate_mouse_from_touch = true;
    // Force SDL's software renderer (the fallback where there is no GPU).
    bool software_renderer = false;
    bool vsync = true;
    // The smallest size the player may drag the window to (SDL keeps it there); 0: no limit.
    int min_width = 0;
    int min_height = 0;
    Color clear_color{0, 0, 0, 1};
};

class SdlBackend;

class App {
  public:
    explicit App(AppConfig config = {});
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // False when a window was asked for and SDL could not open one; error() says why.
    bool ok() const { return _ok; }
    const std::string& error() const { return _error; }
    bool is_headless() const { return _config.headless; }

    SceneTree& tree() { return _tree; }
    template <typename T>
    T* set_root(std::unique_ptr<T> root) {
        return _tree.set_root(std::move(root));
    }

    // Headless frames: queued input first, then processing, deferred calls and frees, then the
    // pending drawings are recorded. The virtual clock advances by delta each frame.
    void step(int frames = 1, double delta = 1.0 / 60.0);
    double time() const { return _tree.time(); }

    void inject(const InputEvent& event);
    void inject_touch(int index, Vector2 position, bool pressed);
    void inject_touch_drag(int index, Vector2 position);
    void inject_mouse_button(Vector2 position, bool pressed,
                             MouseButton button = MouseButton::LEFT);
    void inject_mouse_motion(Vector2 position);
    void inject_key(Key key, bool pressed, bool echo = false);
    void inject_text(const std::string& text);

    // Renders the current scene with the software back-end.
    Image render_frame();
    bool screenshot(const std::string& path);
    const DrawList& last_draw_list() const { return _list; }

    Vector2 viewport_size() const { return _tree.viewport_size(); }
    Vector2 window_size() const;
    // Headless: changes the viewport (and window) size and lays the root out again.
    void resize(int width, int height);
    // The safe area in viewport pixels: the override when it has an area, else the display's
    // (the whole viewport on desktop and headless).
    Rect2 safe_area() const { return _tree.safe_area(); }
    void set_safe_area_override(const Rect2& r) { _tree.set_safe_area_override(r); }
    void clear_safe_area_override() { _tree.set_safe_area_override({}); }

    void notify_app_paused();
    void notify_app_resumed();
    // Sends the close request; with auto_quit the loop then ends.
    void request_close();
    bool auto_quit = true;
    // SDL: keep a copy of each presented frame for read_back (tests, screenshots).
    bool capture_frames = false;
    void quit() { _quit = true; }
    bool quit_requested() const { return _quit; }

    // SDL: runs until quit, or for max_frames frames when that is above 0; returns 0, or 1 when
    // no window could be opened. Without vsync the loop sleeps so it draws no more frames than
    // the display shows (frame_cap_seconds).
    int run(int max_frames = 0);
    // The shortest frame run() allows: one refresh of the display (60 Hz when it does not say)
    // when presenting does not wait for vsync; 0 (uncapped) with vsync and on headless runs.
    double frame_cap_seconds() const;
    // SDL: one frame of real time: events, processing, drawing and presenting.
    void run_frame(double delta);
    // SDL: the last presented frame read back from the renderer.
    std::optional<Image> read_back();
    // SDL: which path drew the last frame: "geometry" (SDL_RenderGeometry, every material and
    // group included) or "software" (the rasteriser, only for a frame with a group on a
    // renderer that cannot blend premultiplied render targets).
    std::string last_present_path() const;
    std::string renderer_name() const;
    // SDL: the back-end drawing the window (null headless), for tests and benchmarks.
    SdlBackend* sdl_backend() { return _sdl.get(); }

  private:
    void _dispatch_pending();
    AppConfig _config;
    SceneTree _tree;
    Renderer _renderer;
    SoftwareRasterizer _raster;
    DrawList _list;
    std::vector<InputEvent> _pending;
    std::vector<Vector2> _touch_pos;
    std::unique_ptr<SdlBackend> _sdl;
    bool _ok = true;
    bool _quit = false;
    std::string _error;
};

}  // namespace vellomar::platform
