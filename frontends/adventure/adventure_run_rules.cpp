// The rules of a run beyond one move: undo and what it gives back, what a win records, how a
// failed or replaced run ends, and the glue to the progression's hearts.
#include <algorithm>
#include <cmath>

#include "frontends/adventure/adventure.h"
#include "frontends/adventure/adventure_action.h"
#include "frontends/adventure/adventure_art.h"
#include "platform/system.h"

namespace vellomar {

namespace {

// No earlier count: a room never won, or a chamber the classic import marked cleared.
constexpr int64_t NO_COUNT = 100000;

}  // namespace

// Resets everything that belongs to one attempt. The saved run, the best counts and the mastered
// set stay as they are, so a caller can start the room and then lay a saved run over it with
// resume().
void RoomSession::start(int index, int layout_revision) {
    room_index_ = index;
    if (!classic_) world_index_ = world_for(room_index_);
    attempt_layout_revision_ = layout_revision;
    load_definition(puzzle_, room_index_);
    undo_stack_.clear();
    shift_used_.clear();
    attempt_spent_ = 0;
    attempt_charged_ = false;
    attempt_legacy_ = false;
    attempt_shift_spent_ = false;
    water_level_ = 0.0;
    current_result_ = {};
    current_flooded_ = false;
    queued_direction_ = {};
    terminal_elapsed_ = -1.0;
    result_elapsed_ = 0.0;
    result_stars_played_ = 0;
}

// Keeps the newest MAX_UNDO states: once the list is over the limit, the oldest go from the front.
void RoomSession::push_undo(const MoveState& before) {
    undo_stack_.push_back(before);
    if (undo_stack_.size() > MAX_UNDO) {
        undo_stack_.erase(undo_stack_.begin(), undo_stack_.end() - std::ptrdiff_t(MAX_UNDO));
    }
}

// Takes the state from before the move and returns true only when this move used up the cap
// without finishing the room. With a cap of 20, a 20th move that completes the room still wins;
// any other 20th move ends the run.
bool RoomSession::record_move(const MoveState& before, SwipeResult& result) {
    push_undo(before);
    // Classic runs have no spent count here; record_win() takes the puzzle's own move count for
    // them.
    if (classic_) return false;
    attempt_spent_ += 1;
    if (saga_rules() && !puzzle_.complete && attempt_spent_ >= move_cap()) {
        puzzle_.dead = true;
        result.dead = true;
        return true;
    }
    return false;
}

// To be asked before undo(), which reads the last entry without checking that there is one.
bool RoomSession::undo_valid() const {
    return !undo_stack_.empty() && valid_state(puzzle_, undo_stack_.back());
}

// Gives back the position but not the cost: attempt_spent_ stays, so moves taken back still count
// toward the cap and the recorded result.
void RoomSession::undo() {
    // A copy, because pop_back() destroys the stored entry before it is restored.
    const MoveState entry = undo_stack_.back();
    queued_direction_ = {};
    undo_stack_.pop_back();
    restore_state(puzzle_, entry);
    // Only per-section shifts come back with an undo. Under the other rule attempt_shift_spent_
    // stays set, so the one shift of the attempt remains used.
    if (chamber_shifts()) shift_used_ = entry.shift_used;
    terminal_elapsed_ = -1.0;
    current_result_ = {};
    current_flooded_ = false;
}

// Mastery has no shift, chamber rules allow one per section, and other runs get one per attempt,
// from room index 5 on.
bool RoomSession::shift_available() const {
    if (mastery_) return false;
    if (chamber_shifts()) {
        return std::find(shift_used_.begin(), shift_used_.end(), puzzle_.section) ==
               shift_used_.end();
    }
    return !attempt_shift_spent_ && room_index_ >= 5;
}

// Outside classic a shift costs one, like a move.
void RoomSession::record_shift(const MoveState& before) {
    push_undo(before);
    shift_used_.push_back(puzzle_.section);
    if (!classic_) {
        attempt_shift_spent_ = true;
        attempt_spent_ += 1;
    }
}

// Returns true at most once per attempt, since start() clears the flag, so a caller can take a
// heart on true without counting a failure twice.
bool RoomSession::charge_failure() {
    if (attempt_charged_ || !saga_rules()) return false;
    attempt_charged_ = true;
    active_attempt_.reset();
    return true;
}

int64_t RoomSession::record_win() {
    const std::string key = room_key();
    auto found = best_.find(key);
    // A stored 0 means cleared without a count. It is read as NO_COUNT, so a win in 12 is stored
    // as 12 instead of losing to 0 in the minimum below, and it is not announced as a new best.
    const int64_t old = found == best_.end() || found->second == 0 ? NO_COUNT : found->second;
    const int64_t spent = classic_ ? int64_t(puzzle_.moves) : attempt_spent_;
    // A first count or a tie is no new best; this must be worked out before best_ is overwritten.
    result_new_best_ = old < NO_COUNT && spent < old;
    if (!classic_ && !mastery_) {
        int64_t stars = AdventureProgress::star_rating(room_index_, spent, target());
        // The older rules had no move cap: any finished run earns a star.
        if (attempt_legacy_) stars = std::max<int64_t>(1, stars);
        result_rating_ = int(stars);
    } else {
        result_rating_ = chamber_stars(spent, target());
    }
    if (!mastery_) {
        best_[key] = std::min(old, spent);
    } else if (puzzle_.moves <= target()) {
        // The engine's count, which undo lowers: a route found with undos still masters the room.
        mastered_.insert(key);
    }
    active_attempt_.reset();
    return spent;
}

// Stores the current attempt so that it can be resumed. A finished run, or one dead under the saga
// rules, clears the saved one instead.
void RoomSession::keep_run() {
    if (puzzle_.complete || (puzzle_.dead && saga_rules())) {
        active_attempt_.reset();
        return;
    }
    AdventureSaving::Run run;
    run.classic = classic_;
    run.mastery = mastery_;
    run.room = room_index_;
    run.key = room_key();
    run.dead = puzzle_.dead;
    if (!run.dead) run.position = state(puzzle_);
    run.undo = undo_stack_;
    run.layout_revision = attempt_layout_revision_;
    run.spent = attempt_spent_;
    run.shift_spent = attempt_shift_spent_;
    run.legacy_rules = attempt_legacy_;
    active_attempt_ = AdventureSaving::run_record(run);
}

// The room index alone is not enough: the same index can belong to a classic, a mastery or an
// ordinary run.
bool RoomSession::same_attempt(int index) const {
    return active_attempt_ && active_attempt_->room == index &&
           active_attempt_->classic == classic_ && active_attempt_->mastery == mastery_;
}

// Call after start(): the stored undo entries are appended to the list it emptied. Returns true
// when the run has already used up its cap and is dead on arrival.
bool RoomSession::resume(const AdventureAttempt& run) {
    attempt_legacy_ = !classic_ && !mastery_ && run.legacy_rules.value_or(false);
    attempt_spent_ = std::clamp<int64_t>(run.spent.value_or(0), 0, MAX_STORED_MOVES);
    attempt_shift_spent_ = run.shift_spent.value_or(false);
    if (run.state.is_dictionary() && restore_state(puzzle_, run.state)) {
        // The spent count can't be below the moves on the board: a stored 3 with 7 moves made
        // becomes 7.
        attempt_spent_ = std::max<int64_t>(attempt_spent_, puzzle_.moves);
        std::optional<MoveState> state = parse_state(run.state, puzzle_.section_count());
        shift_used_ = state ? state->shift_used : std::vector<int>{};
        if (const platform::Array* entries = run.undo.array_if()) {
            for (const platform::Variant& stored : *entries) {
                if (undo_stack_.size() >= MAX_UNDO) break;
                // An entry that doesn't fit this puzzle is skipped and doesn't use up a place
                // under MAX_UNDO.
                if (!stored.is_dictionary() || !valid_state(puzzle_, stored)) continue;
                if (std::optional<MoveState> entry = parse_state(stored, puzzle_.section_count())) {
                    undo_stack_.push_back(std::move(*entry));
                }
            }
        }
    }
    if (!saga_rules() || attempt_spent_ < move_cap()) return false;
    // The tide reached its cap before the app closed: the run floods at once.
    puzzle_.dead = true;
    current_result_ = {};
    current_result_.dead = true;
    current_flooded_ = true;
    return true;
}

bool RoomSession::advance_terminal(double delta, bool reduced_motion) {
    terminal_elapsed_ += delta;
    const double wait = reduced_motion ? 0.12 : (current_flooded_ ? 0.75 : 0.32);
    if (terminal_elapsed_ < wait) return false;
    result_elapsed_ = 0.0;
    result_stars_played_ = 0;
    return true;
}

void RoomSession::advance_tide(double delta, bool reduced_motion) {
    const double cap = double(std::max<int64_t>(1, move_cap()));
    // The water rises to 0.74 as the cap is used up, and only a flood fills it to 1. With a cap of
    // 20 and 10 spent, the level is 0.37.
    const double target =
        (puzzle_.dead && current_flooded_) ? 1.0 : double(attempt_spent_) / cap * 0.74;
    if (reduced_motion) {
        water_level_ = target;
    } else {
        const double step = 1.7 * delta;
        // Moves either way by at most one step and lands exactly on the target, never past it.
        water_level_ += std::clamp(target - water_level_, -step, step);
    }
}

void AdventureGame::_undo() {
    if (_tutorial_visible() && !tutorial_.allows_action({ActionKind::Undo, {}})) return;
    if (hints_.previewing()) _stop_preview();
    const VellomarPuzzle& puzzle = session_.puzzle();
    // A dead room can still be undone when the saga rules don't apply.
    if (session_.undo_stack().empty() || puzzle.complete || (puzzle.dead && _saga_rules())) return;
    // The entry is checked before anything else changes: a refused one must not stop a slide
    // half-way, drop the queued swipe or keep the dead modal of the move from opening.
    if (!session_.undo_valid()) {
        // Dropping the bad entry lets the next undo reach the one below it.
        session_.drop_undo();
        _save_attempt();
        return;
    }
    motion_.reset();
    _note("undo");
    session_.undo();

    router_.set_modal(Modal::None);
    body_.set_mood("idle");
    _sync_visual();
    _burst(_world_point(body_.anchor()), 6, AdventureArt::MUTED);
    _feedback("undo", 0.5);
    _enter_tutorial_room();
    _save_attempt();
    _rebuild_ui();
}

void AdventureGame::_enter_tutorial_room() {
    tutorial_.enter_room(session_.room_index(), session_.puzzle(), session_.classic(),
                         session_.mastery(),
                         _saga_rules() ? _move_cap() - session_.attempt_spent() : -1);
}

// The session goes first because it returns the count the progression needs. Classic and mastery
// wins don't touch the progression.
void AdventureGame::_record_win() {
    const std::string key = _room_key();
    _note("clear:" + key);
    const int64_t spent = session_.record_win();
    if (!session_.classic() && !session_.mastery()) {
        progression_.record_clear(session_.room_index(), spent, session_.attempt_legacy(),
                                  _target());
    }
    _save_progress();
}

// The session marks the failure and drops the saved run even when the attempt turns out to be
// free.
void AdventureGame::_charge_failure() {
    if (!session_.charge_failure()) return;
    // Tide runs are Mastery runs, which are always free: no heart is taken in practice.
    if (!progression_.free_attempt(session_.room_index(), session_.mastery())) {
        progression_.lose_life(_now());
        _note("life_lost");
    }
}

// Giving up a saved mastery run costs a heart only if something was spent in it; one opened and
// left untouched costs nothing. The range check comes before the room number is narrowed to int.
void AdventureGame::_abandon_attempt() {
    _refresh_lives();
    const std::optional<AdventureAttempt>& run = session_.active_attempt();
    if (run && !run->classic && run->mastery && run->room >= 0 &&
        run->room < int64_t(AdventureCampaign::ROOMS.size()) && run->spent.value_or(0) > 0 &&
        !progression_.free_attempt(int(run->room), true)) {
        progression_.lose_life(_now());
        _note("life_lost:restart");
    }
    // Last, because the test above still reads the saved run.
    session_.drop_saved_run();
    _save_progress();
}

void AdventureGame::_refresh_lives() {
    if (!progression_.refresh(_now())) return;
    _save_progress();
    _refresh_life_ui();
}

void AdventureGame::_refresh_life_ui() {
    if (!ui) return;
    if (router_.screen() == Screen::Lives) {
        _rebuild_ui();
        return;
    }
    // On the map only the level panel shows hearts as controls (the meter is painted): the map
    // and its room buttons stay, so a scroll or a drag in progress goes on.
    if (router_.screen() != Screen::Map || session_.classic() || router_.modal() != Modal::None ||
        !_saga_map())
        return;
    // Building the panel again can replace the button, so its focus is noted first and the button
    // is looked up afresh afterwards.
    bool play_focused = false;
    if (const GameButton* play = router_.button(ButtonId::PlayLevel))
        play_focused = play->has_focus();
    _build_selected_level_ui();
    if (play_focused) {
        if (GameButton* play = router_.button(ButtonId::PlayLevel); play && !play->is_disabled()) {
            play->grab_focus();
        }
    }
    if (overlay) overlay->queue_redraw();
}

}  // namespace vellomar
