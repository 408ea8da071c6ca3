// Node tree bookkeeping (children, names, entering and leaving the tree, deferred frees) and
// canvas item transforms and recording.
#include "platform/node.h"

#include <algorithm>

#include "platform/scene_tree.h"

namespace vellomar::platform {

// Keeps a tree in which parents own their children, and records drawings for the nodes that draw.
// On entering, a parent is told before its children but becomes ready after them; leaving starts
// at the last child and works up. Freeing first expires the subtree's life tokens, then detaches
// it and hands it to the tree, so calls tied to those tokens lapse while the objects still exist.
// Canvas items work out transform and visibility by walking up the parents.
Node::Node(std::string name) : _name(std::move(name)) {}

Node::~Node() {
    // Children go first, while their parent pointer is still valid.
    while (!_children.empty()) _children.pop_back();
}

// The number goes after the whole wanted name: with siblings "Enemy" and "Enemy2", "Enemy" becomes
// "Enemy3", while a taken "Item2" becomes "Item22". except lets a node being renamed keep its own
// name.
std::string Node::_unique_name(std::string wanted, const Node* except) const {
    if (wanted.empty()) wanted = "Node";
    auto taken = [&](const std::string& n) {
        for (auto& c : _children) {
            if (c.get() != except && c->_name == n) return true;
        }
        return false;
    };
    if (!taken(wanted)) return wanted;
    for (int i = 2;; ++i) {
        std::string n = wanted + std::to_string(i);
        if (!taken(n)) return n;
    }
}

void Node::set_name(std::string name) {
    _name = _parent ? _parent->_unique_name(std::move(name), this) : std::move(name);
}

void Node::_add_child(std::unique_ptr<Node> child) {
    if (!child) return;
    if (child->_parent) return;  // already owned elsewhere: refuse rather than double-own
    child->_name = _unique_name(child->_name, nullptr);
    child->_parent = this;
    // Taken before the move below, which leaves child null. Entering comes last, so callbacks
    // already find the parent, the final name and the place in the list.
    Node* raw = child.get();
    _children.push_back(std::move(child));
    if (_tree) raw->_propagate_enter(_tree);
}

void Node::_propagate_enter(SceneTree* tree) {
    _tree = tree;
    _on_enter_tree();
    notification(Notification::ENTER_TREE);
    // Children may be added while entering; walk by index.
    for (size_t i = 0; i < _children.size(); ++i) {
        // A child added by a callback above has already entered through _add_child, because _tree
        // was set first; this check keeps it from entering twice.
        if (_children[i]->_tree != tree) _children[i]->_propagate_enter(tree);
    }
    // The flag is not cleared on exit, so a node that is removed and added again enters again but
    // does not repeat ready.
    if (!_ready_done) {
        _ready_done = true;
        notification(Notification::READY);
        ready();
    }
}

void Node::_propagate_exit() {
    for (size_t i = _children.size(); i-- > 0;) _children[i]->_propagate_exit();
    // Emitted while _tree is still set, so handlers can reach the tree; the pointer is cleared
    // last.
    tree_exiting.emit();
    notification(Notification::EXIT_TREE);
    if (_tree) _tree->_node_exiting(this);
    _tree = nullptr;
}

std::unique_ptr<Node> Node::remove_child(Node* child) {
    auto it = std::find_if(_children.begin(), _children.end(),
                           [&](const std::unique_ptr<Node>& c) { return c.get() == child; });
    if (it == _children.end()) return nullptr;
    if (child->_tree) child->_propagate_exit();
    std::unique_ptr<Node> out = std::move(*it);
    _children.erase(it);
    out->_parent = nullptr;
    return out;
}

void Node::move_child(Node* child, size_t index) {
    auto it = std::find_if(_children.begin(), _children.end(),
                           [&](const std::unique_ptr<Node>& c) { return c.get() == child; });
    if (it == _children.end()) return;
    std::unique_ptr<Node> keep = std::move(*it);
    _children.erase(it);
    // The index counts positions after the removal: moving A to 1 in A, B, C gives B, A, C. Larger
    // values mean the end.
    index = std::min(index, _children.size());
    _children.insert(_children.begin() + long(index), std::move(keep));
}

Node* Node::find_child(std::string_view name) const {
    for (auto& c : _children) {
        if (c->_name == name) return c.get();
    }
    return nullptr;
}

// Empty parts are skipped, so "/a//b" equals "a/b" from this node, and an empty path gives the
// node itself. A missing part ends the walk with null.
Node* Node::get_node(std::string_view path) const {
    const Node* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        if (!part.empty()) cur = cur->find_child(part);
        if (slash == std::string_view::npos) break;
        path = path.substr(slash + 1);
    }
    return const_cast<Node*>(cur);
}

