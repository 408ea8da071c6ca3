// Interim: the heart video's reward, which only counts its calls while hearts are off.
#include "frontends/adventure/adventure.h"

namespace vellomar {

void AdventureGame::_reward_life() {
    ++hook_calls["_reward_life"];
}

}  // namespace vellomar
