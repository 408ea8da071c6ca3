// The adventure's saving: the player's folder and the save file's protocol in it, the record a
// write stores, the saved run as the file keeps it, and the two parts of the record only saving
// keeps (the playtest journal and the rooms whose first move has been made).
#pragma once

#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/puzzle_types.h"
#include "frontends/adventure/adventure_attempt.h"
#include "frontends/adventure/adventure_journal.h"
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

class RoomSession;
class AdventureProgress;
class Tutorial;
struct PlayerSettings;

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

    // The rest of a record, kept by the game's other parts and handed over for each write.
    struct Sources {
        const RoomSession& session;
        const AdventureProgress& progression;
        const Tutorial& tutorial;
        const PlayerSettings& settings;
        const std::vector<std::string>& legacy_skins;
        int64_t hint_video_at = 0;
    };

    // The save files live in the folder `files`.
    explicit AdventureSaving(platform::UserFiles files)
        : _folder(std::move(files)), _files(_folder) {}
    AdventureSaving(const AdventureSaving&) = delete;
    AdventureSaving& operator=(const AdventureSaving&) = delete;

    // The player's folder the save lives in.
    const platform::UserFiles& folder() const { return _folder; }

    // Once, at start-up: a newer or unreadable save switches saving off for good; the earlier
    // release's progress is imported when there is no adventure save. A loaded save's journal
    // and first-move rooms are taken here; the rest is the game's to hand to its parts.
    AdventureSaveLoad load(int64_t now);
    // The record a write stores.
    AdventureSave record(const Sources& from) const;
    // Writes the whole record, unless saving is off for this run.
    Written write(const Sources& from);
    // Writes a record built elsewhere (a benchmark's), the same way.
    Written write(const AdventureSave& save);
    // Whether this run may write the save: a folder whose save the load refused stays read-only.
    bool writes_allowed() const { return _files.writes_allowed(); }

    // ---- The playtest journal, saved with the progress.
    const PlaytestJournal& journal() const { return _journal; }
    void note(const std::string& event) { _journal.note(event); }
    void count_frame(double delta) { _journal.count_frame(delta); }
    void add_date(const std::string& date) { _journal.add_date(date); }

    // ---- Rooms whose first move has been made (the guide's hand no longer shows there).
    const std::set<std::string>& guide_seen() const { return _guide_seen; }
    void mark_guide_seen(const std::string& key) { _guide_seen.insert(key); }

    // The run as the save file keeps it. A death is stored as the undo of its fatal move would
    // leave it, so a resume never starts dead.
    static AdventureAttempt run_record(const Run& run);

  private:
    platform::UserFiles _folder;
    AdventureSaveFiles _files;
    PlaytestJournal _journal;
    std::set<std::string> _guide_seen;
};

}  // namespace vellomar
