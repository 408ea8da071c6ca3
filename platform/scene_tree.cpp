// The frame step, deferred calls and frees, timers and tweens, and input routing through nodes
// and controls (hit tests, pointer ownership, scroll interception, hover and keyboard focus).
#include "platform/scene_tree.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/audio.h"
#include "platform/control.h"
#include "platform/http.h"
#include "platform/renderer.h"
#include "platform/system.h"

namespace vellomar::platform {

namespace {
// Every node of the subtree, parents before children.
void collect(Node* n, std::vector<Node*>& out) {
    out.push_back(n);
    for (auto& c : n->children()) collect(c.get(), out);
}
struct Alive {
    Node* node;
    WeakLife life;
};
std::vector<Alive> snapshot(Node* root) {
    std::vector<Node*> nodes;
    if (root) collect(root, nodes);
    std::vector<Alive> out;
    out.reserve(nodes.size());
    for (Node* n : nodes) out.push_back({n, n->life()});
    return out;
}
}  // namespace

SceneTree::SceneTree() = default;

SceneTree::~SceneTree() {
    if (_root) {
        _root->_propagate_exit();
        _root.reset();
    }
    _free_list.clear();
    _deferred.clear();
}

void SceneTree::_set_root(std::unique_ptr<Node> root) {
    if (_root) {
        _root->_propagate_exit();
        _queue_free(std::move(_root));
    }
    _root = std::move(root);
    if (_root) {
        _root->_propagate_enter(this);
        if (auto* c = dynamic_cast<Control*>(_root.get()); c && c->fills_parent())
            c->set_size(_viewport);
    }
}

void SceneTree::set_viewport_size(Vector2 size) {
    _viewport = size;
    if (!_root) return;
    // Top-level controls (the root and controls under plain nodes) that fill follow the viewport.
    std::vector<Node*> nodes;
    collect(_root.get(), nodes);
    for (Node* n : nodes) {
        auto* c = dynamic_cast<Control*>(n);
        if (!c || !c->fills_parent()) continue;
        if (!dynamic_cast<Control*>(c->parent())) c->set_size(size);
    }
}

bool SceneTree::is_headless() const {
    return system_services().headless();
}

void SceneTree::set_headless(bool h) {
    system_services().set_headless(h);
}

void SceneTree::register_audio_output(AudioOutput* output, bool pause_with_tree) {
    if (!output) return;
    for (auto& a : _audio_outputs) {
        if (a.output == output) {
            a.pause_with_tree = pause_with_tree;
            return;
        }
    }
    _audio_outputs.push_back({output, pause_with_tree});
}

void SceneTree::unregister_audio_output(AudioOutput* output) {
    std::erase_if(_audio_outputs, [output](const AudioPump& a) { return a.output == output; });
}

void SceneTree::register_http_transport(HttpTransport* transport) {
    if (!transport) return;
    if (std::find(_http_transports.begin(), _http_transports.end(), transport) ==
        _http_transports.end())
        _http_transports.push_back(transport);
}

void SceneTree::unregister_http_transport(HttpTransport* transport) {
    std::erase(_http_transports, transport);
}

Rect2 SceneTree::safe_area() const {
    if (_safe_override.size.x > 0 && _safe_override.size.y > 0) return _safe_override;
    if (_display_safe.size.x > 0 && _display_safe.size.y > 0) return _display_safe;
    return {{0, 0}, _viewport};
}

void SceneTree::_node_exiting(Node* node) {
    if (_focus == node) _focus = nullptr;
    if (_hover == node) _hover = nullptr;
    for (auto it = _pointer_owner.begin(); it != _pointer_owner.end();) {
        if (it->second == node)
            it = _pointer_owner.erase(it);
        else
            ++it;
    }
}

void SceneTree::_queue_free(std::unique_ptr<Node> node) {
    if (node) _free_list.push_back(std::move(node));
}

void SceneTree::call_deferred(std::function<void()> fn, const LifeToken& owner) {
    _deferred.push_back({std::move(fn), owner, bool(owner)});
}

void SceneTree::flush_deferred() {
    // Calls queued by deferred calls run in this same flush, after the ones before them. The cap
    // only stops a call that keeps re-queueing itself from hanging the frame.
    size_t budget = 1000000;
    while (!_deferred.empty() && budget-- > 0) {
        Deferred d = std::move(_deferred.front());
        _deferred.pop_front();
        if (d.tracked && d.owner.expired()) continue;
        d.fn();
    }
}

void SceneTree::flush_frees() {
    while (!_free_list.empty()) {
        auto batch = std::move(_free_list);
        _free_list.clear();
        batch.clear();  // destructors may queue more frees
    }
}

std::shared_ptr<SceneTimer> SceneTree::create_timer(double seconds, bool process_always) {
    auto t = std::make_shared<SceneTimer>(seconds, process_always);
    _timers.push_back(t);
    return t;
}

std::shared_ptr<Tween> SceneTree::create_tween() {
    auto t = std::make_shared<Tween>();
    _tweens.push_back(t);
    return t;
}

void SceneTree::process_frame(double delta) {
    if (!_paused) _time += delta;
    ++_frames;
    // Replies first, so the nodes see this frame what arrived since the last one. A callback may
    // unregister transports: walk a copy and skip the ones gone meanwhile.
    auto transports = _http_transports;
    for (HttpTransport* t : transports) {
        if (std::find(_http_transports.begin(), _http_transports.end(), t) !=
            _http_transports.end())
            t->pump();
    }
    for (auto& a : snapshot(_root.get())) {
        if (a.life.expired() || !a.node->is_inside_tree()) continue;
        if (a.node->is_processing() && a.node->can_process()) a.node->process(delta);
    }
    // Timers and tweens created during this pass start on the next frame's step.
    auto timers = _timers;
    for (auto& t : timers) {
        if (_paused && !t->process_always()) continue;
        t->advance(delta);
    }
    std::erase_if(_timers, [](const std::shared_ptr<SceneTimer>& t) { return t->done(); });
    auto tweens = _tweens;
    for (auto& t : tweens) {
        if (_paused && !t->process_always()) continue;
        t->advance(delta);
    }
    std::erase_if(_tweens, [](const std::shared_ptr<Tween>& t) { return !t->is_running(); });
    flush_deferred();
    flush_frees();
    // Last, so the voices started during this frame are mixed without a frame's delay.
    // Mixing reports player events, whose receivers may unregister outputs: walk a copy.
    auto outputs = _audio_outputs;
    for (const AudioPump& a : outputs) {
        if (_paused && a.pause_with_tree) continue;
        auto still = [&](const AudioPump& b) { return b.output == a.output; };
        if (std::find_if(_audio_outputs.begin(), _audio_outputs.end(), still) !=
            _audio_outputs.end())
            a.output->pump(delta);
    }
}

void SceneTree::notify_all(Notification what) {
    for (auto& a : snapshot(_root.get())) {
        if (a.life.expired() || !a.node->is_inside_tree()) continue;
        a.node->notification(what);
    }
}

void SceneTree::push_input(InputEvent e) {
    if (!_root) return;
    auto nodes = snapshot(_root.get());
    for (auto it = nodes.rbegin(); it != nodes.rend() && !e.handled; ++it) {
        if (it->life.expired() || !it->node->is_inside_tree()) continue;
        it->node->input(e);
    }
    if (!e.handled) _gui_input(e);
    if (e.handled) return;
    for (auto it = nodes.rbegin(); it != nodes.rend() && !e.handled; ++it) {
        if (it->life.expired() || !it->node->is_inside_tree()) continue;
        it->node->unhandled_input(e);
    }
}

// GUI ---------------------------------------------------------------------------------------------

Control* SceneTree::focus_owner() const {
    return _focus;
}
Control* SceneTree::hovered_control() const {
    return _hover;
}

Control* SceneTree::pointer_owner(int pointer_id) const {
    auto it = _pointer_owner.find(pointer_id);
    return it == _pointer_owner.end() ? nullptr : it->second;
}

void SceneTree::steal_pointer(int pointer_id, Control* new_owner) {
    Control* old = pointer_owner(pointer_id);
    if (new_owner)
        _pointer_owner[pointer_id] = new_owner;
    else
        _pointer_owner.erase(pointer_id);
    if (old && old != new_owner) {
        WeakLife life = old->life();
        old->pointer_cancelled(pointer_id);
        (void)life;
    }
}

Control* SceneTree::control_at(Vector2 point) const {
    if (!_root) return nullptr;
    // The same order as drawing, walked from the top: what is drawn on top is hit first.
    auto order = draw_order(_root.get(), _viewport, true);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        auto* c = dynamic_cast<Control*>(it->item);
        if (!c || c->mouse_filter() == MouseFilter::IGNORE) continue;
        if (it->state.clipped && !it->state.clip.has_point(point)) continue;
        if (c->has_point(it->state.transform.inverse().xform(point))) return c;
    }
    return nullptr;
}

