// The game's save: loading, writing and the kept attempt.
#include "frontends/classic/classic_save.h"

namespace vellomar::classic {

// The flag goes in before the file is read because the file's own load asks level_open about the
// stored level and attempt. The file's reset does not touch the flag, so it survives into those
// checks.
ClassicLoadReport ClassicSave::load(VellomarPuzzle& puzzle, bool all_levels_open) {
    _file.all_levels_open = all_levels_open;
    const ClassicLoadReport report = _file.load(_files, puzzle);
    _writes_allowed = report.saving_allowed;
    if (record_readable(report)) {
        // What was read from the file is saved there: a resumed room says so until a save fails.
        _last_written = _writes_allowed;
        // Versions 4 and 5 carry no attempt, so whatever attempt was kept before this load stays
        // as it was.
        if (_file.version >= ClassicSaveFile::CAMPAIGN_SAVE_VERSION)
            keep_attempt(_file.active_attempt, _file.resume_hard_mode, _file.shape_shift_used,
                         _file.hint_states);
    }
    return report;
}

bool ClassicSave::record_readable(const ClassicLoadReport& report) const {
    return report.source != ClassicLoadReport::Source::NONE &&
           _file.version >= ClassicSaveFile::LEGACY_SAVE_VERSION &&
           _file.version <= ClassicSaveFile::SAVE_VERSION;
}

bool ClassicSave::write(const std::function<void(ClassicSaveFile&)>& fill) {
    // Cleared before the permission test, so a refused write also reads as one that did not land.
    _last_written = false;
    if (!writes_allowed()) return false;
    fill(_file);
    // The attempt fields are set after fill, so the kept attempt wins over anything fill put
    // there. Without an attempt both arrays are written empty, even if set_attempt removed the
    // snapshot and left the old arrays behind.
    _file.active_attempt = _attempt;
    _file.shape_shift_used = _attempt ? _attempt_shape_used : std::vector<uint8_t>{};
    _file.hint_states = _attempt ? _attempt_hint_states : std::vector<int>{};
    _last_written = _file.save(_files);
    return _last_written;
}

void ClassicSave::keep_attempt(std::optional<PuzzleSnapshot> snapshot, bool hard,
                               std::vector<uint8_t> shape_shift_used,
                               std::vector<int> hint_states) {
    _attempt = std::move(snapshot);
    _attempt_hard = hard;
    _attempt_shape_used = std::move(shape_shift_used);
    _attempt_hint_states = std::move(hint_states);
}

void ClassicSave::clear_attempt() {
    _attempt.reset();
    _attempt_shape_used.clear();
    _attempt_hint_states.clear();
}

}  // namespace vellomar::classic
