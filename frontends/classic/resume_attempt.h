// The resumable attempt: per-section Shape Shift and Route Hint state, and the checks that put a
// stored attempt back into the rules engine, or refuse it and leave the engine as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/puzzle_logic.h"

namespace vellomar {

// What Shape Shift and Route Hint have done in each section of the running attempt, indexed by
// the section that holds the body.
struct AttemptHelpers {
    static constexpr int HINT_UNBOUGHT = -1;
    static constexpr int HINT_PLAYBACKS = 2;

    // 0 not used in this attempt, 1 used.
    std::vector<uint8_t> shape_shift_used;
    // HINT_UNBOUGHT, or the playbacks left of a bought hint (2, 1, 0).
    std::vector<int> hint_states;

    // Fresh state for a level of `section_count` sections.
    void reset(int section_count);
    // Fresh state, then each stored array that has exactly one entry per section, normalised as
    // play reads it: a non-zero byte is a use, a hint state is clamped into -1..2. The arrays are
    // judged apart: one of the wrong length stays fresh while the other is restored.
    void restore(int section_count, const std::vector<uint8_t>& stored_shape_shift_used,
                 const std::vector<int>& stored_hint_states);

    // False or HINT_UNBOUGHT for a section outside the arrays.
    bool shape_shift_used_at(int section) const;
    int hint_state_at(int section) const;
    // Whether any section shows a use / a bought hint; the guidance derivation asks these.
    bool any_shape_shift_used() const;
    bool any_hint_bought() const;

    bool operator==(const AttemptHelpers&) const = default;
};

// Whether `level` is open in a mode (hard = true for Hard).
using LevelOpenRule = std::function<bool(int level, bool hard)>;

struct AttemptCheck {
    bool valid = false;
    // The sections of the attempt's level, when valid; 0 otherwise.
    int section_count = 0;
};

// The check a stored attempt passes before it is kept at load: a level in the table and open in
// the attempt's mode, neither dead nor complete, and accepted by the engine's own restore. The
// restore is a trial: the engine ends exactly as it was, whatever the answer.
AttemptCheck check_stored_attempt(VellomarPuzzle& puzzle,
                                  const std::optional<PuzzleSnapshot>& stored,
                                  const LevelOpenRule& level_open);

// The same checks, but a passing attempt stays restored in the engine. On false the engine is
// back in the state it had before the call.
bool restore_stored_attempt(VellomarPuzzle& puzzle, const std::optional<PuzzleSnapshot>& stored,
                            const LevelOpenRule& level_open);

}  // namespace vellomar
