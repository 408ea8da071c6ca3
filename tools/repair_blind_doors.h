// The blind-door repair tool: finds levels where a swipe slides through a gate into a death, and
// reports one narrower inner gate span per level that removes every such death.
#pragma once

#include <functional>
#include <iosfwd>
#include <span>
#include <vector>

#include "engine/puzzle_logic.h"
#include "tools/campaign_spec.h"

namespace vellomar {

// Pairs of a state reachable from the instance's current state and a direction whose swipe kills
// the body in another section than the one it began in. States are section, anchor and form, all
// moves resolved at the instance's own switch mask (the classic levels have no switches).
int blind_deaths(const VellomarPuzzle& level);

// The forms among FORM_TALLER, FORM_TALL, FORM_FLAT, FORM_FLATTER, in that order, without which
// the loaded level has no solution.
std::vector<int> forced_shapes(const VellomarPuzzle& level);

// What a scan found.
struct RepairSummary {
    int repaired = 0;
    std::vector<int> unrepairable;  // level numbers counted from 1
    int blind_deaths_left = 0;      // over the unrepairable levels, as they stand in the table
};

// Scans `levels` (entry i is level i, judged against slots[i] and par_of(i)), prints a REPAIR line
// for each level it can mend by narrowing one inner gate, then the summary. Changes nothing.
RepairSummary repair_levels(std::span<const LevelDefinition> levels,
                            const std::function<int(int)>& par_of, std::span<const SlotSpec> slots,
                            std::ostream& out);

// The whole program on the shipped classic table; the exit code, always 0.
int run_repair(std::ostream& out);

}  // namespace vellomar
