// Signals: lists of callables that a node emits; connections may be tied to an owner's lifetime.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vellomar::platform {

// A token that lives as long as its owner; connections and tweens hold weak references to it so
// that a freed node is never called back.
using LifeToken = std::shared_ptr<int>;
using WeakLife = std::weak_ptr<int>;

template <typename... Args>
class Signal {
  public:
    using Slot = std::function<void(Args...)>;

    uint64_t connect(Slot fn) { return _add(std::move(fn), {}, false); }
    // The slot is skipped (and dropped) once the owner's token has expired.
    uint64_t connect(const LifeToken& owner, Slot fn) { return _add(std::move(fn), owner, true); }
    void disconnect(uint64_t id) {
        for (auto& c : _slots) {
            if (c->id == id) c->alive = false;
        }
        _compact();
    }
    void disconnect_all() {
        for (auto& c : _slots) c->alive = false;
        _slots.clear();
    }
    size_t connection_count() const {
        size_t n = 0;
        for (auto& c : _slots) n += c->alive ? 1 : 0;
        return n;
    }

    // Emits to a snapshot of the connections, so a handler may connect, disconnect or free the
    // emitter's owner (by queue_free) without invalidating the loop.
    void emit(Args... args) {
        auto snapshot = _slots;
        for (auto& c : snapshot) {
            if (!c->alive) continue;
            if (c->tracked && c->owner.expired()) {
                c->alive = false;
                continue;
            }
            c->fn(args...);
        }
        _compact();
    }

  private:
    struct Connection {
        uint64_t id;
        Slot fn;
        WeakLife owner;
        bool tracked;
        bool alive = true;
    };
    uint64_t _add(Slot fn, const LifeToken& owner, bool tracked) {
        auto c =
            std::make_shared<Connection>(Connection{++_next_id, std::move(fn), owner, tracked});
        _slots.push_back(c);
        return c->id;
    }
    void _compact() {
        std::erase_if(_slots, [](const std::shared_ptr<Connection>& c) { return !c->alive; });
    }
    std::vector<std::shared_ptr<Connection>> _slots;
    uint64_t _next_id = 0;
};

}  // namespace vellomar::platform
