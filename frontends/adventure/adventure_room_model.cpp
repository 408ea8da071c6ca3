// The adventure front-end's room model: keys, targets, titles, worlds, availability, colours,
// ratings, room definitions by layout revision, and stored positions with their checks.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "campaign/adventure_cosmetics.h"
#include "campaign/adventure_legacy_campaign.h"
#include "frontends/adventure/adventure.h"

namespace vellomar {

using platform::Array;
using platform::Dictionary;
using platform::Variant;

namespace {

// Answers what a room is called, where it belongs, whether it is open and how well it was played,
// and checks stored positions before an engine takes them. Most answers branch on the set in play,
// chambers or adventure, and look wins up in best_ by the text from room_key. A stored position
// passes parse_state for types and ranges, then valid_state for the loaded room's rules, and only
// then does restore_state write it.
constexpr const char* CLASSIC_LESSON =
    "Side walls make Glomby taller. The floor and ceiling make him flatter.";

// Pulls an index into the adventure table: -1 becomes 0, and anything past the end becomes the
// last room.
int clamp_room(int index) {
    return std::clamp(index, 0, int(AdventureCampaign::ROOMS.size()) - 1);
}

bool fits_int(int64_t v) {
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

}  // namespace

const char* MotionStep::kind_name(Kind kind) {
    switch (kind) {
        case Kind::TRAVEL:
            return "travel";
        case Kind::PAN:
            return "pan";
        case Kind::IMPACT:
            return "impact";
    }
    // Reached only by a value outside the named kinds, so that every path returns a string.
    return "travel";
}

// Relies on preview_engine being non-null whenever previewing is true, as the pointer is
// dereferenced unchecked.
const VellomarPuzzle& AdventureGame::_engine() const {
    return hints_.previewing() ? *hints_.preview_engine() : session_.puzzle();
}

int RoomSession::room_count() const {
    return classic_ ? int(VellomarPuzzle::LEVELS.size()) : int(AdventureCampaign::ROOMS.size());
}

// Wins are stored under this text, so changing its form orphans recorded progress. Chambers are
// keyed by zero-based position, so index 7 gives classic:007; adventure rooms are keyed by id and
// keep their wins if the table is reordered.
std::string RoomSession::room_key(int index) const {
    if (index < 0) index = room_index_;
    if (classic_) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "classic:%03d", index);
        return buf;
    }
    return "gardens:" + AdventureCampaign::ROOMS[clamp_room(index)].id;
}

int RoomSession::target() const {
    if (classic_) return VellomarPuzzle::level_par(room_index_);
    return adventure_definition(room_index_, attempt_layout_revision_).target;
}

int64_t RoomSession::move_cap() const {
    return AdventureProgress::move_cap(room_index_, target());
}

std::string RoomSession::room_title(int index) const {
    if (index < 0) index = room_index_;
    // Titles count from one while keys count from zero: index 0 is Chamber 1 here and classic:000
    // in room_key.
    if (classic_) return "Chamber " + std::to_string(index + 1);
    return AdventureCampaign::ROOMS[clamp_room(index)].title;
}

std::string RoomSession::lesson() const {
    if (classic_) return CLASSIC_LESSON;
    return adventure_definition(room_index_, attempt_layout_revision_).lesson;
}

// Each world covers a half-open range: start 10 with count 5 holds rooms 10 to 14. An index in no
// world falls back to world 0.
int RoomSession::world_for(int index) {
    const auto& worlds = AdventureCampaign::WORLDS;
    for (size_t w = 0; w < worlds.size(); ++w) {
        if (index >= worlds[w].start && index < worlds[w].start + worlds[w].count) return int(w);
    }
    return 0;
}

const WorldRow& RoomSession::world_info() const {
    const auto& worlds = AdventureCampaign::WORLDS;
    return worlds[size_t(std::clamp(world_index_, 0, int(worlds.size()) - 1))];
}

int RoomSession::world_last() const {
    const WorldRow& row = world_info();
    return row.start + row.count - 1;
}

// Counts by adventure keys whatever set is in play, so chamber wins never add to it.
int RoomSession::cleared(int world) const {
    int n = 0;
    const auto& rooms = AdventureCampaign::ROOMS;
    for (size_t i = 0; i < rooms.size(); ++i) {
        if (world >= 0 && world_for(int(i)) != world) continue;
        if (best_.count("gardens:" + rooms[i].id)) ++n;
    }
    return n;
}

