// The adventure's saving: the save file's protocol in the player's folder and the saved run as
// the file keeps it, built from the room in play.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/puzzle_types.h"
#include "frontends/adventure/adventure_attempt.h"
#include "frontends/adventure/adventure_save.h"
#include "platform/user_files.h"
#include "platform/variant.h"

namespace vellomar {

// One play position: what an undo entry and a saved run hold.
struct MoveState {
    int section = 0;
    IntVec anchor;
    int form = FORM_SQUARE;
    int moves = 0;
    // Latched switch groups, bit g for group g.
    int switch_mask = 0;
    // Sections in which a Shape Shift has been used in the run.
    std::vector<int> shift_used;

    // The stored form: a dictionary with "section", "anchor" (integer vector), "form", "moves",
    // "switch_mask" and "shift_used".
    platform::Variant to_variant() const;
    bool operator==(const MoveState&) const = default;
};

// The ceiling on a stored move count; a stored position with more moves is refused, so the next
// swipe can never overflow the engine's counter.
inline constexpr int64_t MAX_STORED_MOVES = 100000;

class AdventureSaving {
  public:
    // What a write did: whether the live file now holds the record, and the notice a failed
    // write asks the player to see (empty when none).
    struct Written {
        bool written = false;
        std::string_view notice;
    };

    // The room in play as a saved run is made of it.
    struct Run {
        bool classic = false;
        bool mastery = false;
        int room = 0;
        std::string key;
        // Where the body is now, and whether its last move killed it.
        MoveState position;
        bool dead = false;
        // The undo history, oldest first.
        std::span<const MoveState> undo;
        // Adventure runs only: the layout played, the moves spent against the tide, whether a
        // Shape Shift was paid for, and (normal mode) whether the run keeps the earlier rules.
        int layout_revision = int(AdventureAttempt::LAYOUT_REVISION);
        int64_t spent = 0;
        bool shift_spent = false;
        bool legacy_rules = false;
    };

    // The files live in `files`, which must outlive this.
    explicit AdventureSaving(platform::UserFiles& files) : _files(files) {}

    // Once, at start-up: a newer or unreadable save switches saving off for good; the earlier
    // release's progress is imported when there is no adventure save.
    AdventureSaveLoad load(int64_t now) { return _files.load(now); }
    // Writes the whole record, unless saving is off for this run.
    Written write(const AdventureSave& save);
    // Whether this run may write the save: a folder whose save the load refused stays read-only.
    bool writes_allowed() const { return _files.writes_allowed(); }

    // The run as the save file keeps it. A death is stored as the undo of its fatal move would
    // leave it, so a resume never starts dead.
    static AdventureAttempt run_record(const Run& run);

  private:
    AdventureSaveFiles _files;
};

}  // namespace vellomar