size_t Node::index_in_parent() const {
    if (!_parent) return 0;
    for (size_t i = 0; i < _parent->_children.size(); ++i) {
        if (_parent->_children[i].get() == this) return i;
    }
    return 0;
}

// The subtree counts as freed from now on: its deferred calls, owned connections and bound
// tweens are skipped although the memory lives until the end of the frame.
void Node::_expire_life() {
    _life.reset();
    for (auto& c : _children) c->_expire_life();
}

void Node::queue_free() {
    if (_queued_free) return;
    _queued_free = true;
    _expire_life();
    // Read before detaching, since leaving the tree clears _tree.
    SceneTree* tree = _tree;
    if (_parent) {
        std::unique_ptr<Node> self = _parent->remove_child(this);
        if (tree) {
            tree->_queue_free(std::move(self));
        } else {
            // Outside any tree nothing can be running on this node's behalf: free it now.
            self.reset();
        }
    } else if (tree && tree->root() == this) {
        // The root has no parent to detach it, so the exit walk runs here before ownership moves
        // to the queue.
        _propagate_exit();
        tree->_queue_free(std::move(tree->_root));
    }
}

// While paused, the nearest node upwards with a mode other than INHERIT decides: an INHERIT button
// under an ALWAYS menu keeps running even below a PAUSABLE root.
bool Node::can_process() const {
    if (!_tree) return false;
    if (!_tree->is_paused()) return true;
    for (const Node* n = this; n; n = n->_parent) {
        if (n->_process_mode == ProcessMode::ALWAYS) return true;
        if (n->_process_mode == ProcessMode::PAUSABLE) return false;
    }
    return false;
}

void Node::call_deferred(std::function<void()> fn) {
    // Outside a tree the call is dropped, not kept for later.
    if (_tree) _tree->call_deferred(std::move(fn), _life);
}

// CanvasItem -------------------------------------------------------------------------------------

Transform2D CanvasItem::global_transform() const {
    Transform2D t = local_transform();
    for (const Node* n = parent(); n; n = n->parent()) {
        // Each ancestor goes on the left, so the item's own transform applies first; plain nodes
        // in between add nothing.
        if (auto* c = dynamic_cast<const CanvasItem*>(n)) t = c->local_transform() * t;
    }
    return t;
}

void CanvasItem::set_visible(bool v) {
    if (_visible == v) return;
    _visible = v;
    notification(Notification::VISIBILITY_CHANGED);
}

bool CanvasItem::is_visible_in_tree() const {
    for (const Node* n = this; n; n = n->parent()) {
        if (auto* c = dynamic_cast<const CanvasItem*>(n); c && !c->_visible) return false;
    }
    return true;
}

void CanvasItem::record_if_needed() {
    if (!_dirty) return;
    // Cleared before drawing, so a queue_redraw made from inside draw stays pending for the next
    // recording.
    _dirty = false;
    _commands.clear();
    Canvas canvas(_commands);
    draw(canvas);
    ++_record_count;
}

}  // namespace vellomar::platform