bool RoomSession::unlocked(int index, AdventureProgress& progression) const {
    if (index < 0 || index >= room_count()) return false;
    // Tested before the set, so in mastery both chambers and adventure rooms open only once they
    // have been won.
    if (mastery_) return best_.count(room_key(index)) > 0;
    if (!classic_) return progression.unlocked(index, best_);
    // A chamber opens when it is the first, when the one before it is won, or when it is itself
    // won, so a gap in the recorded wins does not close a room already beaten.
    return index == 0 || best_.count(room_key(index - 1)) > 0 || best_.count(room_key(index)) > 0;
}

std::vector<bool> RoomSession::unlocked_rooms(AdventureProgress& progression) const {
    if (!classic_ && !mastery_) return progression.unlocked_rooms(best_);
    std::vector<bool> open(static_cast<size_t>(room_count()));
    for (int i = 0; i < room_count(); ++i) open[static_cast<size_t>(i)] = unlocked(i, progression);
    return open;
}

int RoomSession::first_open(AdventureProgress& progression) const {
    return first_open(unlocked_rooms(progression));
}

// With rooms 0 and 1 open and both won, the answer is 1; with nothing open it is 0. Rooms beyond
// the end of the list count as closed.
int RoomSession::first_open(const std::vector<bool>& open) const {
    int last_available = -1;
    for (int i = 0; i < room_count(); ++i) {
        if (size_t(i) >= open.size() || !open[static_cast<size_t>(i)]) continue;
        if (!best_.count(room_key(i))) return i;
        last_available = i;
    }
    return std::max(last_available, 0);
}

bool AdventureGame::_skin_owned(std::string_view id) const {
    const SkinRow& row = Cosmetics::skin(id);
    // The lookup can hand back a row for a different id, so the ids are compared and an unknown
    // skin counts as not owned.
    if (row.id != id) return false;
    if (!row.stars) return true;
    // A skin in the legacy list stays owned even when the star total is below its price.
    if (std::find(legacy_skins.begin(), legacy_skins.end(), id) != legacy_skins.end()) return true;
    return progression_.total_stars() >= *row.stars;
}

platform::Color AdventureGame::_skin_color(std::string_view id) const {
    if (id.empty()) id = settings_.selected_skin;
    if (id == "default") return {1, 1, 1, 1};
    return platform::Color::hex(Cosmetics::skin(id).color);
}

int RoomSession::rating(int index, const AdventureProgress& progression) const {
    auto it = best_.find(room_key(index));
    if (it == best_.end()) return 0;
    int64_t count = it->second;
    if (!classic_) {
        // Stars held by the progression win over the count. Without them the rating is worked out
        // from the moves, with a floor of 1 because the room has been won.
        int64_t stars = progression.stars(index);
        if (stars > 0) return int(stars);
        return int(std::max<int64_t>(1, AdventureProgress::star_rating(index, count)));
    }
    int64_t par = VellomarPuzzle::level_par(index);
    if (count == 0) return 0;
    if (count <= par) return 3;
    // The margin is a quarter of par rounded up: par 10 allows 3 more, so 11 to 13 moves give two
    // stars and 14 gives one.
    if (count <= par + int64_t(std::ceil(double(par) * 0.25))) return 2;
    return 1;
}

// Uses the same thresholds as the chamber branch of rating, but has no zero case: a count of 0
// gives three stars here and none there.
int RoomSession::chamber_stars(int64_t count, int64_t target) {
    if (count <= target) return 3;
    if (count <= target + int64_t(std::ceil(double(target) * 0.25))) return 2;
    return 1;
}

const RoomDefinition& RoomSession::adventure_definition(int index, int layout_revision) {
    index = clamp_room(index);
    const auto& legacy = LegacyCampaign::ROOMS;
    // Revision 1 uses the legacy table only as far as it reaches; later rooms come from the
    // current one even for a run of that revision.
    if (layout_revision == 1 && index < int(legacy.size())) return legacy[size_t(index)];
    return AdventureCampaign::ROOMS[size_t(index)];
}

void RoomSession::load_definition(VellomarPuzzle& engine, int index) const {
    // Cleared before either load, so a setting left from the engine's earlier use does not carry
    // over.
    engine.hard_mode = false;
    if (classic_) {
        engine.load_level(index);
    } else {
        engine.load_definition(adventure_definition(index, attempt_layout_revision_), index);
    }
}

