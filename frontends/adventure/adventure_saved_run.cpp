// The saved run of the adventure front-end: storing it after every recorded step, resuming it
// with its undo history, asking for a room start, and the history of auxiliary screens.
#include <algorithm>

#include "frontends/adventure/adventure.h"

namespace vellomar {

// Keeping the run comes first because the write takes its saved run from the session; in the other
// order the file would hold the run as it stood before this step.
bool AdventureGame::_save_attempt() {
    session_.keep_run();
    return _save_progress();
}

void AdventureGame::_resume() {
    if (!session_.active_attempt()) return;
    // A copy, because dropping or replacing the session's own record below must not change the run
    // being resumed.
    const AdventureAttempt run = *session_.active_attempt();
    session_.choose(run.classic, run.mastery);
    // The range is checked before the cast to int, so an out-of-range stored room becomes -1 and
    // falls back to the first open room.
    const int index = run.room >= 0 && run.room < _room_count() ? int(run.room) : -1;
    if (index < 0 || !_unlocked(index) || run.key != _room_key(index)) {
        session_.drop_saved_run();
        session_.choose(session_.classic(), false);
        _start_room(_first_open());
        return;
    }
    // An adventure run stored without a layout revision is played on revision 1.
    _start_room(
        index, false,
        session_.classic() ? ADVENTURE_LAYOUT_REVISION : int(run.layout_revision.value_or(1)));
    if (session_.resume(run)) {
        _charge_failure();
        session_.begin_terminal();
    }
    _sync_visual();
    _enter_tutorial_room();
    _rebuild_ui();
    _save_attempt();
}

bool AdventureGame::_same_attempt(int index) const {
    return session_.same_attempt(index);
}

// Gives 1 only for a saved mastery run outside classic mode that has spent moves and no free
// attempt left: spent 3 costs 1, spent 0 costs nothing.
int AdventureGame::_replacement_cost() const {
    if (!ADVENTURE_LIVES_ENABLED) return 0;
    const std::optional<AdventureAttempt>& run = session_.active_attempt();
    if (!run || run->classic || !run->mastery) return 0;
    const int64_t index = run->room;
    if (index < 0 || index >= int64_t(AdventureCampaign::ROOMS.size())) return 0;
    if (run->spent.value_or(0) <= 0) return 0;
    return progression_.free_attempt(int(index), true) ? 0 : 1;
}

void AdventureGame::_request_start(int index, bool restart) {
    if (index < 0 || index >= _room_count() || !_unlocked(index)) return;
    if (_same_attempt(index) && !restart) {
        _resume();
        return;
    }
    _refresh_lives();
    const int cost = _replacement_cost();
    // With cost 1, one life left opens the Lives screen and two lives start the room; with cost 0,
    // only zero lives blocks.
    if (ADVENTURE_LIVES_ENABLED && !session_.classic() && !session_.mastery() &&
        !progression_.free_attempt(index) && progression_.lives() <= cost) {
        _open_aux(Screen::Lives);
        return;
    }
    _start_room(index);
}

void AdventureGame::_open_aux(Screen next) {
    if (router_.screen() == next) return;
    // Pushed before the browser changes below, so going back restores the earlier preview and tab.
    router_.push_return(
        {router_.screen(), router_.modal(), browser_.preview_skin(), browser_.tab()});
    if (next == Screen::Collection) {
        browser_.preview(settings_.selected_skin);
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
