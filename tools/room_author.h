// The room-authoring tool: searches adventure room layouts that follow each room's plan, judges
// them with the rules engine and writes the chosen rooms as table entries.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "campaign/adventure_campaign.h"
#include "engine/puzzle_types.h"

namespace vellomar {

// Where the doors of one switch group stand.
enum class DoorSpot {
    INSIDE,   // a short run of door cells inside the section, across a passage
    BARRIER,  // a column of six doors across the section's whole inner height
    EXIT,     // across the exit gate's opening, one door per cell of its span
    INNER,    // across section 0's gate into section 1
    RETURN,   // across section 1's gate back into section 0
};

// One switch group of a room: its switch and all its doors stand in one section.
struct GroupPlan {
    int id = 0;
    int section = 0;
    DoorSpot spot = DoorSpot::INSIDE;
    int doors = 1;
};

// What one room must be made of. The search fills in everything the plan leaves open: maps,
// gate positions, the start, which walls are sticky and where switches and doors stand.
struct RoomPlan {
    int index = 0;
    std::string id = {};
    std::string title = {};
    std::string lesson = {};
    std::string cue = {};
    std::vector<int> introduced_forms = {};
    std::vector<int> allowed_forms = {};
    bool teaches_refusal = false;

    int sections = 1;
    IntVec inner_dir = {};  // two-section rooms: the edge of section 0 that leads into section 1
    int inner_width = 0;    // cells of that gate (and of the gate back, where there is one)
    bool one_way = false;   // section 1 has no gate back
    int exit_width = 1;
    bool exit_in_corner = false;  // the exit's span ends on a corner cell of its edge
    int sticky_cells = 0;
    std::vector<GroupPlan> groups = {};
    char spike = 0;  // map symbol of the room's one spike cell, 0 for none
    int spike_section = 0;

    int target_min = 1;  // the window the shortest route must fall in
    int target_max = 1;
    int target_preferred = 1;
    std::vector<int> wanted_required = {};  // forced forms we hope the layout has

    // Earlier-revision rows only: a row copied from the current table, and what it changes.
    int copy_of = -1;                 // index into the current table, -1 for a layout of its own
    bool copy_sections_only = false;  // keep the sections, take lesson and target from this plan
    int fixed_target = 0;             // a par that is not the shortest route (0: the shortest)
    // The target window counts from the current row's target (an earlier layout was shorter).
    bool target_relative = false;

    IntVec exit_dir = {};  // the one edge the exit may take; zero for any
    // The forced forms must be exactly wanted_required, not only preferably.
    bool exact_required = false;
    // Forms that the lesson names, so the room has to force them.
    std::vector<int> lesson_forms = {};
    // Along the route the tutorial follows, no lesson is taught before its room, and the room
    // that introduces a lesson shows it by a move.
    bool lessons_in_order = false;
    // Earlier-revision rows: the forced forms must differ from the current row's.
    bool other_forms = false;
    // Filled in from the current table for other_forms: the list to stay away from.
    std::optional<std::vector<int>> avoid_required = {};
};

// The plans of the 200 current rooms and of the 110 earlier layouts, in room order.
const std::vector<RoomPlan>& current_room_plans();
const std::vector<RoomPlan>& legacy_room_plans();

// Measures of one candidate, as the rules engine reports them.
struct RoomJudgement {
    bool loads = false;
    std::string load_error;
    bool solved = false;
    int moves = -1;
    std::vector<IntVec> path;
    int reachable = 0;
    int dead = 0;
    double forgiveness = 0.0;
    bool lethal_reachable = false;
    std::vector<int> required_forms;  // forms without which no solution exists
    std::vector<std::string> faults;  // what keeps it from being a good room, empty when none
    double score = -1e9;              // higher is better
};

// A small deterministic random source of our own (splitmix64), so a seed authors the same
// rooms on every standard library.
class AuthorRandom {
  public:
    explicit AuthorRandom(uint64_t seed) : _state(seed) {}
    uint64_t next();
    int below(int bound);  // 0 .. bound - 1
    int between(int low, int high) { return low + below(high - low + 1); }
    bool chance(int percent) { return below(100) < percent; }

  private:
    uint64_t _state;
};

// The search holds out for its best rooms until STRICT_EVALUATIONS candidates have been judged,
// for good ones until RELAXED_EVALUATIONS, and then takes any room without a fault.
inline constexpr int STRICT_EVALUATIONS = 24000;
inline constexpr int RELAXED_EVALUATIONS = 42000;

struct AuthorOptions {
    uint64_t seed = 1;
    int budget = 60000;  // candidate evaluations per room at most
    // The earlier revision copies rows and takes its targets from the current table.
    const std::vector<RoomDefinition>* current_rooms = nullptr;
};

struct AuthoredRoom {
    RoomDefinition room;
    RoomJudgement judgement;
    int evaluations = 0;
};

// Checks a finished room against its plan and the rules of the tables, with the engine.
RoomJudgement judge_room(const RoomPlan& plan, const RoomDefinition& room, bool full = true);

// Searches one room: deterministic for the plan, the options' seed and budget.
AuthoredRoom author_room(const RoomPlan& plan, const AuthorOptions& options);

// One row of either table: a copy of a current row where the plan says so (the options carry
// the current table), otherwise a search, with the target and forced forms the engine measured.
AuthoredRoom author_table_room(const RoomPlan& plan, const AuthorOptions& options);

// The room as a table entry, in the layout the tables hold (ends with a newline).
std::string format_room_entry(const RoomDefinition& room);

}  // namespace vellomar
