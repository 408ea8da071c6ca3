// The saved run of the adventure front-end: storing it after every recorded step, resuming it
// with its undo history, asking for a room start, and the history of auxiliary screens.
#include <algorithm>

#include "frontends/adventure/adventure.h"

namespace vellomar {

using platform::Array;
using platform::Dictionary;
using platform::Variant;

bool AdventureGame::_save_attempt() {
    if (puzzle.complete || (puzzle.dead && _saga_rules())) {
        active_attempt.reset();
        return _save_progress();
    }
    AdventureSaving::Run run;
    run.classic = classic;
    run.mastery = mastery;
    run.room = room_index;
    run.key = _room_key();
    run.dead = puzzle.dead;
    if (!run.dead) run.position = _state(puzzle);
    run.undo = undo_stack;
    run.layout_revision = attempt_layout_revision;
    run.spent = attempt_spent;
    run.shift_spent = attempt_shift_spent;
    run.legacy_rules = attempt_legacy;
    active_attempt = AdventureSaving::run_record(run);
    return _save_progress();
}

void AdventureGame::_resume() {
    if (!active_attempt) return;
    const AdventureAttempt run = *active_attempt;
    classic = run.classic;
    mastery = run.mastery;
    const int index = run.room >= 0 && run.room < _room_count() ? int(run.room) : -1;
    if (index < 0 || !_unlocked(index) || run.key != _room_key(index)) {
        active_attempt.reset();
        mastery = false;
        _start_room(_first_open());
        return;
    }
    _start_room(index, false,
                classic ? ADVENTURE_LAYOUT_REVISION : int(run.layout_revision.value_or(1)));

    attempt_legacy = !classic && !mastery && run.legacy_rules.value_or(false);
    attempt_spent = std::clamp<int64_t>(run.spent.value_or(0), 0, MAX_STORED_MOVES);
    attempt_shift_spent = run.shift_spent.value_or(false);
    if (run.state.is_dictionary() && _restore_state(puzzle, run.state)) {
        attempt_spent = std::max<int64_t>(attempt_spent, puzzle.moves);
        std::optional<MoveState> state = _parse_state(run.state, puzzle.section_count());
        shift_used = state ? state->shift_used : std::vector<int>{};
        if (const Array* entries = run.undo.array_if()) {
            for (const Variant& stored : *entries) {
                if (undo_stack.size() >= MAX_UNDO) break;
                if (!stored.is_dictionary() || !_valid_state(puzzle, stored)) continue;
                if (std::optional<MoveState> entry = _parse_state(stored, puzzle.section_count())) {
                    undo_stack.push_back(std::move(*entry));
                }
            }
        }
    }

    if (_saga_rules() && attempt_spent >= _move_cap()) {
        // The tide reached its cap before the app closed: the run floods at once.
        puzzle.dead = true;
        current_result = {};
        current_result.dead = true;
        current_flooded = true;
        _charge_failure();
        terminal_elapsed = 0.0;
    }
    _sync_visual();
    tutorial.enter_room(room_index, puzzle, classic, mastery,
                        _saga_rules() ? _move_cap() - attempt_spent : -1);
    _rebuild_ui();
    _save_attempt();
}

bool AdventureGame::_same_attempt(int index) const {
    return active_attempt && active_attempt->room == index && active_attempt->classic == classic &&
           active_attempt->mastery == mastery;
}

int AdventureGame::_replacement_cost() const {
    if (!ADVENTURE_LIVES_ENABLED) return 0;
    if (!active_attempt || active_attempt->classic || !active_attempt->mastery) return 0;
    const int64_t index = active_attempt->room;
    if (index < 0 || index >= int64_t(AdventureCampaign::ROOMS.size())) return 0;
    if (active_attempt->spent.value_or(0) <= 0) return 0;
    return progression.free_attempt(int(index), true) ? 0 : 1;
}

void AdventureGame::_request_start(int index, bool restart) {
    if (index < 0 || index >= _room_count() || !_unlocked(index)) return;
    if (_same_attempt(index) && !restart) {
        _resume();
        return;
    }
    _refresh_lives();
    const int cost = _replacement_cost();
    if (ADVENTURE_LIVES_ENABLED && !classic && !mastery && !progression.free_attempt(index) &&
        progression.lives() <= cost) {
        _open_aux(Screen::Lives);
        return;
    }
    _start_room(index);
}

void AdventureGame::_open_aux(Screen next) {
    if (screen == next) return;
    router_.push_return({screen, modal, browser_.preview_skin(), browser_.tab()});
    if (next == Screen::Collection) {
        browser_.preview(selected_skin);
        browser_.show_tab("colors");
    }
    _show_screen(next);
}

void AdventureGame::_go_back() {
    std::optional<ScreenRouter::Return> entry = router_.pop_return();
    if (!entry) {
        _show_screen(Screen::Home);
        return;
    }
    browser_.preview(entry->preview_skin);
    browser_.show_tab(entry->collection_tab);
    _show_screen(entry->screen, entry->modal);
}

}  // namespace vellomar
