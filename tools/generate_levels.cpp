// The classic level generator: options, candidate drawing, judging, the search and the entry text.
#include "tools/generate_levels.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string_view>
#include <system_error>

#include "tools/level_graph.h"

namespace vellomar {

namespace {

// ---------------------------------------------------------------------------------------------
// Options

// A whole signed decimal integer and nothing else; the platform's lenient text-to-number would
// read "12x" as 12 and "x" as 0, and a search on the wrong seed or par wastes an hour.
template <class Int>
std::optional<Int> parse_integer(std::string_view text, Int low, Int high) {
    if (text.empty()) return std::nullopt;
    std::size_t at = 0;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        at = 1;
    }
    // A lone "+" or "-" has no digits and is refused here; the loop below would otherwise let it
    // through as 0.
    if (at == text.size()) return std::nullopt;
    // Accumulate toward the sign so the most negative value still fits.
    Int value = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c < '0' || c > '9') return std::nullopt;
        const Int digit = static_cast<Int>(c - '0');
        if (!negative) {
            // The test runs before the multiplication, so value never passes high or overflows.
            // With high 180, "181" arrives here with value 18 and digit 1, and 18 is above (180 -
            // 1) / 10 = 17, so it is refused; "180" compares 18 with 18 and passes.
            if (value > (high - digit) / 10) return std::nullopt;
            value = value * 10 + digit;
        } else {
            // Mirror image of the test above, relying on division truncating toward zero. With low
            // -1000000, a last digit of 1 after -100000 is refused because -100000 is below
            // -999999 / 10 = -99999.
            if (value < (low + digit) / 10) return std::nullopt;
            value = value * 10 - digit;
        }
    }
    // The loop guards only the bound on the side of the sign, so the other one is checked here:
    // with a range of 1 to 180, "0" gets this far and is refused.
    if (value < low || value > high) return std::nullopt;
    return value;
}

// Run seeds are kept where seed x 1000 + slot cannot overflow.
constexpr std::int64_t MAX_RUN_SEED = 9'000'000'000'000'000LL;

std::string refuse(std::string_view option, std::string_view value, std::string_view wants) {
    return "generate_levels: " + std::string(option) + " wants " + std::string(wants) + ", got \"" +
           std::string(value) + "\"";
}

// ---------------------------------------------------------------------------------------------
// Candidate drawing

using Grid = std::array<std::array<char, ROOM_W>, ROOM_H>;

constexpr char WALL = '#';
constexpr char FLOOR = '.';

// True for plain open cells only: a spike or the start mark counts as occupied, which keeps later
// placements from overwriting them. Neither this nor cell() checks bounds, so callers must draw
// coordinates that lie inside the grid.
bool is_floor(const Grid& grid, int column, int row) {
    return grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] == FLOOR;
}

