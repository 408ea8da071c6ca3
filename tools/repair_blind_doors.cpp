// The blind-door repair tool: tries narrower spans of each inner gate of a level with blind deaths.
#include "tools/repair_blind_doors.h"

#include <cstdio>
#include <ostream>
#include <string>
#include <unordered_set>

namespace vellomar {

namespace {

std::string span_text(IntVec span) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about a literal + a temporary.
    std::string out = "(";
    out += std::to_string(span.x);
    out += ", ";
    out += std::to_string(span.y);
    out += ')';
    return out;
}

// Whether the candidate keeps every demand a repaired level must keep, tested in order and
// stopping at the first that fails.
bool candidate_passes(const VellomarPuzzle& candidate, int target_par,
                      const std::vector<int>& base_forced, const SlotSpec& slot) {
    // The par must match exactly; a shorter solution is refused just like a longer one.
    const SolveResult solution = candidate.solve();
    if (!solution.solved || solution.moves != target_par) return false;
    // One remaining blind death is enough to refuse, so a span that merely lowers the count is not
    // taken.
    if (blind_deaths(candidate) != 0) return false;
    const ReachabilityReport report = candidate.reachability_report();
    if (report.dead != 0) return false;
    // The least number of reachable states grows with the section count, so larger levels must
    // offer more.
    if (report.reachable < MIN_REACHABLE_PER_SCREEN * candidate.section_count()) return false;
    if (candidate.route_forgiveness() < slot.ease) return false;
    // Comparing the vectors directly works because forced_shapes lists the forms in one fixed
    // order.
    if (forced_shapes(candidate) != base_forced) return false;
    // Narrowing a gate can cut off the route to the spikes, so a slot that asks for spikes must
    // still have a swipe that kills.
    if (slot.spikes > 0 && !candidate.has_reachable_lethal_swipe()) return false;
    return true;
}

}  // namespace

// Breadth first from the state the level currently holds, not from a reset, so callers pass a
// level they have just loaded.
int blind_deaths(const VellomarPuzzle& level) {
    struct State {
        int section;
        IntVec anchor;
        int form;
    };
    // The low byte holds the form, raised by 2 to keep -2 from going negative; x and y take 16
    // bits each above it and the section the rest.
    const auto key = [](const State& s) {
        return (static_cast<long long>(s.section) << 40) ^
               (static_cast<long long>(s.anchor.x + 0x8000) << 24) ^
               (static_cast<long long>(s.anchor.y + 0x8000) << 8) ^
               static_cast<long long>(s.form + 2);
    };
    std::vector<State> queue{{level.section, level.anchor, level.form}};
    std::unordered_set<long long> seen{key(queue.front())};
    int count = 0;
    for (std::size_t cursor = 0; cursor < queue.size(); ++cursor) {
        // A copy, because push_back below may move the queue's storage while this state is still
        // in use.
        const State here = queue[cursor];
        for (IntVec direction : DIRECTIONS) {
            const SwipeResult move = level._transition(here.section, here.anchor, here.form,
                                                       direction, level.switch_mask);
            if (!move.changed) continue;
            if (move.dead) {
                // The record's section is where the swipe killed, so a difference means the piece
                // died after passing into another section.
                if (move.section != here.section) ++count;
                continue;
            }
            if (move.complete) continue;
            const State next{move.section, move.anchor, move.form};
            if (seen.insert(key(next)).second) queue.push_back(next);
        }
    }
    return count;
}

std::vector<int> forced_shapes(const VellomarPuzzle& level) {
    std::vector<int> forced;
    for (int form : {FORM_TALLER, FORM_TALL, FORM_FLAT, FORM_FLATTER}) {
        if (!level.solve({form}).solved) forced.push_back(form);
    }
    return forced;
}

// `slots` is indexed in step with `levels`, so it needs an entry for each level that has blind
// deaths. The definitions themselves stay unchanged; a repair is only reported.
RepairSummary repair_levels(std::span<const LevelDefinition> levels,
                            const std::function<int(int)>& par_of, std::span<const SlotSpec> slots,
                            std::ostream& out) {
    RepairSummary summary;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const int index = static_cast<int>(i);
        VellomarPuzzle base;
        // A single section cannot have a death in another one. Levels skipped here or for having
        // no blind deaths appear in neither total.
        if (!base.load_definition(levels[i], index) || base.section_count() < 2) continue;
        const int base_blind = blind_deaths(base);
        if (base_blind == 0) continue;

        const SlotSpec& slot = slots[i];
        const int target_par = par_of(index);
        const std::vector<int> base_forced = forced_shapes(base);
        const LevelDefinition& definition = levels[i];
        bool repaired = false;
        for (std::size_t s = 0; s < definition.sections.size() && !repaired; ++s) {
            const auto& gates = definition.sections[s].gates;
            for (std::size_t g = 0; g < gates.size() && !repaired; ++g) {
                if (gates[g].to < 0) continue;
                const int first = gates[g].span.x;
                const int full = gates[g].span.y - first;
                // Narrowest first, and the original width is never tried. A span (3, 6) gives (3,
                // 4), (4, 5), (5, 6), then (3, 5), (4, 6). A gate of width 1 has no candidates.
                for (int width = 1; width < full && !repaired; ++width) {
                    for (int offset = 0; offset <= full - width && !repaired; ++offset) {
                        // Starting afresh from the original each time means one gate is changed
                        // per candidate, never a combination.
                        LevelDefinition copy = definition;
                        const IntVec narrowed{first + offset, first + offset + width};
                        copy.sections[s].gates[g].span = narrowed;
                        VellomarPuzzle candidate;
                        if (!candidate.load_definition(copy, index)) continue;
                        if (!candidate_passes(candidate, target_par, base_forced, slot)) continue;
                        char line[160];
                        // Level, section and gate are printed counting from 0, while the closing
                        // list of unrepaired levels counts from 1: index 4 appears there as 5.
                        std::snprintf(
                            line, sizeof line, "REPAIR level=%d section=%d gate=%d %s -> %s", index,
                            static_cast<int>(s), static_cast<int>(g),
                            span_text(gates[g].span).c_str(), span_text(narrowed).c_str());
                        out << line << std::endl;
                        ++summary.repaired;
                        // Ends all four loops through their conditions, so the first passing span
                        // is taken even if a later gate would allow a narrower one.
                        repaired = true;
                    }
                }
            }
        }
        if (!repaired) {
            summary.unrepairable.push_back(index + 1);
            // The level keeps its original gates, so its full count from before the search
            // remains.
            summary.blind_deaths_left += base_blind;
        }
    }
    out << '\n' << "repaired " << summary.repaired << " levels\n";
    out << "could not repair by narrowing: ";
    if (summary.unrepairable.empty()) {
        out << "none";
    } else {
        out << '[';
        for (std::size_t i = 0; i < summary.unrepairable.size(); ++i) {
            if (i > 0) out << ", ";
            out << summary.unrepairable[i];
        }
        out << ']';
    }
    out << '\n' << "blind deaths left in those: " << summary.blind_deaths_left << std::endl;
    return summary;
}

// Returns 0 even when some levels could not be repaired; the printed summary is the only sign of
// them.
int run_repair(std::ostream& out) {
    repair_levels(
        VellomarPuzzle::LEVELS, [](int index) { return VellomarPuzzle::level_par(index); }, SLOTS,
        out);
    return 0;
}

}  // namespace vellomar
