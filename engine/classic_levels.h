// The built-in table of classic level definitions, in level order.
#pragma once

#include <vector>

#include "engine/puzzle_types.h"

namespace vellomar {

// The classic levels, built on first use and never changed. VellomarPuzzle::LEVELS refers to the
// same table; this accessor is safe to call at any time, also while static objects are built.
const std::vector<LevelDefinition>& classic_level_table();

}  // namespace vellomar