// Takes the column first although the grid is stored row by row.
char& cell(Grid& grid, int column, int row) {
    return grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

// Expects a grid filled with wall. Each hall is placed relative to the one before it, and the
// draws come in a fixed order, so adding, removing or swapping a draw changes every level that a
// given seed produces.
void dig_halls(Grid& grid, LevelRandom& random) {
    const int halls = random.range(1, 3);
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    for (int hall = 0; hall < halls; ++hall) {
        const int w = random.range(7, 15);
        const int h = random.range(4, 9);
        if (hall == 0) {
            left = random.range(0, ROOM_W - w);
            top = random.range(0, ROOM_H - h);
        } else {
            // Each later hall overlaps the one before by at least two columns and one row, so
            // the floor of a section is one connected area.
            left = std::clamp(left + random.range(-4, width - 2), 0, ROOM_W - w);
            // With a previous hall 7 wide and 4 high, the largest shifts are 5 columns and 2 rows,
            // which still share two of each. The clamp only pulls a hall back toward the room that
            // holds the previous one, so it cannot break the overlap.
            top = std::clamp(top + random.range(-3, height - 2), 0, ROOM_H - h);
        }
        width = w;
        height = h;
        for (int row = top; row < top + h; ++row) {
            for (int column = left; column < left + w; ++column) cell(grid, column, row) = FLOOR;
        }
    }
}

// Puts at most one block of wall inside the halls. It must stand in a complete ring of floor, so
// any way it cuts can go around it and the floor stays connected. When 30 tries find no such spot
// the section simply goes without.
void raise_pillar(Grid& grid, LevelRandom& random) {
    if (random.real() >= 0.45) return;
    const int width = random.range(1, 3);
    const int height = random.range(1, 3);
    for (int attempt = 0; attempt < 30; ++attempt) {
        // These limits leave one cell on every side, so the ring tested below, from left - 1 to
        // left + width, stays inside the grid.
        const int left = random.range(1, ROOM_W - 1 - width);
        const int top = random.range(1, ROOM_H - 1 - height);
        bool clear = true;
        for (int row = top - 1; row <= top + height && clear; ++row) {
            for (int column = left - 1; column <= left + width; ++column) {
                if (!is_floor(grid, column, row)) {
                    clear = false;
                    break;
                }
            }
        }
        if (!clear) continue;
        for (int row = top; row < top + height; ++row) {
            for (int column = left; column < left + width; ++column) cell(grid, column, row) = WALL;
        }
        return;
    }
}

// Places one spike beside a wall, pointing away from it; false when 120 tries found no place.
bool place_spike(Grid& grid, LevelRandom& random) {
    for (int attempt = 0; attempt < 120; ++attempt) {
        // The outermost cells are left out so that all four neighbours read below exist.
        const int column = random.range(1, ROOM_W - 2);
        const int row = random.range(1, ROOM_H - 2);
        if (!is_floor(grid, column, row)) continue;
        std::array<char, 4> glyphs{};
        int count = 0;
        // Collects a glyph for every neighbouring wall. A floor cell with wall below and to the
        // right offers '^' and '<', and one of the two is drawn; a cell with no wall beside it
        // costs a try.
        if (cell(grid, column, row + 1) == WALL) glyphs[static_cast<std::size_t>(count++)] = '^';
        if (cell(grid, column, row - 1) == WALL) glyphs[static_cast<std::size_t>(count++)] = 'v';
        if (cell(grid, column + 1, row) == WALL) glyphs[static_cast<std::size_t>(count++)] = '<';
        if (cell(grid, column - 1, row) == WALL) glyphs[static_cast<std::size_t>(count++)] = '>';
        if (count == 0) continue;
        cell(grid, column, row) = glyphs[static_cast<std::size_t>(random.range(0, count - 1))];
        return true;
    }
    return false;
}

// Digs the opening behind a gate: along each line of the span, walls from the gate's edge inward
// until the first open cell. A line of wall from edge to edge is dug right through.
void carve_doorway(Grid& grid, IntVec direction, IntVec span) {
    // The span is half open and counts rows for a left or right gate, columns for an up or down
    // one. A RIGHT gate with span {4, 7} digs rows 4, 5 and 6, each from the last column leftward.
    for (int p = span.x; p < span.y; ++p) {
        for (int step = 0; step < ((direction.x != 0) ? ROOM_W : ROOM_H); ++step) {
            int column = 0;
            int row = 0;
            if (direction == RIGHT) {
                column = ROOM_W - 1 - step;
                row = p;
            } else if (direction == LEFT) {
                column = step;
                row = p;
            } else if (direction == DOWN) {
                column = p;
                row = ROOM_H - 1 - step;
            } else {
                column = p;
                row = step;
            }
            char& here = cell(grid, column, row);
            // Anything but wall ends the line, so a spike or the start mark is never dug away.
            if (here != WALL) break;
            here = FLOOR;
        }
    }
}

// Only '#' is counted, so spikes and the start cell fall on the floor side when the caller
// subtracts this from the total area.
int count_walls(const LevelDefinition& definition) {
    int walls = 0;
    for (const SectionDefinition& section : definition.sections) {
        for (const std::string& row : section.map) {
            walls += static_cast<int>(std::count(row.begin(), row.end(), WALL));
        }
    }
    return walls;
}

// ---------------------------------------------------------------------------------------------
// Entry text

std::string form_constant(int form) {
    return "FORM_" + std::string(FORM_NAMES[form]);
}

// Text beyond 255 characters is cut off. The values go through C varargs, so a std::string has to
// be passed as c_str().
std::string printf_string(const char* format, auto... values) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

}  // namespace