bool SceneTree::_deliver(Control* target, InputEvent& e, bool bubble) {
    for (Control* c = target; c;) {
        if (!c->is_inside_tree()) break;
        if (c->mouse_filter() != MouseFilter::IGNORE) {
            e.local = c->global_transform().inverse().xform(e.position);
            WeakLife life = c->life();
            c->gui_input(e);
            if (life.expired()) return true;
            if (e.handled) return true;
            if (c->mouse_filter() == MouseFilter::STOP) {
                e.handled = true;
                return true;
            }
        }
        if (!bubble) break;
        Node* p = c->parent();
        c = nullptr;
        while (p) {
            if (auto* pc = dynamic_cast<Control*>(p)) {
                c = pc;
                break;
            }
            p = p->parent();
        }
    }
    return false;
}

void SceneTree::_update_hover(Vector2 point) {
    Control* now = control_at(point);
    if (now == _hover) return;
    Control* old = _hover;
    _hover = now;
    if (old) {
        old->notification(Notification::MOUSE_EXIT);
        old->mouse_exited.emit();
    }
    if (now && now->is_inside_tree() && _hover == now) {
        now->notification(Notification::MOUSE_ENTER);
        now->mouse_entered.emit();
    }
}

void SceneTree::_gui_input(InputEvent& e) {
    if (e.is_pointer()) {
        _gui_pointer(e);
    } else {
        _gui_key(e);
    }
}

