// Per-section aid state of an attempt, and checking and restoring a stored attempt.
#include "frontends/classic/resume_attempt.h"

#include <algorithm>

namespace vellomar {

// Keeps the Shape Shift and hint state of each section of an attempt, and decides whether a stored
// attempt may return to the puzzle engine. reset() sizes both arrays, and the stored arrays are
// accepted against those sizes. Both attempt functions run the same record checks, then snapshot
// the engine before trying the stored state; the checking one rolls back in each case, the
// restoring one after a refusal.
void AttemptHelpers::reset(int section_count) {
    const size_t n = static_cast<size_t>(std::max(0, section_count));
    shape_shift_used.assign(n, 0);
    hint_states.assign(n, HINT_UNBOUGHT);
}

void AttemptHelpers::restore(int section_count, const std::vector<uint8_t>& stored_shape_shift_used,
                             const std::vector<int>& stored_hint_states) {
    // Gives the arrays their expected length first, which the size comparisons below rely on.
    reset(section_count);
    if (stored_shape_shift_used.size() == shape_shift_used.size()) {
        for (size_t i = 0; i < shape_shift_used.size(); ++i)
            shape_shift_used[i] = stored_shape_shift_used[i] != 0 ? 1 : 0;
    }
    if (stored_hint_states.size() == hint_states.size()) {
        // A stored 7 becomes 2 and a stored -4 becomes -1.
        for (size_t i = 0; i < hint_states.size(); ++i)
            hint_states[i] = std::clamp(stored_hint_states[i], HINT_UNBOUGHT, HINT_PLAYBACKS);
    }
}

bool AttemptHelpers::shape_shift_used_at(int section) const {
    return section >= 0 && static_cast<size_t>(section) < shape_shift_used.size() &&
           shape_shift_used[static_cast<size_t>(section)] != 0;
}

int AttemptHelpers::hint_state_at(int section) const {
    if (section < 0 || static_cast<size_t>(section) >= hint_states.size()) return HINT_UNBOUGHT;
    return hint_states[static_cast<size_t>(section)];
}

bool AttemptHelpers::any_shape_shift_used() const {
    return std::any_of(shape_shift_used.begin(), shape_shift_used.end(),
                       [](uint8_t b) { return b != 0; });
}

bool AttemptHelpers::any_hint_bought() const {
    // A state of 0, a bought hint with no playbacks left, still counts as bought.
    return std::any_of(hint_states.begin(), hint_states.end(),
                       [](int s) { return s != HINT_UNBOUGHT; });
}

namespace {

// The checks that need no engine.
bool passes_record_checks(const std::optional<PuzzleSnapshot>& stored,
                          const LevelOpenRule& level_open) {
    // Must come first, as the lines below dereference the optional.
    if (!stored) return false;
    const int level = stored->level;
    if (level < 0 || level >= CLASSIC_LEVEL_COUNT) return false;
    if (stored->dead || stored->complete) return false;
    // An empty rule accepts any level; otherwise it is asked about the attempt's own mode.
    return !level_open || level_open(level, stored->hard);
}

}  // namespace

AttemptCheck check_stored_attempt(VellomarPuzzle& puzzle,
                                  const std::optional<PuzzleSnapshot>& stored,
                                  const LevelOpenRule& level_open) {
    AttemptCheck check;
    if (!passes_record_checks(stored, level_open)) return check;
    const PuzzleSnapshot current = puzzle.snapshot();
    PuzzleSnapshot trial = *stored;
    check.valid = puzzle.restore(trial);
    // Read between the trial and the rollback, while the engine still holds the attempt's level.
    if (check.valid) check.section_count = puzzle.section_count();
    puzzle.restore(current);
    return check;
}

bool restore_stored_attempt(VellomarPuzzle& puzzle, const std::optional<PuzzleSnapshot>& stored,
                            const LevelOpenRule& level_open) {
    if (!passes_record_checks(stored, level_open)) return false;
    const PuzzleSnapshot current = puzzle.snapshot();
    PuzzleSnapshot trial = *stored;
    if (puzzle.restore(trial)) return true;
    // Puts the snapshot back after a refusal, so the outcome does not depend on what the failed
    // restore changed.
    puzzle.restore(current);
    return false;
}

}  // namespace vellomar
