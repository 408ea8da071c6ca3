// The adventure tables' entries as constant literal data, turned into room records on first use.
#pragma once

#include <initializer_list>

#include "campaign/adventure_campaign.h"
#include "engine/level_literal.h"

namespace vellomar {

// Hundreds of rooms written as RoomDefinition initialisers (vectors of strings) take the compiler
// minutes, far longer under the sanitizers; as literals they are constant data. The members follow
// RoomDefinition's order, so an entry as the room-authoring program writes it reads the same either
// way.
struct RoomLiteral {
    LevelLiteral level;
    const char* id = "";
    const char* title = "";
    const char* lesson = "";
    const char* cue = "";
    int target = 0;
    std::initializer_list<int> introduced_forms = {};
    std::initializer_list<int> allowed_forms = {};
    std::initializer_list<int> required_forms = {};
    bool teaches_refusal = false;
};

RoomDefinition to_definition(const RoomLiteral& room);

}  // namespace vellomar
