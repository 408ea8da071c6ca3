// The game's save as the game uses it: the file in the player's folder, whether writes are
// allowed and whether the last one landed, and the resumable attempt kept for the next start.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/puzzle_logic.h"
#include "frontends/classic/classic_save_file.h"
#include "platform/user_files.h"

namespace vellomar::classic {

class ClassicSave {
  public:
    explicit ClassicSave(platform::UserFiles files) : _files(std::move(files)) {}

    const platform::UserFiles& files() const { return _files; }

    // Reads the file into the record (all_levels_open relaxes its unlock checks) and takes the
    // stored attempt; writes stay allowed only when the file may be replaced.
    ClassicLoadReport load(VellomarPuzzle& puzzle, bool all_levels_open);
    // The record as the last load read it or the last write wrote it.
    const ClassicSaveFile& record() const { return _file; }
    // Whether the record holds a version this game reads.
    bool record_readable(const ClassicLoadReport& report) const;

    // Fills the record and writes it; true when the file was written (kept for last_written).
    bool write(const std::function<void(ClassicSaveFile&)>& fill);
    bool writes_allowed() const { return _writes_allowed && _file.saving_allowed(); }
    // Whether the file holds the game as it is: after a write that landed or a load that read it.
    bool last_written() const { return _last_written; }

    // The attempt a later start resumes, with its mode and per-section aid state.
    const std::optional<PuzzleSnapshot>& attempt() const { return _attempt; }
    bool attempt_hard() const { return _attempt_hard; }
    const std::vector<uint8_t>& attempt_shape_shift_used() const { return _attempt_shape_used; }
    const std::vector<int>& attempt_hint_states() const { return _attempt_hint_states; }
    void keep_attempt(std::optional<PuzzleSnapshot> snapshot, bool hard,
                      std::vector<uint8_t> shape_shift_used, std::vector<int> hint_states);
    // Replaces only the snapshot (its mode and aid arrays stay).
    void set_attempt(std::optional<PuzzleSnapshot> snapshot) { _attempt = std::move(snapshot); }
    void set_attempt_hard(bool hard) { _attempt_hard = hard; }
    void clear_attempt();

  private:
    platform::UserFiles _files;
    // The file's typed fields and its writer (saving on or off, a migration copy still owed).
    ClassicSaveFile _file;
    bool _writes_allowed = true;
    bool _last_written = false;
    std::optional<PuzzleSnapshot> _attempt;
    bool _attempt_hard = false;
    std::vector<uint8_t> _attempt_shape_used;
    std::vector<int> _attempt_hint_states;
};

}  // namespace vellomar::classic
