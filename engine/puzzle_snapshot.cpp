// Snapshots of a running attempt, and restoring one after checking it against its level.
#include "engine/puzzle_logic.h"

namespace vellomar {

namespace {

// The checks that need no level: a refusal here leaves the engine untouched.
bool passes_record_checks(const PuzzleSnapshot& data, bool has_definition, int table_size) {
    if (data.v != SNAPSHOT_VERSION) return false;
    if (data.level < 0 || (!has_definition && data.level >= table_size)) return false;
    if (!is_form(data.form)) return false;
    if (!data.anchor.has_value() || data.moves < 0) return false;
    return true;
}

bool definition_is_empty(const LevelDefinition& d) {
    return d.requires_forms.empty() && d.sections.empty() && d.map.empty() &&
           d.exit_dir == IntVec{} && d.exit_cells == IntVec{};
}

}  // namespace

PuzzleSnapshot VellomarPuzzle::snapshot() const {
    PuzzleSnapshot data;
    data.v = SNAPSHOT_VERSION;
    data.level = level_index;
    data.hard = hard_mode;
    data.section = section;
    data.anchor = anchor;
    data.form = form;
    data.moves = moves;
    data.switch_mask = switch_mask;
    data.complete = complete;
    data.dead = dead;
    return data;
}

bool VellomarPuzzle::restore(const PuzzleSnapshot& data) {
    if (!passes_record_checks(data, false, static_cast<int>(classic_level_table().size())))
        return false;
    load_level(data.level);
    return _restore_state(data);
}

bool VellomarPuzzle::restore(const PuzzleSnapshot& data, const LevelDefinition& definition) {
    // An empty definition is the default argument's value: the record names a classic level.
    if (definition_is_empty(definition)) return restore(data);
    if (!passes_record_checks(data, true, 0)) return false;
    // A definition that the loader refuses leaves the engine on the level it held.
    if (!load_definition(definition, data.level)) return false;
    return _restore_state(data);
}

bool VellomarPuzzle::_restore_state(const PuzzleSnapshot& data) {
    // restore() has checked these already; a caller that comes here directly may not have.
    if (!is_form(data.form) || !data.anchor.has_value() || data.moves < 0) return false;
    // From here on the snapshot's level is loaded and stands at its start.
    if (!valid_switch_mask(data.switch_mask)) return false;
    if (data.section < 0 || data.section >= section_count()) return false;
    // A body that has left through an exit gate lies beyond its section's edge, so a completed
    // snapshot is not fitted. Spikes are not tested: the record's "dead" says what happened.
    if (!data.complete && !_body_fits(data.section, *data.anchor, data.form, data.switch_mask))
        return false;
    _activate_section(data.section);
    anchor = *data.anchor;
    form = data.form;
    switch_mask = data.switch_mask;
    moves = data.moves;
    hard_mode = data.hard;
    complete = data.complete;
    dead = data.dead;
    return true;
}

}  // namespace vellomar
