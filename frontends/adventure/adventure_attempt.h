// The saved run of the adventure front-end: its record, the checks a stored run must pass to be
// kept, and its form in the save file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/variant.h"

namespace vellomar {

// One room being played in one of the four ways, as the save file keeps it. The position and the
// undo entries stay in their stored form until a resume examines them against the loaded room;
// the run checks below only make sure the run names a real room under its own key.
struct AdventureAttempt {
    static constexpr int64_t LAYOUT_REVISION = 2;

    bool classic = false;
    bool mastery = false;
    int64_t room = 0;
    std::string key;
    // A MoveState, or an empty dictionary (a run stored before its first move of a dead run).
    platform::Variant state = platform::Dictionary{};
    // MoveStates, oldest first.
    platform::Variant undo = platform::Array{};
    // The next four are absent from classic runs; "legacy_rules" is written for adventure
    // normal-mode runs only. An adventure run without a revision plays revision 1.
    std::optional<int64_t> layout_revision;
    std::optional<int64_t> spent;
    std::optional<bool> shift_spent;
    std::optional<bool> legacy_rules;

    bool operator==(const AdventureAttempt&) const = default;
};

// "classic:%03d" for a chamber, "gardens:" + the room's id for an adventure room; empty for an
// index outside the set. Revision 1 takes the id from the earlier layouts (the ids agree).
std::string attempt_room_key(bool classic, int64_t room, int64_t layout_revision = 2);

// The stored run when it passes every run check, else nullopt (the run is dropped silently).
std::optional<AdventureAttempt> attempt_from_variant(const platform::Variant& value);

// The run as the save file stores it, keys in their fixed order.
platform::Variant attempt_to_variant(const AdventureAttempt& attempt);

}  // namespace vellomar
