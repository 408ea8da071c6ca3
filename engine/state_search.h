// Internal pieces shared by the solver and the level analyses: a state table and graph walks.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/puzzle_types.h"
#include "engine/service_records.h"

namespace vellomar {

class VellomarPuzzle;

namespace search {

// One state of a search: where the body rests, in which form, under which switch mask.
struct SearchState {
    int section = 0;
    IntVec anchor;
    int form = FORM_SQUARE;
    int mask = 0;
};

inline StateKey key_of(const SearchState& state) {
    return {state.section, state.anchor.x, state.anchor.y, state.form + 5 * state.mask};
}

// Maps state keys to the dense index of the state (its position in the search's queue). Open
// addressing with linear probing: a search inserts every state once and looks up every edge, so
// this table is the second-hottest thing after swipe resolution.
class StateIndex {
  public:
    StateIndex() { _reset(1024); }

    // The index of `key`, inserting it as `next_index` when new. `inserted` says which.
    int find_or_insert(const StateKey& key, int next_index, bool& inserted) {
        if ((_count + 1) * 4 > _slots.size() * 3) _grow();
        std::size_t at = _hash(key) & _mask;
        while (true) {
            Slot& slot = _slots[at];
            if (slot.index < 0) {
                slot.key = key;
                slot.index = next_index;
                ++_count;
                inserted = true;
                return next_index;
            }
            if (slot.key == key) {
                inserted = false;
                return slot.index;
            }
            at = (at + 1) & _mask;
        }
    }

    std::size_t size() const { return _count; }

  private:
    struct Slot {
        StateKey key;
        int index = -1;
    };

    static std::size_t _hash(const StateKey& k) {
        // Mixes all four components; sections and forms are small, anchors cluster on a grid.
        uint64_t h =
            static_cast<uint32_t>(k.anchor_x) | (uint64_t{static_cast<uint32_t>(k.anchor_y)} << 32);
        h ^= (uint64_t{static_cast<uint32_t>(k.section)} << 48) ^
             (uint64_t{static_cast<uint32_t>(k.form_mask)} * 0x9E3779B97F4A7C15ull);
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
        h *= 0xC4CEB9FE1A85EC53ull;
        h ^= h >> 33;
        return static_cast<std::size_t>(h);
    }

    void _reset(std::size_t capacity) {
        _slots.assign(capacity, Slot{});
        _mask = capacity - 1;
        _count = 0;
    }

    void _grow() {
        std::vector<Slot> old = std::move(_slots);
        _reset(old.size() * 2);
        for (const Slot& slot : old) {
            if (slot.index < 0) continue;
            std::size_t at = _hash(slot.key) & _mask;
            while (_slots[at].index >= 0) at = (at + 1) & _mask;
            _slots[at] = slot;
            ++_count;
        }
    }

    std::vector<Slot> _slots;
    std::size_t _mask = 0;
    std::size_t _count = 0;
};

// Forms as a bit set (bit form + 2); entries outside -2..2 never match.
inline unsigned form_bits(const std::vector<int>& forms) {
    unsigned bits = 0;
    for (int f : forms)
        if (is_form(f)) bits |= 1u << (f + 2);
    return bits;
}

// What one breadth-first solve went through, for the benchmarks.
struct SolveStats {
    long long explored = 0;     // states taken from the queue
    long long transitions = 0;  // swipes resolved
};

// The solver's search from one state at an explicit mask (the body of _solve_from).
SolveResult solve_from(const VellomarPuzzle& puzzle, const SearchState& start,
                       unsigned forbidden_bits, SolveStats* stats = nullptr);

// Edge of the state graph that the analyses walk: a winning swipe, or an ordinary swipe to the
// state of that index.
inline constexpr int WIN_EDGE = -1;
inline constexpr int NO_EDGE = -2;

// The whole state graph reachable from one state: states in breadth-first order (index 0 is the
// start), and for each its four swipes in direction order (WIN_EDGE, NO_EDGE for an unchanged or
// lethal swipe, or the successor's index).
struct StateGraph {
    std::vector<SearchState> states;
    std::vector<std::array<int, 4>> edges;
    bool any_lethal = false;
};

StateGraph explore(const VellomarPuzzle& puzzle, const SearchState& start);

}  // namespace search
}  // namespace vellomar
