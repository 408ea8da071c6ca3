// Interim: the saved-run entry points the screens call (resume, same run, start request, the
// way back) in their plainest form, until the saved-run code replaces this file; and the hint,
// preview and Shape Shift hooks, which only count their calls until hints arrive.
#include "ads/ad_manager.h"
#include "frontends/adventure/adventure.h"
#include "frontends/adventure/adventure_attempt.h"

namespace vellomar {

void AdventureGame::_resume() {
    ++hook_calls["_resume"];
    auto run = _saved_run();
    if (!run) return;
    classic = run->classic;
    mastery = run->mastery;
    int revision = classic ? LAYOUT_REVISION : int(run->layout_revision.value_or(1));
    _start_room(int(run->room), false, revision);
    _restore_state(puzzle, run->state);
    _sync_visual();
    _rebuild_ui();
}

bool AdventureGame::_same_attempt(int index) const {
    auto run = _saved_run();
    return run && run->classic == classic && run->mastery == mastery && run->room == index &&
           run->key == _room_key(index);
}

void AdventureGame::_request_start(int index, bool restart) {
    ++hook_calls["_request_start"];
    if (!restart && _same_attempt(index)) {
        _resume();
        return;
    }
    _start_room(index);
}

void AdventureGame::_go_back() {
    ++hook_calls["_go_back"];
    if (auxiliary_history.empty()) {
        _show_screen("home");
        return;
    }
    platform::Dictionary entry = auxiliary_history.back();
    auxiliary_history.pop_back();
    preview_skin = entry.get("preview_skin", preview_skin).as_string();
    collection_tab = entry.get("collection_tab", collection_tab).as_string();
    _show_screen(entry.get("screen", "home").as_string(), entry.get("modal", "").as_string());
}

void AdventureGame::_request_hint() {
    ++hook_calls["_request_hint"];
}

void AdventureGame::_start_preview() {
    ++hook_calls["_start_preview"];
}

void AdventureGame::_shift(int form) {
    ++hook_calls["_shift"];
}

void AdventureGame::_reward_life() {
    ++hook_calls["_reward_life"];
}

}  // namespace vellomar
