// The scene: nodes with owned, named children and callbacks, canvas items with a transform,
// z order, opacity and a recorded drawing, and draw layers whose painter is a callable.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"
#include "platform/input_event.h"
#include "platform/signal.h"
#include "platform/tessellator.h"
#include "platform/transform2d.h"
#include "platform/types.h"

namespace vellomar::platform {

class SceneTree;

enum class Notification {
    ENTER_TREE,
    EXIT_TREE,
    READY,
    RESIZED,     // a control's size changed (the root control follows the viewport)
    APP_PAUSED,  // the app went to the background
    APP_RESUMED,
    CLOSE_REQUEST,  // the window is asked to close
    VISIBILITY_CHANGED,
    FOCUS_ENTER,
    FOCUS_EXIT,
    MOUSE_ENTER,
    MOUSE_EXIT,
};

// PAUSABLE nodes stop while the tree is paused; ALWAYS nodes keep processing; INHERIT follows
// the parent (the root counts as PAUSABLE).
enum class ProcessMode { INHERIT, PAUSABLE, ALWAYS };

// A node is owned by its parent (the root by the tree). Keeping a node elsewhere:
// - A Node* stays good only while the node is alive. queue_free takes the node out of the tree at
//   once and deletes it at the end of the frame, and freeing a parent deletes its children, so a
//   raw pointer kept past the frame may dangle.
// - Keep a NodeRef<T> (below) instead, or the node's life() as a WeakLife beside the pointer:
//   both turn empty the moment the node is queued for freeing or destroyed, so the check is
//   "is it still there", never a dangling read.
// - Or look the node up again by name (find_child / get_node) when it is needed.
// Signals, tweens and deferred calls take a LifeToken for the same reason: connected with the
// node's life(), they are never called after the node is gone.
class Node {
  public:
    explicit Node(std::string name = "Node");
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::string& name() const { return _name; }
    // Renames; a clash with a sibling gets a number appended, so names stay unique.
    void set_name(std::string name);

    Node* parent() const { return _parent; }
    // Takes ownership. Returns the child, typed.
    template <typename T>
    T* add_child(std::unique_ptr<T> child) {
        T* raw = child.get();
        _add_child(std::unique_ptr<Node>(std::move(child)));
        return raw;
    }
    template <typename T, typename... A>
    T* create_child(A&&... args) {
        return add_child(std::make_unique<T>(std::forward<A>(args)...));
    }
    // Detaches and hands back ownership (null when child is not ours).
    std::unique_ptr<Node> remove_child(Node* child);
    void move_child(Node* child, size_t index);
    size_t child_count() const { return _children.size(); }
    Node* child(size_t i) const { return i < _children.size() ? _children[i].get() : nullptr; }
    const std::vector<std::unique_ptr<Node>>& children() const { return _children; }
    Node* find_child(std::string_view name) const;
    // The child of that name when it is a T, else null.
    template <typename T>
    T* find_child_as(std::string_view name) const {
        return dynamic_cast<T*>(find_child(name));
    }
    // A path of child names joined by "/".
    Node* get_node(std::string_view path) const;
    size_t index_in_parent() const;

    // Takes the node out of the tree at once (no more input, drawing or callbacks) and deletes
    // it at the end of the frame, so it may be called from the node's own signal handlers.
    void queue_free();
    bool is_queued_for_deletion() const { return _queued_free; }

    bool is_inside_tree() const { return _tree != nullptr; }
    SceneTree* tree() const { return _tree; }

    void set_process(bool enabled) { _processing = enabled; }
    bool is_processing() const { return _processing; }
    void set_process_mode(ProcessMode mode) { _process_mode = mode; }
    ProcessMode process_mode() const { return _process_mode; }
    bool can_process() const;

    // Callbacks. ready runs once, after the node's children are ready.
    virtual void ready() {}
    virtual void process(double delta) {}
    virtual void input(InputEvent& event) {}
    virtual void unhandled_input(InputEvent& event) {}
    virtual void notification(Notification what) {}

    // A token that expires when the node is destroyed; signals and tweens connected with it are
    // never called after that.
    const LifeToken& life() const { return _life; }

    // Queues fn to run at the end of the current frame (FIFO), skipped if this node is freed.
    void call_deferred(std::function<void()> fn);

    Signal<> tree_exiting;

  protected:
    virtual void _on_enter_tree() {}

  private:
    friend class SceneTree;
    void _add_child(std::unique_ptr<Node> child);
    void _expire_life();
    void _propagate_enter(SceneTree* tree);
    void _propagate_exit();
    std::string _unique_name(std::string wanted, const Node* except) const;

    std::string _name;
    Node* _parent = nullptr;
    std::vector<std::unique_ptr<Node>> _children;
    SceneTree* _tree = nullptr;
    bool _ready_done = false;
    bool _processing = true;
    bool _queued_free = false;
    ProcessMode _process_mode = ProcessMode::INHERIT;
    LifeToken _life = std::make_shared<int>(0);
};

// A checked reference to a node: get() answers the node while it lives and null from the moment
// it is queued for freeing or destroyed. Copyable; holding one keeps nothing alive.
//
//   NodeRef<Button> _play;            // a field of the screen
//   _play = root->create_child<Button>("play", "Play");
//   if (Button* b = _play.get()) b->set_disabled(true);
template <typename T>
class NodeRef {
  public:
    NodeRef() = default;
    NodeRef(T* node) : _node(node) {  // NOLINT: implicit on purpose, as a pointer would be
        if (node) _life = node->life();
    }
    T* get() const { return _node && !_life.expired() ? _node : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = NodeRef(); }

