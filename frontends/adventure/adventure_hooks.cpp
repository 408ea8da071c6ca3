// Hooks of the adventure front-end that hints, adverts and the tutorial fill in.
#include "frontends/adventure/adventure.h"

namespace vellomar {

bool AdventureGame::_tutorial_visible() const {
    if (!guidance_enabled || !tutorial.active() || !modal.empty()) return false;
    if (screen != tutorial.step.screen) return false;
    // The classic chambers' map and the Mastery map never show a step.
    return screen != "map" || (!classic && !mastery);
}

}  // namespace vellomar
