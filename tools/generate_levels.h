// The classic level generator: options, candidate drawing, judging, the search and the entry text.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "engine/puzzle_logic.h"
#include "tools/campaign_spec.h"
#include "tools/level_random.h"

namespace vellomar {

inline constexpr int ROOM_W = 20;
inline constexpr int ROOM_H = 12;
inline constexpr int MAX_ATTEMPTS_PER_SLOT = 150000;

// The command line of the generator, read into the run state it starts from.
struct GeneratorOptions {
    int slot_from = 1;  // counted from 1, both ends included
    int slot_to = 10;
    std::int64_t seed = 1;
    std::string out_path;  // empty: no file is written
    int floor_par = 0;     // least par accepted for the first slot that finds a level
    int pinned_par = 0;    // above 0: the exact par of every accepted level
};

// Either the options or the one-line reason they were refused.
struct GeneratorOptionsResult {
    std::optional<GeneratorOptions> options;
    std::string error;
};

// Reads "--slots=", "--seed=", "--out=", "--floor=" and "--par="; a later argument of a kind
// replaces an earlier one and arguments of no kind are ignored. A slot outside 1..180, a slot
// value that is not one number or two joined by "-", and a number option whose value is not a
// whole integer are refused, so a typo never runs a different search than the one asked for.
GeneratorOptionsResult parse_generator_options(const std::vector<std::string>& args);

// The seed of slot s under run seed N: N x 1000 + s.
std::uint64_t slot_seed(std::int64_t run_seed, int slot);

// One drawn candidate, with what the drawing managed to place: the slot's spike count is only
// tried, and the start may find no floor cell.
struct Proposal {
    LevelDefinition definition;
    bool has_start = false;
    int spikes_placed = 0;
};

// Draws one candidate for the slot from the random source, in the fixed order of draws that makes
// a seed reproduce its levels.
Proposal propose_candidate(const SlotSpec& slot, LevelRandom& random);

// The record of an accepted candidate.
struct CandidateVerdict {
    int par = 0;
    int walls = 0;
    int states = 0;
    double ease = 0.0;
    std::vector<int> forced;
    std::vector<IntVec> path;
    LevelDefinition definition;
    int attempts = 0;
};

// Judges a candidate with the probe. Empty when any demand of the slot fails. A proposal without
// a start or with fewer spikes than the slot asks is refused before it is loaded, so every
// accepted level has the slot's spike count and the engine never sees a start-less level.
std::optional<CandidateVerdict> evaluate_candidate(VellomarPuzzle& probe, const Proposal& proposal,
                                                   const SlotSpec& slot, int floor_par,
                                                   int pinned_par);

// Draws and judges up to max_attempts candidates; the first accepted one, with its "attempts".
std::optional<CandidateVerdict> search_slot(const SlotSpec& slot, LevelRandom& random,
                                            int floor_par, int pinned_par,
                                            int max_attempts = MAX_ATTEMPTS_PER_SLOT);

// The text of a direction in an entry; anything but the four directions reads RIGHT.
std::string direction_name(IntVec direction);

// The entry text of an accepted slot: a comment line, then the LevelDefinition as an aggregate
// initialiser laid out one tab per level of nesting, so it can stand in the level table as it is.
std::string format_level(int slot_number, const SlotSpec& slot, const CandidateVerdict& verdict);

// The whole program: reads the arguments, runs the slots, prints to `out` and, for refused
// options or a failed write, one line to `err`. Returns the exit code: 0, 1 when a slot found no
// level, 2 for refused options or an output file that could not be written.
int run_generator(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  int max_attempts = MAX_ATTEMPTS_PER_SLOT);

}  // namespace vellomar
