// Hooks of the adventure front-end that the save file, the saved run, the run rules, hints,
// adverts and the tutorial fill in. Each one only counts its calls for now.
#include "frontends/adventure/adventure.h"

namespace vellomar {

bool AdventureGame::_load_progress() {
    ++hook_calls["_load_progress"];
    return false;
}

bool AdventureGame::_save_progress() {
    ++hook_calls["_save_progress"];
    return false;
}

bool AdventureGame::_save_attempt() {
    ++hook_calls["_save_attempt"];
    return false;
}

void AdventureGame::_record_win() {
    ++hook_calls["_record_win"];
}

void AdventureGame::_charge_failure() {
    ++hook_calls["_charge_failure"];
}

void AdventureGame::_abandon_attempt() {
    ++hook_calls["_abandon_attempt"];
}

void AdventureGame::_refresh_lives() {
    ++hook_calls["_refresh_lives"];
}

void AdventureGame::_undo() {
    ++hook_calls["_undo"];
}

void AdventureGame::_stop_preview() {
    ++hook_calls["_stop_preview"];
}

void AdventureGame::_prepare_ads() {
    ++hook_calls["_prepare_ads"];
}

void AdventureGame::_open_aux(const std::string& next) {
    ++hook_calls["_open_aux"];
    // Interim: the plainest way there and back, until the saved-run code brings its own.
    if (screen == next) return;
    auxiliary_history.push_back(platform::Dictionary{{"screen", screen},
                                                     {"modal", modal},
                                                     {"preview_skin", preview_skin},
                                                     {"collection_tab", collection_tab}});
    if (next == "collection") {
        collection_tab = "colors";
        preview_skin = selected_skin;
    }
    _show_screen(next);
}

void AdventureGame::_stamp_wall_slime(const platform::Rect2& body, IntVec direction) {
    ++hook_calls["_stamp_wall_slime"];
}

bool AdventureGame::_tutorial_visible() const {
    return false;
}

int AdventureGame::_replacement_cost() const {
    return 0;
}

}  // namespace vellomar