// Arguments are read in order, so a repeated option takes its last value. The first bad value ends
// the parse with a message and no options; an argument that matches none of the prefixes is passed
// over.
GeneratorOptionsResult parse_generator_options(const std::vector<std::string>& args) {
    GeneratorOptions options;
    for (const std::string& arg : args) {
        const std::string_view text(arg);
        // An option with nothing after its "=" yields an empty view rather than no value, so
        // "--seed=" reaches the number parser and is refused there. The view points into arg and
        // must not outlive this round of the loop.
        const auto value_of = [&](std::string_view prefix) -> std::optional<std::string_view> {
            if (text.substr(0, prefix.size()) != prefix) return std::nullopt;
            return text.substr(prefix.size());
        };
        if (const auto value = value_of("--slots=")) {
            // "3-7" splits into "3" and "7"; a bare "5" has no dash and serves as both ends. Only
            // the first dash splits, so "3-7-9" leaves "7-9" as the last part and is refused, and
            // "-5" leaves an empty first part.
            const std::size_t dash = value->find('-');
            const std::string_view first_text = value->substr(0, dash);
            const std::string_view last_text =
                (dash == std::string_view::npos) ? first_text : value->substr(dash + 1);
            const auto first = parse_integer<int>(first_text, 1, SLOT_COUNT);
            const auto last = (last_text.find('-') == std::string_view::npos)
                                  ? parse_integer<int>(last_text, 1, SLOT_COUNT)
                                  : std::nullopt;
            if (!first || !last) {
                return {std::nullopt, refuse("--slots=", *value,
                                             "a slot 1..180 or two joined by \"-\" (like 3-7)")};
            }
            options.slot_from = *first;
            options.slot_to = *last;
        } else if (const auto value = value_of("--seed=")) {
            const auto seed = parse_integer<std::int64_t>(*value, -MAX_RUN_SEED, MAX_RUN_SEED);
            if (!seed) return {std::nullopt, refuse("--seed=", *value, "an integer")};
            options.seed = *seed;
        } else if (const auto value = value_of("--out=")) {
            options.out_path = std::string(*value);
        } else if (const auto value = value_of("--floor=")) {
            const auto floor = parse_integer<int>(*value, -1'000'000, 1'000'000);
            if (!floor) return {std::nullopt, refuse("--floor=", *value, "an integer")};
            options.floor_par = *floor;
        } else if (const auto value = value_of("--par=")) {
            // A pin takes effect only above 0; zero and negative values parse but act like no pin
            // at all.
            const auto par = parse_integer<int>(*value, -1'000'000, 1'000'000);
            if (!par) return {std::nullopt, refuse("--par=", *value, "an integer")};
            options.pinned_par = *par;
        }
    }
    return {options, {}};
}

// Slot numbers stay below 1000, so no two pairs of run seed and slot share a result: seed 1 with
// slot 7 gives 1007, seed 2 with slot 7 gives 2007. A negative sum wraps to a large unsigned
// value, which is well defined and still distinct.
std::uint64_t slot_seed(std::int64_t run_seed, int slot) {
    return static_cast<std::uint64_t>(run_seed * 1000 + slot);
}

