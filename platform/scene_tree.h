// The scene tree: the root, the frame step (process, timers, tweens, deferred calls, frees),
// input routing (nodes, then controls, then unhandled input) and the GUI's focus and pointers.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/input_event.h"
#include "platform/node.h"
#include "platform/tween.h"

namespace vellomar::platform {

class AudioOutput;
class Control;
class HttpTransport;

class SceneTree {
  public:
    SceneTree();
    ~SceneTree();
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    // Replaces the root; the old root leaves the tree and is deleted.
    template <typename T>
    T* set_root(std::unique_ptr<T> root) {
        T* raw = root.get();
        _set_root(std::unique_ptr<Node>(std::move(root)));
        return raw;
    }
    Node* root() const { return _root.get(); }

    Vector2 viewport_size() const { return _viewport; }
    // Root-level controls that fill their parent follow the viewport and get RESIZED.
    void set_viewport_size(Vector2 size);

    // What nodes may ask of the display (the app keeps these current).
    // The window's size in screen pixels (the viewport's on a headless run).
    Vector2 window_size() const { return _window.size.x > 0 ? _window.size : _viewport; }
    void set_window_size(Vector2 s) { _window.size = s; }
    // Whether the run has no display: the one flag of the process's System, which the App sets.
    bool is_headless() const;
    void set_headless(bool h);
    // The safe area in viewport pixels: the override when it has an area, else the display's
    // (the whole viewport where the display reports none, as on desktops and headless runs).
    Rect2 safe_area() const;
    void set_safe_area_override(const Rect2& r) { _safe_override = r; }
    void set_display_safe_area(const Rect2& r) { _display_safe = r; }

    void set_paused(bool paused) { _paused = paused; }
    bool is_paused() const { return _paused; }

    // Seconds of frames processed so far, and frames processed.
    double time() const { return _time; }
    uint64_t frame_count() const { return _frames; }

    // One frame: registered HTTP transports pumped (their callbacks run here), node process
    // callbacks, timers, tweens, then deferred calls in FIFO order, the frees queued during the
    // frame, and last the registered audio outputs pumped with the frame's delta.
    void process_frame(double delta);

    // Outputs and transports the frame step pumps once per frame, so nobody has to call their
    // pump() by hand (tests still may). The tree does not own them: unregister one before it is
    // destroyed. Registering twice pumps once. An audio output keeps being pumped while the tree
    // is paused (a pause menu keeps its music) unless pause_with_tree is true; then it is not
    // pumped while paused, and its players advance no further until the tree runs again.
    void register_audio_output(AudioOutput* output, bool pause_with_tree = false);
    void unregister_audio_output(AudioOutput* output);
    void register_http_transport(HttpTransport* transport);
    void unregister_http_transport(HttpTransport* transport);

    // Routes one event: every node's input (last child first), then the controls under the
    // pointer or with focus, then every node's unhandled input while nobody handled it.
    void push_input(InputEvent event);

    // Sends a notification to every node in the tree, parents before children.
    void notify_all(Notification what);

    // FIFO; a call queued by a deferred call runs in the same flush. owner: skipped once freed.
    void call_deferred(std::function<void()> fn, const LifeToken& owner = nullptr);
    size_t pending_deferred_calls() const { return _deferred.size(); }
    void flush_deferred();
    void flush_frees();

    std::shared_ptr<SceneTimer> create_timer(double seconds, bool process_always = false);
    std::shared_ptr<Tween> create_tween();

    // GUI state.
    Control* focus_owner() const;
    Control* hovered_control() const;
    // The control that took a pointer's press and receives its motion and release.
    Control* pointer_owner(int pointer_id) const;
    // Hands a pointer over (a scroll container taking a drag): the old owner is told the press
    // was cancelled and gets no release.
    void steal_pointer(int pointer_id, Control* new_owner);
    // The control on top under a viewport point (mouse filter IGNORE skipped), or null.
    Control* control_at(Vector2 point) const;

  private:
    friend class Node;
    friend class Control;
    void _set_root(std::unique_ptr<Node> root);
    void _node_exiting(Node* node);
    void _queue_free(std::unique_ptr<Node> node);
    void _set_focus(Control* c);
    void _gui_input(InputEvent& e);
    void _gui_pointer(InputEvent& e);
    void _gui_key(InputEvent& e);
    void _update_hover(Vector2 point);
    bool _deliver(Control* target, InputEvent& e, bool bubble);
    void _focus_next(bool backwards);
    void _focus_direction(int side);

    std::unique_ptr<Node> _root;
    Vector2 _viewport{1280, 720};
    Rect2 _window;
    Rect2 _safe_override, _display_safe;
    bool _paused = false;
    double _time = 0.0;
    uint64_t _frames = 0;
    struct Deferred {
        std::function<void()> fn;
        WeakLife owner;
        bool tracked;
    };
    std::deque<Deferred> _deferred;
    std::vector<std::unique_ptr<Node>> _free_list;
    std::vector<std::shared_ptr<SceneTimer>> _timers;
    std::vector<std::shared_ptr<Tween>> _tweens;
    Control* _focus = nullptr;
    Control* _hover = nullptr;
    std::map<int, Control*> _pointer_owner;
    struct AudioPump {
        AudioOutput* output;
        bool pause_with_tree;
    };
    std::vector<AudioPump> _audio_outputs;
    std::vector<HttpTransport*> _http_transports;
};

}  // namespace vellomar::platform
