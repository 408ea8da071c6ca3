// Whether the tutorial's current step shows: on its own screen, with no modal open.
#include "frontends/adventure/adventure.h"

namespace vellomar {

bool AdventureGame::_tutorial_visible() const {
    if (!settings_.guidance_enabled || !tutorial_.active() || router_.modal() != Modal::None)
        return false;
    if (router_.screen() != tutorial_.step().screen) return false;
    // The classic chambers' map and the Mastery map never show a step.
    return router_.screen() != Screen::Map || (!session_.classic() && !session_.mastery());
}

}  // namespace vellomar
