// Conversion of the built-in tables' literal entries into the engine's level records.
#include "engine/level_literal.h"

#include <string>

namespace vellomar {

namespace {
// Copies each row into a string of its own, up to its terminating zero. A null row pointer is not
// allowed.
std::vector<std::string> rows_of(std::initializer_list<const char*> rows) {
    std::vector<std::string> out;
    out.reserve(rows.size());
    for (const char* row : rows) out.emplace_back(row);
    return out;
}
}  // namespace

SectionDefinition to_definition(const SectionLiteral& section) {
    return SectionDefinition{
        .map = rows_of(section.map),
        .gates = {section.gates.begin(), section.gates.end()},
        .sticky_cells = {section.sticky_cells.begin(), section.sticky_cells.end()},
        .switches = {section.switches.begin(), section.switches.end()},
        .doors = {section.doors.begin(), section.doors.end()},
    };
}

// A level written with a bare map keeps its sections empty here; compile_level later turns that
// shorthand into a single screen.
LevelDefinition to_definition(const LevelLiteral& level) {
    LevelDefinition out{
        .requires_forms = {level.requires_forms.begin(), level.requires_forms.end()},
        .sections = {},
        .map = rows_of(level.map),
        .exit_dir = level.exit_dir,
        .exit_cells = level.exit_cells,
    };
    // The sections go through the SectionLiteral overload one at a time, in table order, because
    // gates name their target by its index in this list.
    out.sections.reserve(level.sections.size());
    for (const SectionLiteral& section : level.sections)
        out.sections.push_back(to_definition(section));
    return out;
}

}  // namespace vellomar