// Draws a level without judging it: the result may lack its start or some spikes, and
// evaluate_candidate refuses those. The order matters: halls, then pillar, then spikes, which need
// finished walls to stand beside, then the start, and the doorways last.
Proposal propose_candidate(const SlotSpec& slot, LevelRandom& random) {
    const int screens = slot.screens;
    std::vector<Grid> grids(static_cast<std::size_t>(screens));
    Proposal proposal;
    for (int k = 0; k < screens; ++k) {
        Grid& grid = grids[static_cast<std::size_t>(k)];
        for (auto& row : grid) row.fill(WALL);
        dig_halls(grid, random);
        raise_pillar(grid, random);
        // Deals the spikes out evenly with the remainder going to the first sections: 3 spikes
        // over 2 sections become 2 and 1.
        const int share = slot.spikes / screens + ((k < slot.spikes % screens) ? 1 : 0);
        for (int spike = 0; spike < share; ++spike) {
            if (place_spike(grid, random)) ++proposal.spikes_placed;
        }
    }
    // The start always lies in the first section, on a cell that was floor before any doorway was
    // dug. If 400 tries all miss, has_start keeps its default.
    for (int attempt = 0; attempt < 400; ++attempt) {
        const int column = random.range(0, ROOM_W - 1);
        const int row = random.range(0, ROOM_H - 1);
        if (is_floor(grids[0], column, row)) {
            cell(grids[0], column, row) = 'S';
            proposal.has_start = true;
            break;
        }
    }
    std::vector<GateDefinition> gates(static_cast<std::size_t>(screens));
    for (int k = 0; k < screens; ++k) {
        GateDefinition& gate = gates[static_cast<std::size_t>(k)];
        // The sections form a chain, each gate leading to the next section; the last gate carries
        // -1 because no section follows.
        gate.to = (k + 1 < screens) ? k + 1 : -1;
        gate.dir = DIRECTIONS[static_cast<std::size_t>(random.range(0, 3))];
        const int cells = (gate.dir.x != 0) ? ROOM_H : ROOM_W;
        // Stopping at cells - 3 lets the widest gate, 3 cells, end exactly at the edge of the
        // room.
        const int first = random.range(0, cells - 3);
        const int width = random.range(2, 3);
        gate.span = {first, first + width};
        carve_doorway(grids[static_cast<std::size_t>(k)], gate.dir, gate.span);
        // The next section is opened on the opposite edge along the same span, so a RIGHT gate
        // continues through the left edge of its successor. This reaches into grid k + 1, which is
        // why the gates are cut only after every section has been dug.
        if (gate.to >= 0)
            carve_doorway(grids[static_cast<std::size_t>(gate.to)], -gate.dir, gate.span);
    }
    proposal.definition.sections.resize(static_cast<std::size_t>(screens));
    for (int k = 0; k < screens; ++k) {
        SectionDefinition& section = proposal.definition.sections[static_cast<std::size_t>(k)];
        for (const auto& row : grids[static_cast<std::size_t>(k)]) {
            section.map.emplace_back(row.begin(), row.end());
        }
        section.gates = {gates[static_cast<std::size_t>(k)]};
    }
    return proposal;
}

