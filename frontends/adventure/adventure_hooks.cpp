// Hooks of the adventure front-end that hints, adverts and the tutorial fill in. Each one only
// counts its calls for now.
#include "frontends/adventure/adventure.h"

namespace vellomar {

void AdventureGame::_stop_preview() {
    ++hook_calls["_stop_preview"];
}

void AdventureGame::_prepare_ads() {
    ++hook_calls["_prepare_ads"];
}

bool AdventureGame::_tutorial_visible() const {
    return false;
}

}  // namespace vellomar
