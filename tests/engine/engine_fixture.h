// Small helpers for the rules-engine tests: building definitions and loaded engines.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/puzzle_logic.h"

namespace vellomar::test {

inline SectionDefinition section(std::vector<std::string> map, std::vector<GateDefinition> gates,
                                 std::vector<IntVec> sticky = {},
                                 std::vector<SwitchPlacement> switches = {},
                                 std::vector<DoorPlacement> doors = {}) {
    return {std::move(map), std::move(gates), std::move(sticky), std::move(switches),
            std::move(doors)};
}

inline LevelDefinition level(std::vector<SectionDefinition> sections) {
    LevelDefinition def;
    def.sections = std::move(sections);
    return def;
}

// An engine holding `def`; the test fails when the loader refuses it.
inline VellomarPuzzle loaded(const LevelDefinition& def, int display_index = 0) {
    VellomarPuzzle p;
    EXPECT_TRUE(p.load_definition(def, display_index)) << p.load_error();
    return p;
}

inline IntVec cell_centre(int x, int y) {
    return {x * 8 + 4, y * 8 + 4};
}

}  // namespace vellomar::test