// Returns at the first unmet demand, with the cheap checks ahead of the state search. It draws no
// random numbers, and it leaves the verdict's definition and attempts for search_slot to fill in.
// Each call loads its own candidate into probe, replacing the last one.
std::optional<CandidateVerdict> evaluate_candidate(VellomarPuzzle& probe, const Proposal& proposal,
                                                   const SlotSpec& slot, int floor_par,
                                                   int pinned_par) {
    // Cheap refusals first: nothing here needs a search.
    if (!proposal.has_start || proposal.spikes_placed < slot.spikes) return std::nullopt;
    const int screens = slot.screens;
    const int walls = count_walls(proposal.definition);
    const int floor = screens * ROOM_W * ROOM_H - walls;
    // The bounds apply to the whole level: two sections need 110 to 300 open cells together, so a
    // cramped one can be made up for by a roomy one.
    if (floor < MIN_FLOOR_PER_SCREEN * screens || floor > MAX_FLOOR_PER_SCREEN * screens) {
        return std::nullopt;
    }
    if (!probe.load_definition(proposal.definition)) return std::nullopt;

    // The par decides most refusals, and breadth first it is known long before the whole state
    // space is explored: stop as soon as it is out of reach or found and refused.
    const auto par_accepted = [&](int par) {
        // A pin narrows the choice but lifts no other demand: the pinned par must still lie in the
        // slot's range and reach floor_par.
        if (pinned_par > 0 && par != pinned_par) return false;
        return par >= slot.par[0] && par <= slot.par[1] && par >= floor_par;
    };
    // No solution longer than this could be accepted, so the search need not look deeper. A slot
    // with par 12 to 14 and a pin of 13 gets a limit of 13.
    int par_limit = slot.par[1];
    if (pinned_par > 0) par_limit = std::min(par_limit, pinned_par);
    if (par_limit < 1) return std::nullopt;
    const LevelGraph graph = LevelGraph::explore(probe, par_limit, par_accepted);
    const int par = graph.shortest_par();
    // The checks below ask about the whole state space, so a graph whose exploration was cut short
    // cannot answer them and is refused even if its par fits.
    if (par < 0 || !par_accepted(par) || !graph.complete()) return std::nullopt;

    // Every demanded form has to be indispensable. Further forms may turn out to be forced as
    // well, unless the slot sets must_only, which is tested at the end.
    for (int form : slot.must) {
        if (graph.solvable_without(form)) return std::nullopt;
    }
    if (screens > 1) {
        const std::vector<int> sections = graph.solution_sections();
        // The route can list a section many times; the set counts each once, so 0, 0, 1, 1 makes
        // 2. A level whose shortest route skips a section is refused.
        const std::set<int> distinct(sections.begin(), sections.end());
        if (static_cast<int>(distinct.size()) != probe.section_count()) return std::nullopt;
    }
    if (slot.spikes > 0 && !graph.has_lethal_swipe()) return std::nullopt;
    if (screens > 1 && graph.blind_deaths() > 0) return std::nullopt;
    if (graph.dead_states() != 0) return std::nullopt;
    if (graph.reachable_states() < MIN_REACHABLE_PER_SCREEN * screens) return std::nullopt;
    const double ease = graph.route_forgiveness();
    // Both bounds are inclusive: where the slot allows 1.0 to 1.15, a value of exactly 1.15
    // passes.
    if (ease < slot.ease || (slot.ease_max && ease > *slot.ease_max)) return std::nullopt;

    CandidateVerdict verdict;
    verdict.par = par;
    verdict.walls = walls;
    verdict.states = graph.reachable_states();
    verdict.ease = ease;
    verdict.forced = graph.forced_forms();
    // Compares the complete lists, order included, so a single extra forced form refuses the
    // candidate.
    if (slot.must_only && verdict.forced != slot.must) return std::nullopt;
    verdict.path = graph.solution_path();
    return verdict;
}

// Gives up with no value after max_attempts candidates, or at once if that is below 1.
std::optional<CandidateVerdict> search_slot(const SlotSpec& slot, LevelRandom& random,
                                            int floor_par, int pinned_par, int max_attempts) {
    VellomarPuzzle probe;
    for (int attempt = 1; attempt <= max_attempts; ++attempt) {
        // Only this call advances the generator, so the sequence of candidates depends on the seed
        // and the slot alone; floor_par and pinned_par merely decide which of them is accepted
        // first.
        Proposal proposal = propose_candidate(slot, random);
        std::optional<CandidateVerdict> verdict =
            evaluate_candidate(probe, proposal, slot, floor_par, pinned_par);
        if (verdict) {
            // The definition is moved only now, after judging, since evaluate_candidate reads it;
            // the proposal is not used again. The forced forms found by the search become the
            // level's declared requirements.
            verdict->definition = std::move(proposal.definition);
            verdict->definition.requires_forms = verdict->forced;
            verdict->attempts = attempt;
            return verdict;
        }
    }
    return std::nullopt;
}

// Anything other than the first three directions comes out as RIGHT, so callers must pass one of
// the four unit directions.
std::string direction_name(IntVec direction) {
    if (direction == UP) return "UP";
    if (direction == DOWN) return "DOWN";
    if (direction == LEFT) return "LEFT";
    return "RIGHT";
}

