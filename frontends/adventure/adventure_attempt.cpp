// The saved run's run checks and its conversion to and from the save file's value.
#include "frontends/adventure/adventure_attempt.h"

#include <cstdio>

#include "campaign/adventure_campaign.h"
#include "campaign/adventure_legacy_campaign.h"
#include "engine/level_metadata.h"

namespace vellomar {

namespace {

using platform::Dictionary;
using platform::Variant;

// Null means the key is absent: attempt_from_variant drops the run when a required key is missing,
// but leaves an optional one unset.
const Variant* field(const Dictionary& stored, const char* key) {
    return stored.find(Variant(key));
}

}  // namespace

std::string attempt_room_key(bool classic, int64_t room, int64_t layout_revision) {
    if (classic) {
        // Checking the range before the cast to int also keeps the text within the buffer. Room 7
        // gives "classic:007".
        if (room < 0 || room >= CLASSIC_LEVEL_COUNT) return {};
        char text[16];
        std::snprintf(text, sizeof(text), "classic:%03d", static_cast<int>(room));
        return text;
    }
    // Only revision 1 selects the earlier table; every other value reads the current rooms.
    const auto& rows = layout_revision == 1 ? LegacyCampaign::ROOMS : AdventureCampaign::ROOMS;
    if (room < 0 || room >= static_cast<int64_t>(rows.size())) return {};
    return "gardens:" + rows[static_cast<size_t>(room)].id;
}

std::optional<AdventureAttempt> attempt_from_variant(const Variant& value) {
    const Dictionary* stored = value.dictionary_if();
    if (stored == nullptr) return std::nullopt;
    const Variant* room = field(*stored, "room");
    const Variant* classic = field(*stored, "classic");
    const Variant* mastery = field(*stored, "mastery");
    const Variant* key = field(*stored, "key");
    // Presence and type are settled for all four required keys before any value is read, so the
    // accessors below never meet a missing or mistyped entry.
    if (!room || !room->is_int() || !classic || !classic->is_bool() || !mastery ||
        !mastery->is_bool() || !key || !key->is_string()) {
        return std::nullopt;
    }

    AdventureAttempt attempt;
    attempt.classic = classic->as_bool();
    attempt.mastery = mastery->as_bool();
    attempt.room = room->as_int();
    attempt.key = key->string();
    const int64_t count = attempt.classic ? CLASSIC_LEVEL_COUNT
                                          : static_cast<int64_t>(AdventureCampaign::ROOMS.size());
    if (attempt.room < 0 || attempt.room >= count) return std::nullopt;
    // The index and the key must agree under the current tables, so a run whose index now leads to
    // a different room is dropped. The range check above means the expected key is never the empty
    // one.
    if (attempt.key != attempt_room_key(attempt.classic, attempt.room)) return std::nullopt;

    // An absent optional key stays unset, while one present with the wrong type or a negative
    // count rejects the whole run.
    if (const Variant* spent = field(*stored, "spent")) {
        if (!spent->is_int() || spent->as_int() < 0) return std::nullopt;
        attempt.spent = spent->as_int();
    }
    if (const Variant* legacy = field(*stored, "legacy_rules")) {
        if (!legacy->is_bool()) return std::nullopt;
        attempt.legacy_rules = legacy->as_bool();
    }
    if (const Variant* shift = field(*stored, "shift_spent")) {
        if (!shift->is_bool()) return std::nullopt;
        attempt.shift_spent = shift->as_bool();
    }
    if (!attempt.classic) {
        // A chamber has one layout, so a classic run carries no revision to check.
        if (const Variant* revision = field(*stored, "layout_revision")) {
            if (!revision->is_int()) return std::nullopt;
            attempt.layout_revision = revision->as_int();
        }
        // The default of 1 serves only this check. The field itself stays unset, so writing the
        // run back adds no revision.
        const int64_t played = attempt.layout_revision.value_or(1);
        if (played != 1 && played != AdventureAttempt::LAYOUT_REVISION) return std::nullopt;
        // A revision 1 run must match the earlier table as well. An index past that table's end
        // yields an empty key, which cannot equal the one already accepted, so the run is dropped.
        if (played == 1 && attempt.key != attempt_room_key(false, attempt.room, 1)) {
            return std::nullopt;
        }
    }

    // The position and the undo list are kept as stored; a resume checks them against the room.
    if (const Variant* state = field(*stored, "state")) attempt.state = *state;
    if (const Variant* undo = field(*stored, "undo")) attempt.undo = *undo;
    return attempt;
}

Variant attempt_to_variant(const AdventureAttempt& attempt) {
    Dictionary out;
    out.set("classic", attempt.classic);
    out.set("mastery", attempt.mastery);
    out.set("room", attempt.room);
    out.set("key", attempt.key);
    out.set("state", attempt.state);
    out.set("undo", attempt.undo);
    // These tests ask whether a value is present, not whether it is nonzero: a spent of 0 or a
    // shift_spent of false is still written.
    if (attempt.layout_revision) out.set("layout_revision", *attempt.layout_revision);
    if (attempt.spent) out.set("spent", *attempt.spent);
    if (attempt.shift_spent) out.set("shift_spent", *attempt.shift_spent);
    if (attempt.legacy_rules) out.set("legacy_rules", *attempt.legacy_rules);
    return out;
}

}  // namespace vellomar