void SceneTree::_gui_pointer(InputEvent& e) {
    // Mouse events made up from touches reach unhandled input flagged, never the controls, so a
    // tap presses a button once.
    if (e.emulated_from_touch) return;
    bool is_mouse = e.kind == InputKind::MOUSE_BUTTON || e.kind == InputKind::MOUSE_MOTION;
    if (e.kind == InputKind::MOUSE_MOTION) _update_hover(e.position);
    if (e.kind == InputKind::MOUSE_BUTTON &&
        (e.button == MouseButton::WHEEL_UP || e.button == MouseButton::WHEEL_DOWN)) {
        if (Control* t = control_at(e.position)) _deliver(t, e, true);
        return;
    }
    if (is_mouse && e.kind == InputKind::MOUSE_BUTTON && e.button != MouseButton::LEFT) {
        if (Control* t = control_at(e.position)) _deliver(t, e, true);
        return;
    }
    int id = e.pointer_id();
    Control* owner = pointer_owner(id);
    Control* target = owner ? owner : control_at(e.position);
    if (!target) return;
    // Scroll containers above the target watch the pointer first; one may take the drag over.
    if (!owner || !dynamic_cast<ScrollContainer*>(owner)) {
        std::vector<ScrollContainer*> scrolls;
        for (Node* n = target->parent(); n; n = n->parent()) {
            if (auto* s = dynamic_cast<ScrollContainer*>(n)) scrolls.push_back(s);
        }
        for (ScrollContainer* s : scrolls) {
            WeakLife life = s->life();
            if (s->observe_pointer(e, target) || life.expired()) {
                e.handled = true;
                return;
            }
        }
    }
    if (e.is_pointer_press()) {
        // The control under the pointer takes the press and owns the pointer until the release,
        // whatever its ancestors' filters: PASS means it handles the event and its ancestors see
        // it too, so a PASS button inside a STOP scroll container still gets its release.
        // (control_at never answers an IGNORE control.)
        // A press does not move keyboard focus (a text field takes it itself): arrow keys
        // stay moves for the game after a tap on a button.
        _pointer_owner[id] = target;
        _deliver(target, e, true);
        return;
    }
    // The owner's motion and release go on up to its ancestors when it lets events pass.
    bool bubble = owner == nullptr || owner->mouse_filter() == MouseFilter::PASS;
    if (e.is_pointer_release()) {
        _deliver(target, e, bubble);
        _pointer_owner.erase(id);
        if (owner && !bubble) e.handled = true;
        return;
    }
    _deliver(target, e, bubble);
    if (owner && !bubble) e.handled = true;
}

