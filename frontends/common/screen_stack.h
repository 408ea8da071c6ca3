// Where Back goes. A screen opened from another remembers what to return to; Back returns to
// the newest such entry, and a screen reached with nothing behind it returns to the game's home.
// The entry is each game's own record (a screen and a modal, and whatever else the screen it
// leaves must get back, such as a tab).
#pragma once

#include <optional>
#include <utility>
#include <vector>

namespace vellomar::frontend {

template <class Entry>
class ScreenStack {
  public:
    void push(Entry entry) { _entries.push_back(std::move(entry)); }
    // The newest entry, taken off; nothing when the stack is empty.
    std::optional<Entry> pop() {
        if (_entries.empty()) return std::nullopt;
        Entry entry = std::move(_entries.back());
        _entries.pop_back();
        return entry;
    }
    const Entry* top() const { return _entries.empty() ? nullptr : &_entries.back(); }
    void clear() { _entries.clear(); }
    bool empty() const { return _entries.empty(); }
    std::size_t size() const { return _entries.size(); }

  private:
    std::vector<Entry> _entries;
};

}  // namespace vellomar::frontend
