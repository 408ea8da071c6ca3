// Hooks of the adventure front-end that hints, adverts and the tutorial fill in. Each one only
// counts its calls for now.
#include "frontends/adventure/adventure.h"

namespace vellomar {

bool AdventureGame::_tutorial_visible() const {
    return false;
}

}  // namespace vellomar