MoveState RoomSession::state(const VellomarPuzzle& engine) const {
    // Filled by position, so this order must follow MoveState's fields. The shift list comes from
    // the session, even when the engine passed in is not its own.
    return {engine.section, engine.anchor,      engine.form,
            engine.moves,   engine.switch_mask, shift_used_};
}

std::optional<MoveState> RoomSession::parse_state(const Variant& state, int section_count) {
    const Dictionary* d = state.dictionary_if();
    if (!d) return std::nullopt;
    const Variant* section = d->find("section");
    const Variant* form = d->find("form");
    const Variant* moves = d->find("moves");
    const Variant* anchor = d->find("anchor");
    if (!section || !section->is_int() || !form || !form->is_int() || !moves || !moves->is_int())
        return std::nullopt;
    // Saved integers are 64-bit and the engine's are not: every value is checked against the
    // engine's range before it is narrowed, so 2^32 cannot pass as section 0.
    int64_t s = section->as_int(), f = form->as_int(), m = moves->as_int();
    if (s < 0 || s >= section_count || f < FORM_TALLER || f > FORM_FLATTER) {
        return std::nullopt;
    }
    if (!anchor || !anchor->is_vector2i()) return std::nullopt;
    platform::Vector2i a = anchor->as_vector2i();
    if (!fits_int(a.x) || !fits_int(a.y)) return std::nullopt;
    if (m < 0 || m > MAX_STORED_MOVES) return std::nullopt;
    // Unlike the four fields above, switch_mask and shift_used may be missing and then read as 0
    // and an empty list. If present with a wrong type or range, they refuse the whole position.
    int64_t mask = 0;
    if (const Variant* v = d->find("switch_mask")) {
        if (!v->is_int()) return std::nullopt;
        mask = v->as_int();
        if (mask < 0 || !fits_int(mask)) return std::nullopt;
    }
    MoveState out{int(s), {int(a.x), int(a.y)}, int(f), int(m), int(mask), {}};
    if (const Variant* v = d->find("shift_used")) {
        const Array* used = v->array_if();
        if (!used) return std::nullopt;
        for (const Variant& e : *used) {
            if (!e.is_int() || e.as_int() < 0 || e.as_int() >= section_count) return std::nullopt;
            out.shift_used.push_back(int(e.as_int()));
        }
    }
    return out;
}

bool RoomSession::valid_state(const VellomarPuzzle& engine, const MoveState& state) {
    // The section and mask are checked before the body tests below, which take both as arguments.
    if (state.section < 0 || state.section >= engine.section_count()) return false;
    if (!is_form(state.form)) return false;
    if (state.moves < 0 || state.moves > MAX_STORED_MOVES) return false;
    if (!engine.valid_switch_mask(state.switch_mask)) return false;
    if (!engine._body_fits(state.section, state.anchor, state.form, state.switch_mask))
        return false;
    if (engine._bounds_hit_spike(state.section,
                                 VellomarPuzzle::body_bounds(state.anchor, state.form))) {
        return false;
    }
    for (int s : state.shift_used) {
        if (s < 0 || s >= engine.section_count()) return false;
    }
    return true;
}

bool RoomSession::valid_state(const VellomarPuzzle& engine, const Variant& state) {
    // The section count comes from the engine, so the position's room must already be loaded into
    // it.
    auto parsed = parse_state(state, engine.section_count());
    return parsed && valid_state(engine, *parsed);
}

bool RoomSession::restore_state(VellomarPuzzle& engine, const MoveState& state) {
    // The whole position is checked before the first write, so a refusal leaves the engine as it
    // was.
    if (!valid_state(engine, state)) return false;
    engine.switch_mask = state.switch_mask;
    engine.section = state.section;
    engine.set_view_section(state.section);
    engine.anchor = state.anchor;
    engine.form = state.form;
    engine.moves = state.moves;
    // These flags are not part of MoveState; clearing them makes the room playable again after a
    // win or a death. The shift list is not applied here and is left to the caller.
    engine.complete = false;
    engine.dead = false;
    return true;
}

bool RoomSession::restore_state(VellomarPuzzle& engine, const Variant& state) {
    auto parsed = parse_state(state, engine.section_count());
    return parsed && restore_state(engine, *parsed);
}

}  // namespace vellomar
