// Compile-time forms of level definitions, for the large built-in level tables.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/puzzle_types.h"

namespace vellomar {

// The built-in tables hold hundreds of levels. Written as LevelDefinition initialisers (vectors of
// strings) they take the compiler minutes per table, and longer still under the sanitizers; as
// these literal types they are constant data that compiles in a second. The field names and order
// match SectionDefinition and LevelDefinition, so an entry in the generator's layout reads the
// same either way, and to_definition turns an entry into the engine's record on first use.
struct SectionLiteral {
    std::initializer_list<const char*> map;
    std::initializer_list<GateDefinition> gates;
    std::initializer_list<IntVec> sticky_cells = {};
    std::initializer_list<SwitchPlacement> switches = {};
    std::initializer_list<DoorPlacement> doors = {};
};

struct LevelLiteral {
    std::initializer_list<int> requires_forms = {};
    std::initializer_list<SectionLiteral> sections = {};
    std::initializer_list<const char*> map = {};
    IntVec exit_dir = {};
    IntVec exit_cells = {};
};

SectionDefinition to_definition(const SectionLiteral& section);
LevelDefinition to_definition(const LevelLiteral& level);

// Converts a whole table (a constexpr array of literals) in order.
template <typename Literal, std::size_t N>
auto to_definitions(const Literal (&table)[N]) {
    std::vector<decltype(to_definition(table[0]))> out;
    out.reserve(N);
    for (const Literal& entry : table) out.push_back(to_definition(entry));
    return out;
}

}  // namespace vellomar