// Writes the level as a C++ designated initializer, so field names and their order have to match
// the structs that the table is compiled against. The text ends without a newline; run_generator
// puts the separators between entries.
std::string format_level(int slot_number, const SlotSpec& slot, const CandidateVerdict& verdict) {
    std::string text;
    text += printf_string("\t// slot %d  chapter %d  par %d  ease %.4f\n", slot_number,
                          slot.chapter, verdict.par, verdict.ease);
    text += "\t{\n";
    text += "\t\t.requires_forms = {";
    for (std::size_t i = 0; i < verdict.forced.size(); ++i) {
        if (i > 0) text += ", ";
        text += form_constant(verdict.forced[i]);
    }
    text += "},\n";
    text += "\t\t.sections = {\n";
    for (const SectionDefinition& section : verdict.definition.sections) {
        text += "\t\t\t{\n";
        text += "\t\t\t\t.map = {\n";
        // Rows are quoted without escaping, which works because the generator's glyphs include
        // neither a quote nor a backslash.
        for (const std::string& row : section.map) text += "\t\t\t\t\t\"" + row + "\",\n";
        text += "\t\t\t\t},\n";
        text += "\t\t\t\t.gates = {";
        for (std::size_t i = 0; i < section.gates.size(); ++i) {
            const GateDefinition& gate = section.gates[i];
            if (i > 0) text += ", ";
            text +=
                printf_string("{.dir = %s, .span = {%d, %d}, .to = %d}",
                              direction_name(gate.dir).c_str(), gate.span.x, gate.span.y, gate.to);
        }
        text += "},\n";
        text += "\t\t\t},\n";
    }
    text += "\t\t},\n";
    text += "\t},";
    return text;
}

// Returns 0 when every slot was filled, 1 when at least one found no candidate, and 2 for a bad
// option or an unwritable file.
int run_generator(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  int max_attempts) {
    const GeneratorOptionsResult parsed = parse_generator_options(args);
    if (!parsed.options) {
        err << parsed.error << '\n';
        return 2;
    }
    const GeneratorOptions& options = *parsed.options;
    int floor_par = options.floor_par;
    LevelRandom random;
    std::vector<std::string> entries;
    std::vector<std::string> failures;
    for (int s = options.slot_from; s <= options.slot_to; ++s) {
        // Reseeding for each slot makes its candidates independent of how many attempts earlier
        // slots used, so a slot run alone sees the same sequence.
        random.reseed(slot_seed(options.seed, s));
        const SlotSpec& slot = SLOTS[static_cast<std::size_t>(s - 1)];
        const std::optional<CandidateVerdict> verdict =
            search_slot(slot, random, floor_par, options.pinned_par, max_attempts);
        if (!verdict) {
            failures.push_back(printf_string("slot %d: NO CANDIDATE SURVIVED", s));
            continue;
        }
        // Par never falls within a run: once a slot settles on 13, later slots refuse 12. A failed
        // slot leaves the floor as it was. Repeating one slot from the middle of a run therefore
        // needs the preceding par passed as --floor= to be sure of the same level.
        floor_par = verdict->par;
        out << printf_string(
                   "slot %2d  chapter %d  par %2d  screens %d  spikes %d  walls %3d  ease %.2f  "
                   "attempts %d",
                   s, slot.chapter, verdict->par, slot.screens, slot.spikes, verdict->walls,
                   verdict->ease, verdict->attempts)
            << std::endl;
        entries.push_back(format_level(s, slot, *verdict));
    }
    // The file is written even when some slots failed, and then holds only the levels that were
    // found.
    if (!options.out_path.empty()) {
        // Written beside the target and renamed over it only once complete, so a failed or
        // interrupted run never leaves an emptied or half-written table behind.
        const std::filesystem::path target(options.out_path);
        std::filesystem::path temporary = target;
        temporary += ".tmp";
        bool written = false;
        {
            // Binary mode keeps the line ends as plain '\n' on every platform. The enclosing block
            // closes the stream before the rename, which some platforms refuse on an open file.
            std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
            for (std::size_t i = 0; file && i < entries.size(); ++i) {
                if (i > 0) file << '\n';
                file << entries[i];
            }
            // Pushes buffered text out so that a full disk shows in the stream state read next; a
            // failure in the destructor would go unnoticed.
            file.flush();
            written = static_cast<bool>(file);
        }
        std::error_code error;
        // The overload taking an error code reports failure without throwing, so the temporary
        // file can still be removed below.
        if (written) std::filesystem::rename(temporary, target, error);
        if (!written || error) {
            std::filesystem::remove(temporary, error);
            err << "generate_levels: could not write " << options.out_path << '\n';
            return 2;
        }
        out << '\n' << "wrote " << options.out_path << std::endl;
    }
    for (const std::string& failure : failures) out << failure << '\n';
    out.flush();
    return failures.empty() ? 0 : 1;
}

}  // namespace vellomar
