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

int AdventureGame::_chamber_stars(int64_t count, int64_t target) {
    if (count <= target) return 3;
    if (count <= target + int64_t(std::ceil(double(target) * 0.25))) return 2;
    return 1;
}

void AdventureGame::_undo() {
    if (_tutorial_visible() && !tutorial.allows_action({ActionKind::Undo, {}})) return;
    if (hints_.previewing()) _stop_preview();
    if (undo_stack.empty() || puzzle.complete || (puzzle.dead && _saga_rules())) return;
    // The entry is checked before anything else changes: a refused one must not stop a slide
    // half-way, drop the queued swipe or keep the dead modal of the move from opening.
    const MoveState entry = undo_stack.back();
    if (!_valid_state(puzzle, entry)) {
        undo_stack.pop_back();
        _save_attempt();
        return;
    }
    motion_.reset();
    queued_direction = {};
    _note("undo");
    undo_stack.pop_back();
    _restore_state(puzzle, entry);
    if (_chamber_shifts()) shift_used = entry.shift_used;

    modal = Modal::None;
    terminal_elapsed = -1.0;
    current_result = {};
    current_flooded = false;
    body_.set_mood("idle");
    _sync_visual();
    _burst(_world_point(body_.anchor()), 6, AdventureArt::MUTED);
    _feedback("undo", 0.5);
    tutorial.enter_room(room_index, puzzle, classic, mastery,
                        _saga_rules() ? _move_cap() - attempt_spent : -1);
    _save_attempt();
    _rebuild_ui();
}

void AdventureGame::_record_win() {
    const std::string key = _room_key();
    _note("clear:" + key);
    auto found = best.find(key);
    const int64_t old = found == best.end() || found->second == 0 ? NO_COUNT : found->second;
    const int64_t spent = classic ? int64_t(puzzle.moves) : attempt_spent;
    result_new_best = old < NO_COUNT && spent < old;
    if (!classic && !mastery) {
        int64_t stars = AdventureProgress::star_rating(room_index, spent, _target());
        // The older rules had no move cap: any finished run earns a star.
        if (attempt_legacy) stars = std::max<int64_t>(1, stars);
        result_rating = int(stars);
    } else {
        result_rating = _chamber_stars(spent, _target());
    }
    if (!mastery) {
        best[key] = std::min(old, spent);
        if (!classic) progression.record_clear(room_index, spent, attempt_legacy, _target());
    } else if (puzzle.moves <= _target()) {
        // The engine's count, which undo lowers: a route found with undos still masters the room.
        mastered.insert(key);
    }
    active_attempt.reset();
    _save_progress();
}

void AdventureGame::_charge_failure() {
    if (attempt_charged || !_saga_rules()) return;
    attempt_charged = true;
    // Tide runs are Mastery runs, which are always free: no heart is taken in practice.
    if (!progression.free_attempt(room_index, mastery)) {
        progression.lose_life(_now());
        _note("life_lost");
    }
    active_attempt.reset();
}

void AdventureGame::_abandon_attempt() {
    _refresh_lives();
    if (active_attempt && !active_attempt->classic && active_attempt->mastery &&
        active_attempt->room >= 0 &&
        active_attempt->room < int64_t(AdventureCampaign::ROOMS.size()) &&
        active_attempt->spent.value_or(0) > 0 &&
        !progression.free_attempt(int(active_attempt->room), true)) {
        progression.lose_life(_now());
        _note("life_lost:restart");
    }
    active_attempt.reset();
    _save_progress();
}

void AdventureGame::_refresh_lives() {
    if (!progression.refresh(_now())) return;
    _save_progress();
    _refresh_life_ui();
}

void AdventureGame::_refresh_life_ui() {
    if (!ui) return;
    if (screen == Screen::Lives) {
        _rebuild_ui();
        return;
    }
    // On the map only the level panel shows hearts as controls (the meter is painted): the map
    // and its room buttons stay, so a scroll or a drag in progress goes on.
    if (screen != Screen::Map || classic || modal != Modal::None || !_saga_map()) return;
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