void SceneTree::_gui_key(InputEvent& e) {
    if (_focus && _focus->is_inside_tree()) {
        WeakLife life = _focus->life();
        _focus->gui_input(e);
        if (life.expired() || e.handled) {
            e.handled = true;
            return;
        }
    }
    if (e.kind != InputKind::KEY || !e.pressed || !_focus) return;
    switch (e.key) {
        case Key::TAB:
            _focus_next(e.shift);
            e.handled = true;
            break;
        case Key::LEFT:
            _focus_direction(int(Side::LEFT));
            e.handled = true;
            break;
        case Key::RIGHT:
            _focus_direction(int(Side::RIGHT));
            e.handled = true;
            break;
        case Key::UP:
            _focus_direction(int(Side::TOP));
            e.handled = true;
            break;
        case Key::DOWN:
            _focus_direction(int(Side::BOTTOM));
            e.handled = true;
            break;
        default:
            break;
    }
}

void SceneTree::_set_focus(Control* c) {
    if (c == _focus) return;
    Control* old = _focus;
    _focus = c;
    if (old && old->is_inside_tree()) {
        old->notification(Notification::FOCUS_EXIT);
        old->focus_exited.emit();
        old->queue_redraw();
    }
    if (c) {
        c->notification(Notification::FOCUS_ENTER);
        c->focus_entered.emit();
        c->queue_redraw();
        for (Node* n = c->parent(); n; n = n->parent()) {
            if (auto* s = dynamic_cast<ScrollContainer*>(n); s && s->follow_focus)
                s->ensure_visible(c);
        }
    }
}

namespace {
bool focusable(Control* c) {
    if (!c->is_inside_tree() || !c->is_visible_in_tree() || c->focus_mode() != FocusMode::ALL)
        return false;
    if (auto* b = dynamic_cast<Button*>(c); b && b->is_disabled()) return false;
    return true;
}
}  // namespace

void SceneTree::_focus_next(bool backwards) {
    std::vector<Node*> nodes;
    collect(_root.get(), nodes);
    std::vector<Control*> list;
    for (Node* n : nodes) {
        if (auto* c = dynamic_cast<Control*>(n); c && focusable(c)) list.push_back(c);
    }
    if (list.empty()) return;
    auto it = std::find(list.begin(), list.end(), _focus);
    size_t i = it == list.end() ? 0 : size_t(it - list.begin());
    i = backwards ? (i + list.size() - 1) % list.size() : (i + 1) % list.size();
    list[i]->grab_focus();
}

void SceneTree::_focus_direction(int side) {
    if (!_focus) return;
    if (Control* n = _focus->focus_neighbor(Side(side)); n && focusable(n)) {
        n->grab_focus();
        return;
    }
    // Nearest focusable control whose centre lies that way.
    Vector2 from = _focus->global_rect().center();
    Vector2 dir = side == int(Side::LEFT)    ? Vector2{-1, 0}
                  : side == int(Side::RIGHT) ? Vector2{1, 0}
                  : side == int(Side::TOP)   ? Vector2{0, -1}
                                             : Vector2{0, 1};
    std::vector<Node*> nodes;
    collect(_root.get(), nodes);
    Control* best = nullptr;
    double best_score = std::numeric_limits<double>::max();
    for (Node* n : nodes) {
        auto* c = dynamic_cast<Control*>(n);
        if (!c || c == _focus || !focusable(c)) continue;
        Vector2 d = c->global_rect().center() - from;
        double along = d.dot(dir);
        if (along <= 1e-6) continue;
        double across = std::fabs(d.cross(dir));
        double score = along + across * 2.0;
        if (score < best_score) {
            best_score = score;
            best = c;
        }
    }
    if (best) best->grab_focus();
}

}  // namespace vellomar::platform