  private:
    T* _node = nullptr;
    WeakLife _life;
};

// A 2D node that draws: transform, z order, visibility, opacity, material and a recorded
// command list re-recorded only after queue_redraw.
class CanvasItem : public Node {
  public:
    explicit CanvasItem(std::string name = "CanvasItem") : Node(std::move(name)) {}

    Vector2 position() const { return _position; }
    void set_position(Vector2 p) { _position = p; }
    Vector2 scale() const { return _scale; }
    void set_scale(Vector2 s) { _scale = s; }
    double rotation() const { return _rotation; }
    void set_rotation(double radians) { _rotation = radians; }
    // Scale and rotation turn about the pivot, in local units.
    Vector2 pivot() const { return _pivot; }
    void set_pivot(Vector2 p) { _pivot = p; }
    Transform2D local_transform() const {
        return Transform2D::make(_position, _rotation, _scale, _pivot);
    }
    // Transform from local units to viewport pixels.
    Transform2D global_transform() const;

    // Items draw in order of z, ties in tree order (a parent before its children). A child's z
    // adds to its parent's unless z_as_relative is off, so a negative z draws behind the
    // parent's own drawing and a control with z 30 inside a container draws above a sibling
    // layer of that container with z 20.
    int z_index() const { return _z; }
    void set_z_index(int z) { _z = z; }
    bool z_as_relative() const { return _z_relative; }
    void set_z_as_relative(bool on) { _z_relative = on; }

    bool is_visible() const { return _visible; }
    void set_visible(bool v);
    bool is_visible_in_tree() const;

    // modulate reaches the children; self_modulate only this item's own drawing.
    Color modulate() const { return _modulate; }
    void set_modulate(Color c) { _modulate = c; }
    Color self_modulate() const { return _self_modulate; }
    void set_self_modulate(Color c) { _self_modulate = c; }
    double opacity() const { return _modulate.a; }
    void set_opacity(double a) { _modulate.a = a; }
    double self_opacity() const { return _self_modulate.a; }
    void set_self_opacity(double a) { _self_modulate.a = a; }

    const Material& material() const { return _material; }
    void set_material(const Material& m) { _material = m; }
    // With group opacity the subtree is drawn at full opacity offscreen, then laid over what is
    // behind at this item's opacity, so overlapping children do not show through each other.
    void set_group_opacity(bool on) { _group_opacity = on; }
    bool group_opacity() const { return _group_opacity; }

    // Asks for the drawing to be recorded again before the next frame is drawn.
    void queue_redraw() { _dirty = true; }
    bool redraw_pending() const { return _dirty; }
    // How many times the drawing has been recorded (tests and diagnostics).
    int record_count() const { return _record_count; }
    const CommandList& commands() const { return _commands; }

    // Called to record the drawing; overridden by drawing nodes.
    virtual void draw(Canvas& canvas) {}

    // The rectangle the item's own drawing and material refer to; controls use their size.
    virtual Rect2 local_rect() const { return {}; }
    // When true, children (not the item's own drawing) are cut to local_rect.
    bool clips_children() const { return _clip_children; }
    void set_clip_children(bool on) { _clip_children = on; }

    // Records the drawing now when it is pending.
    void record_if_needed();

    // For a drawing that changes seldom (a backdrop, a board repainted only when its room
    // changes): while neither its recording nor the state it is drawn with changes, the renderer
    // reuses its triangles and a GPU back-end may replay its picture from a texture. Off by
    // default.
    void set_keeps_picture(bool on) { _keeps_picture = on; }
    bool keeps_picture() const { return _keeps_picture; }
    // Unique for the life of the process, unlike the item's address.
    uint64_t serial() const { return _serial; }

  private:
    Vector2 _position, _scale{1, 1}, _pivot;
    double _rotation = 0.0;
    int _z = 0;
    bool _z_relative = true;
    bool _visible = true;
    Color _modulate{1, 1, 1, 1}, _self_modulate{1, 1, 1, 1};
    Material _material;
    bool _group_opacity = false;
    bool _clip_children = false;
    bool _dirty = true;
    int _record_count = 0;
    bool _keeps_picture = false;
    uint64_t _serial = _next_serial();
    CommandList _commands;
    static uint64_t _next_serial() {
        static uint64_t next = 0;
        return ++next;
    }
};

using Node2D = CanvasItem;

// A canvas item whose drawing is a painter callable given the layer as its canvas.
class DrawLayer : public CanvasItem {
  public:
    using Painter = std::function<void(DrawLayer& layer, Canvas& canvas)>;
    explicit DrawLayer(std::string name = "DrawLayer", Painter painter = nullptr)
        : CanvasItem(std::move(name)), _painter(std::move(painter)) {}
    void set_painter(Painter p) {
        _painter = std::move(p);
        queue_redraw();
    }
    bool has_painter() const { return bool(_painter); }
    void draw(Canvas& canvas) override {
        if (_painter) _painter(*this, canvas);
    }
    // Optional size: the rectangle a surface material's vignette falls off toward.
    void set_size(Vector2 s) { _size = s; }
    Vector2 size() const { return _size; }
    Rect2 local_rect() const override { return {{0, 0}, _size}; }

  private:
    Painter _painter;
    Vector2 _size;
};

}  // namespace vellomar::platform
