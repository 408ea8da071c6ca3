// The interactive tutorial's interface as the front-end calls it. For now it never shows a
// step, so it allows every move and action and reports no progress.
#pragma once

#include <set>
#include <string>

#include "engine/puzzle_logic.h"

namespace vellomar {

class AdventureTutorial {
  public:
    bool enabled = false;
    // Ids of the steps the player has seen.
    std::set<std::string> seen;

    void set_enabled(bool on) { enabled = on; }
    void mark_seen(const std::string& id) { seen.insert(id); }
    // Whether a step is waiting to be shown somewhere.
    bool active() const { return false; }
    // The id of the current step; empty when none.
    std::string step() const { return {}; }

    void enter_home() {}
    void enter_map() {}
    void enter_room(int room_index, const VellomarPuzzle& engine, bool classic, bool mastery,
                    int64_t moves_left) {}
    // A room was chosen on the adventure map; true when that advanced the step.
    bool selected_room(int index) { return false; }
    // Skips the current step.
    void skip() {}
    // Forgets every seen lesson and step, so the lessons start again.
    void replay() { seen.clear(); }
    bool allows_move(IntVec direction) const { return true; }
    bool allows_action(const std::string& action) const { return true; }
    // True when the finished move advanced the tutorial.
    bool move_finished(IntVec direction, const SwipeResult& result, const VellomarPuzzle& engine) {
        return false;
    }
};

}  // namespace vellomar
