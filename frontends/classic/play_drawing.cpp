// The play screen as the root draws it: heads-up display, form ladder, move readout, Shape Shift
// rack, guidance focus, route preview veil and the play modals' panels with their rewards.
#include <algorithm>
#include <cmath>

#include "frontends/classic/game.h"

namespace vellomar::classic {

double VellomarGame::_reward_star_reveal(int star) const {
    if (reduced_motion) return 1.0;
    return _ease_back_out((reward_reveal_elapsed - UI_STAGGER_SECONDS * (star + 2)) /
                          UI_CONTROL_SECONDS);
}

double VellomarGame::_reward_seal_reveal() const {
    if (reduced_motion) return 1.0;
    return _ease_back_out((reward_reveal_elapsed - 2 * UI_STAGGER_SECONDS) / UI_CONTROL_SECONDS);
}

}  // namespace vellomar::classic
