// The classic level table, engine construction on a classic level, and the par accessors.
#include "engine/classic_levels.h"

#include <algorithm>
#include <atomic>

#include "engine/level_literal.h"
#include "engine/puzzle_logic.h"

namespace vellomar {

namespace {
// The entries are initialisers in the level generator's output layout, one per level, so that a
// generated entry can be pasted in unchanged; they are constant data until first use.
constexpr LevelLiteral CLASSIC_LEVEL_LITERALS[] = {
#include "engine/classic_levels_data.inc"
};

// Engines built in this process. Tools may build probes from several threads of their own.
std::atomic<int> construction_counter{0};
}  // namespace

const std::vector<LevelDefinition>& classic_level_table() {
    static const std::vector<LevelDefinition> table = to_definitions(CLASSIC_LEVEL_LITERALS);
    return table;
}

const std::vector<LevelDefinition>& VellomarPuzzle::LEVELS = classic_level_table();

VellomarPuzzle::VellomarPuzzle(int initial_level, bool initial_hard_mode) {
    construction_counter.fetch_add(1, std::memory_order_relaxed);
    hard_mode = initial_hard_mode;
    load_level(initial_level);
}

int VellomarPuzzle::construction_count() {
    return construction_counter.load(std::memory_order_relaxed);
}

void VellomarPuzzle::load_level(int requested_level) {
    const std::vector<LevelDefinition>& table = classic_level_table();
    const int index = std::clamp(requested_level, 0, static_cast<int>(table.size()) - 1);
    // Every entry passes the loader's checks (the tests load them all), so this cannot refuse.
    _load_definition(table[static_cast<std::size_t>(index)], index);
}

const LevelMetadataRow& VellomarPuzzle::level_metadata(int requested_level) {
    return level_metadata_row(requested_level);
}

int VellomarPuzzle::level_par(int requested_level) {
    return level_metadata_par(requested_level);
}

std::string_view VellomarPuzzle::level_name() const {
    return level_metadata_row(level_index).name;
}

std::string_view VellomarPuzzle::teaching_text() const {
    return level_metadata_row(level_index).teaching_text;
}

int VellomarPuzzle::par() const {
    return level_metadata_par(level_index);
}

int VellomarPuzzle::hard_limit() const {
    return par();
}

}  // namespace vellomar
