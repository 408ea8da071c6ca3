// Whole-table checks of the adventure room layouts: both revisions load, solve in their target
// and keep the make-up, counts and invariants the campaign was planned with.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "campaign/adventure_campaign.h"
#include "campaign/adventure_legacy_campaign.h"
#include "campaign/tutorial_lessons.h"
#include "engine/puzzle_logic.h"

namespace vellomar {
namespace {

// The grid that the edge, ring and cell helpers below assume. at() indexes a map without a bounds
// check, so a loop over ROWS and COLS relies on each map being eight rows of twelve characters;
// SectionsAreTwelveByEightWithTheirSymbols asserts that size for the current table. The ring takes
// 36 of the 96 cells, which leaves 60 inner ones.
constexpr int COLS = 12;
constexpr int ROWS = 8;

const std::vector<RoomDefinition>& current() {
    return AdventureCampaign::ROOMS;
}
const std::vector<RoomDefinition>& legacy() {
    return LegacyCampaign::ROOMS;
}

// A span is half-open along its edge: x is the first cell and y is one past the last. A span of
// {3, 5} covers cells 3 and 4 and so has width 2.
int width_of(const GateDefinition& gate) {
    return gate.span.y - gate.span.x;
}

// Turns a position along an edge into a cell. For UP and DOWN the position is a column, for the
// sides it is a row, and row 0 is the top: DOWN with 4 gives {4, 7}. A direction that matches none
// of the three tests is taken as RIGHT.
IntVec edge_cell(IntVec dir, int along) {
    if (dir == UP) return {along, 0};
    if (dir == DOWN) return {along, ROWS - 1};
    if (dir == LEFT) return {0, along};
    return {COLS - 1, along};
}

// Lists the cells a gate opens, in rising order along its edge. RIGHT with span {2, 4} gives {11,
// 2} and {11, 3}; a span whose ends are equal gives an empty list, so loops over it check nothing.
std::vector<IntVec> span_cells(const GateDefinition& gate) {
    std::vector<IntVec> cells;
    for (int a = gate.span.x; a < gate.span.y; ++a) cells.push_back(edge_cell(gate.dir, a));
    return cells;
}

bool on_ring(IntVec c) {
    return c.x == 0 || c.y == 0 || c.x == COLS - 1 || c.y == ROWS - 1;
}
// A corner belongs to two edges at once, so a span on either of them can open it. That is why
// expect_ring_walls treats corners separately.
bool is_corner(IntVec c) {
    return (c.x == 0 || c.x == COLS - 1) && (c.y == 0 || c.y == ROWS - 1);
}
// The row is picked first and the column second, the reverse of the {x, y} order in IntVec.
// Swapping them would read past the eight rows for any x above 7.
char at(const SectionDefinition& s, IntVec c) {
    return s.map[static_cast<std::size_t>(c.y)][static_cast<std::size_t>(c.x)];
}
bool is_spike(char c) {
    return c == '^' || c == '>' || c == 'v' || c == '<';
}

// A gate whose target is -1 leaves the room instead of leading to another section. The first such
// gate is returned as a pointer into the section's own list, so it holds as long as that list is
// unchanged; a section without an exit gives nullptr, which the caller must test for.
const GateDefinition* exit_gate(const SectionDefinition& s) {
    for (const GateDefinition& g : s.gates) {
        if (g.to == -1) return &g;
    }
    return nullptr;
}

// Adds up list entries, not distinct cells, so a cell listed twice would count twice in the totals
// compared below.
int sticky_count(const RoomDefinition& room) {
    int n = 0;
    for (const SectionDefinition& s : room.sections) n += static_cast<int>(s.sticky_cells.size());
    return n;
}

// Collects ids from switches and doors alike, so a door whose switch is absent still yields a
// group and fails the one-switch check in StickySwitchesAndDoors. The result is a sorted set,
// which lets that test use it directly as a map key.
std::set<int> groups_of(const RoomDefinition& room) {
    std::set<int> groups;
    for (const SectionDefinition& s : room.sections) {
        for (const SwitchPlacement& p : s.switches) groups.insert(p.id);
        for (const DoorPlacement& p : s.doors) groups.insert(p.id);
    }
    return groups;
}

int switch_count(const RoomDefinition& room) {
    int n = 0;
    for (const SectionDefinition& s : room.sections) n += static_cast<int>(s.switches.size());
    return n;
}

int door_count(const RoomDefinition& room) {
    int n = 0;
    for (const SectionDefinition& s : room.sections) n += static_cast<int>(s.doors.size());
    return n;
}

// Counts spike symbols of all four directions over every row of every section, so a room's total
// does not say which section a spike is in; SpikeCellsStandWhereListed checks that.
int spike_count(const RoomDefinition& room) {
    int n = 0;
    for (const SectionDefinition& s : room.sections) {
        for (const std::string& row : s.map)
            n += static_cast<int>(std::count_if(row.begin(), row.end(), is_spike));
    }
    return n;
}

// The states a player can reach from the start, each as (section, anchor, form, mask).
using State = std::tuple<int, int, int, int, int>;
// Breadth-first search from wherever the engine stands, so a room must have been loaded first.
// Each swipe is computed from the section, anchor, form and mask passed in, and the result lists
// the states in the order they were found, the start included.
std::vector<State> reachable_states(const VellomarPuzzle& engine) {
    State start{engine.section, engine.anchor.x, engine.anchor.y, engine.form, engine.switch_mask};
    std::set<State> seen{start};
    std::deque<State> queue{start};
    std::vector<State> order;
    while (!queue.empty()) {
        // The state is copied out before the pop, since a reference to the front element would
        // dangle once it is removed.
        State s = queue.front();
        queue.pop_front();
        order.push_back(s);
        auto [section, x, y, form, mask] = s;
        for (IntVec d : DIRECTIONS) {
            SwipeResult r = engine._transition(section, {x, y}, form, d, mask);
            // A swipe that changes nothing leads to no new state, and one that kills or completes
            // ends the play, so none of them is followed further.
            if (!r.changed || r.dead || r.complete) continue;
            State next{r.section, r.anchor.x, r.anchor.y, r.form, r.switch_mask};
            // Insertion reports whether the state is new. Marking it when it is queued, not when
            // it is taken out, keeps a state that is reached by two routes from being queued
            // twice, and this is also what makes the search end.
            if (seen.insert(next).second) queue.push_back(next);
        }
    }
    return order;
}

// ---------------------------------------------------------------------------------------------
// Both tables: loading and solving.

void expect_loads_and_solves(const std::vector<RoomDefinition>& rooms, const char* table) {
    // One engine is reloaded for each room. The ASSERT lines return from this helper at the first
    // room that fails to load or solve, so later rooms of that table go unchecked in that run,
    // while a failed EXPECT lets the loop go on.
    VellomarPuzzle engine;
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        SCOPED_TRACE(std::string(table) + " room " + std::to_string(i));
        const RoomDefinition& room = rooms[i];
        // The load comes before every other check, because the section count, start anchor and
        // form read below are the ones this call sets up.
        ASSERT_TRUE(engine.load_definition(room, static_cast<int>(i))) << engine.load_error();
        EXPECT_GE(engine.section_count(), 1);
        EXPECT_LE(engine.section_count(), 2);
        EXPECT_EQ(engine.section, 0);
        EXPECT_EQ(engine.form, FORM_SQUARE);
        EXPECT_TRUE(engine._body_fits(0, engine.anchor, FORM_SQUARE, 0));
        // The move count is compared for equality with the target, so a target that is too
        // generous fails just as one that is too tight does.
        SolveResult solution = engine.solve();
        ASSERT_TRUE(solution.solved);
        // The earlier revision's last summit room kept a looser par on the same layout.
        if (rooms.size() == 110 && i == 109) {
            EXPECT_EQ(room.target, 18);
            // The layout solves in 14 moves, the target of the current row, although this row
            // lists 18. Comparing with its own target would fail here.
            EXPECT_EQ(solution.moves, current()[109].target);
        } else {
            EXPECT_EQ(solution.moves, room.target);
        }
    }
}

TEST(AdventureRoomTables, EveryCurrentRoomLoadsAndSolvesInItsTarget) {
    ASSERT_EQ(current().size(), 200u);
    expect_loads_and_solves(current(), "current");
}

TEST(AdventureRoomTables, EveryEarlierRoomLoadsAndSolvesInItsTarget) {
    // The size is asserted first because expect_loads_and_solves recognises this table by its 110
    // rows. With a row more or less, the exception for row 109 would no longer apply.
    ASSERT_EQ(legacy().size(), 110u);
    expect_loads_and_solves(legacy(), "earlier");
}

// Every state a player can reach alive can still finish the room, and the route forgives a
// slip now and then without leaving every swipe right.
void expect_fair_rooms(const std::vector<RoomDefinition>& rooms) {
    // Holds every room to the same limits on dead states, number of reachable states and
    // forgiveness of the route, each computed by the engine from the loaded room.
    VellomarPuzzle engine;
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        SCOPED_TRACE("room " + std::to_string(i));
        ASSERT_TRUE(engine.load_definition(rooms[i], static_cast<int>(i)));
        ReachabilityReport report = engine.reachability_report();
        EXPECT_EQ(report.dead, 0);
        // The lower limit grows with the room: 10 reachable states for one section, 20 for two.
        EXPECT_GE(report.reachable, 10 * engine.section_count());
        double ease = engine.route_forgiveness();
        EXPECT_GE(ease, 1.0);
        // The upper limit of 2.2 is waived for rooms with a target of one or two swipes, while the
        // lower limit of 1.0 above applies to them as well.
        EXPECT_TRUE(rooms[i].target <= 2 || ease <= 2.2) << ease;
    }
}

TEST(AdventureRoomTables, RoomsHaveNoDeadStatesAndAFairRoute) {
    expect_fair_rooms(current());
    expect_fair_rooms(legacy());
}

// The forced forms a row lists are the ones without which the room has no solution, they are
// taught by then, and a form two steps from square comes with the one between.
void expect_required_forms_hold(const std::vector<RoomDefinition>& rooms) {
    // Derives the forced forms from the solver and compares them with what the row lists, so a
    // change of layout that opens a way around a form shows up here even when the target stays the
    // same.
    VellomarPuzzle engine;
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        SCOPED_TRACE("room " + std::to_string(i));
        const RoomDefinition& room = rooms[i];
        ASSERT_TRUE(engine.load_definition(room, static_cast<int>(i)));
        std::vector<int> forced;
        // Each form is banned on its own and the room solved again; if that fails, the form is
        // forced. The order of this list matters, because the vectors are compared element by
        // element: the forms stand for -2, -1, 1 and 2, and required_forms must be stored in that
        // rising order.
        for (int form : {FORM_TALLER, FORM_TALL, FORM_FLAT, FORM_FLATTER}) {
            if (!engine.solve({form}).solved) forced.push_back(form);
        }
        EXPECT_EQ(room.required_forms, forced);
        for (int form : room.required_forms) {
            EXPECT_NE(form, FORM_SQUARE);
            // A required form must also be allowed in the room, as otherwise the row would demand
            // a form it does not permit.
            EXPECT_NE(std::find(room.allowed_forms.begin(), room.allowed_forms.end(), form),
                      room.allowed_forms.end());
        }
        auto has = [&](int f) {
            return std::count(room.required_forms.begin(), room.required_forms.end(), f) > 0;
        };
        // Written as an implication: a room that does not need the taller form passes at once, and
        // one that does must need the tall form too. The set {-2, -1} passes, {-2} alone would
        // not. The next line says the same for the flat side.
        EXPECT_TRUE(!has(FORM_TALLER) || has(FORM_TALL));
        EXPECT_TRUE(!has(FORM_FLATTER) || has(FORM_FLAT));
    }
}

TEST(AdventureRoomTables, RequiredFormsAreTheForcedOnes) {
    expect_required_forms_hold(current());
    expect_required_forms_hold(legacy());
}

TEST(AdventureRoomTables, RequiredFormSetsFollowThePlan) {
    // Rooms are grouped by their exact list of required forms. The expected counts add up to 200,
    // one for each room of the current table.
    std::map<std::vector<int>, int> sets;
    for (const RoomDefinition& room : current()) ++sets[room.required_forms];
    const std::map<std::vector<int>, int> expected = {
        {{}, 56},     {{-1}, 34},       {{1}, 33},       {{-2, -1}, 22},      {{-1, 1}, 22},
        {{1, 2}, 16}, {{-2, -1, 1}, 7}, {{-1, 1, 2}, 7}, {{-2, -1, 1, 2}, 3},
    };
    for (const auto& [set, count] : expected) {
        // Looking up a set that no room has inserts it with count 0, which then fails against the
        // expected count.
        EXPECT_EQ(sets[set], count) << "rooms needing " << set.size() << " forms";
    }
    // Catches the opposite case, a combination of forms in the table that the plan does not list.
    EXPECT_EQ(sets.size(), expected.size());
    EXPECT_EQ(current()[0].required_forms, std::vector<int>{});
}

// ---------------------------------------------------------------------------------------------
// The current table's invariants.

TEST(AdventureRoomTables, SectionsAreTwelveByEightWithTheirSymbols) {
    // Tallies the rooms by number of sections while checking each map's size and symbols. The
    // totals must agree with each other: 99 single rooms and 101 double ones make 200 rooms and 99
    // + 202 = 301 sections.
    int one = 0, two = 0, sections = 0;
    for (std::size_t i = 0; i < current().size(); ++i) {
        SCOPED_TRACE("room " + std::to_string(i));
        const RoomDefinition& room = current()[i];
        EXPECT_TRUE(room.map.empty()) << "no row uses the one-section shorthand";
        ASSERT_GE(room.sections.size(), 1u);
        ASSERT_LE(room.sections.size(), 2u);
        (room.sections.size() == 1 ? one : two) += 1;
        for (const SectionDefinition& s : room.sections) {
            ++sections;
            // Asserted, not just expected, because the loops below index the map by ROWS and COLS
            // and would read outside a smaller one. The row length is asserted for the same reason
            // before its cells are read.
            ASSERT_EQ(s.map.size(), static_cast<std::size_t>(ROWS));
            int open = 0, inner_walls = 0;
            for (int y = 0; y < ROWS; ++y) {
                ASSERT_EQ(s.map[static_cast<std::size_t>(y)].size(),
                          static_cast<std::size_t>(COLS));
                for (int x = 0; x < COLS; ++x) {
                    char c = at(s, {x, y});
                    EXPECT_TRUE(c == '#' || c == '.' || c == 'S' || is_spike(c)) << c;
                    // Everything that is not wall counts as open, so the start, spikes and gate
                    // cells on the ring are included.
                    if (c != '#') ++open;
                    if (c == '#' && !on_ring({x, y})) ++inner_walls;
                }
            }
            // The limits on open cells and inner walls belong together. With the most inner walls
            // allowed, 14 of the 60 inner cells, and one gate cell on the ring, 60 - 14 + 1 = 47
            // cells are open. More than 60 open cells means that several ring cells are open.
            EXPECT_GE(open, 47);
            EXPECT_LE(open, 68);
            EXPECT_LE(inner_walls, 14);
            EXPECT_FALSE(s.gates.empty());
        }
    }
    EXPECT_EQ(one, 99);
    EXPECT_EQ(two, 101);
    EXPECT_EQ(sections, 301);
}

// The ring is wall but at gate spans and at the arrival edge of a one-way passage; the one open
// corner lies in room 9's second section, within its exit. Both revisions keep this.
void expect_ring_walls(const std::vector<RoomDefinition>& rooms) {
    // Works in two passes for each section: first it gathers the ring cells that may be open, then
    // it walks the ring and reports any open cell outside that set. The corner count runs over the
    // whole table.
    int open_corners = 0;
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        SCOPED_TRACE("room " + std::to_string(i));
        const RoomDefinition& room = rooms[i];
        for (std::size_t k = 0; k < room.sections.size(); ++k) {
            const SectionDefinition& s = room.sections[k];
            // Filled from the gate spans and, for a one-way passage, from the arrival edge. Cells
            // are kept as pairs because a set needs ordered elements.
            std::set<std::pair<int, int>> openings;
            for (const GateDefinition& g : s.gates) {
                for (IntVec c : span_cells(g)) {
                    // Gate cells must be plain floor, so a spike or the start symbol within a span
                    // fails here.
                    EXPECT_EQ(at(s, c), '.');
                    openings.insert({c.x, c.y});
                }
            }
            // The arrival edge of a one-way passage is open where the body comes in.
            bool one_way = room.sections.size() == 2 && k == 1 && s.gates.size() == 1;
            // A second section with a single gate has no gate back, so nothing in its own gate
            // list accounts for the opening the body comes in by. It has to be worked out from the
            // first section's gate.
            if (one_way) {
                const GateDefinition& in = room.sections[0].gates[0];
                // A body that leaves through one edge arrives at the opposite one, at the same
                // position along it. A gate RIGHT with span {3, 5} gives the arrival cells {0, 3}
                // and {0, 4}. The target of 0 has no effect, since span_cells reads the direction
                // and the span.
                GateDefinition arrival{-in.dir, in.span, 0};
                for (IntVec c : span_cells(arrival)) {
                    EXPECT_EQ(at(s, c), '.');
                    openings.insert({c.x, c.y});
                }
            }
            for (int y = 0; y < ROWS; ++y) {
                for (int x = 0; x < COLS; ++x) {
                    IntVec c{x, y};
                    // Inner cells and ring walls need no check, so from here on the cell is an
                    // open one on the ring.
                    if (!on_ring(c) || at(s, c) == '#') continue;
                    EXPECT_TRUE(openings.count({x, y})) << "open ring cell " << x << "," << y;
                    if (is_corner(c)) {
                        ++open_corners;
                        EXPECT_EQ(i, 9u);
                        EXPECT_EQ(k, 1u);
                        const GateDefinition* exit = exit_gate(s);
                        // Must stop here on a section without an exit, because the next line
                        // dereferences the pointer.
                        ASSERT_NE(exit, nullptr);
                        auto cells = span_cells(*exit);
                        EXPECT_NE(std::find(cells.begin(), cells.end(), c), cells.end());
                    }
                }
            }
        }
    }
    // Required separately for each table that is passed in: the checks inside the loop would also
    // pass if the corner were closed, and this count would not.
    EXPECT_EQ(open_corners, 1);
}

TEST(AdventureRoomTables, RingIsWallExceptAtOpenings) {
    expect_ring_walls(current());
    expect_ring_walls(legacy());
}

// One start, in section 0 off the ring; one exit, in the last section; section 0 of a
// two-section room leads only into section 1.
void expect_starts_and_exits(const std::vector<RoomDefinition>& rooms) {
    // Counts starts and exits over the whole room, not per section, so a second start fails
    // whichever section it is in.
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        SCOPED_TRACE("room " + std::to_string(i));
        const RoomDefinition& room = rooms[i];
        int starts = 0, exits = 0;
        for (std::size_t k = 0; k < room.sections.size(); ++k) {
            for (int y = 0; y < ROWS; ++y) {
                for (int x = 0; x < COLS; ++x) {
                    if (at(room.sections[k], {x, y}) != 'S') continue;
                    ++starts;
                    EXPECT_EQ(k, 0u);
                    EXPECT_FALSE(on_ring({x, y}));
                }
            }
            for (const GateDefinition& g : room.sections[k].gates) {
                if (g.to != -1) continue;
                ++exits;
                // The last index is 0 in a one-section room and 1 in a two-section one, so this
                // one check covers both.
                EXPECT_EQ(k, room.sections.size() - 1);
            }
        }
        EXPECT_EQ(starts, 1);
        EXPECT_EQ(exits, 1);
        if (room.sections.size() == 2) {
            // The gate count is asserted before the first gate is read, and it also rules out an
            // exit or a second passage in section 0.
            ASSERT_EQ(room.sections[0].gates.size(), 1u);
            EXPECT_EQ(room.sections[0].gates[0].to, 1);
        }
    }
}

TEST(AdventureRoomTables, OneStartAndOneExitPerRoom) {
    expect_starts_and_exits(current());
    expect_starts_and_exits(legacy());
}

TEST(AdventureRoomTables, StartsExitsAndPassages) {
    // Besides the start and exit rules, this test tallies the passages between sections by
    // direction and by whether they can be taken back.
    std::map<std::string, int> inner_dirs;
    int back_gates = 0;
    std::vector<int> one_way;
    for (std::size_t i = 0; i < current().size(); ++i) {
        SCOPED_TRACE("room " + std::to_string(i));
        const RoomDefinition& room = current()[i];
        int starts = 0;
        for (std::size_t k = 0; k < room.sections.size(); ++k) {
            for (int y = 0; y < ROWS; ++y) {
                for (int x = 0; x < COLS; ++x) {
                    if (at(room.sections[k], {x, y}) != 'S') continue;
                    ++starts;
                    EXPECT_EQ(k, 0u);
                    EXPECT_FALSE(on_ring({x, y}));
                }
            }
        }
        EXPECT_EQ(starts, 1);
        int exits = 0;
        for (std::size_t k = 0; k < room.sections.size(); ++k) {
            for (const GateDefinition& g : room.sections[k].gates) {
                if (g.to != -1) continue;
                ++exits;
                EXPECT_EQ(k, room.sections.size() - 1);
            }
        }
        EXPECT_EQ(exits, 1);
        if (room.sections.size() != 2) continue;
        const SectionDefinition& first = room.sections[0];
        const SectionDefinition& second = room.sections[1];
        ASSERT_EQ(first.gates.size(), 1u);
        const GateDefinition& in = first.gates[0];
        EXPECT_EQ(in.to, 1);
        IntVec d = in.dir;
        // Turns the direction of the passage out of section 0 into a readable key. Anything that
        // is not up, right or down is counted as left.
        ++inner_dirs[d == UP ? "up" : d == RIGHT ? "right" : d == DOWN ? "down" : "left"];
        int backs = 0;
        for (const GateDefinition& g : second.gates) {
            if (g.to != 0) continue;
            ++backs;
            // A gate back must lie on the opposite edge with the same span, so that both gates
            // describe one opening seen from its two sides.
            EXPECT_EQ(g.dir, -in.dir);
            EXPECT_EQ(g.span, in.span);
        }
        EXPECT_LE(backs, 1);
        back_gates += backs;
        // No gate leads to section 0, so the room's passage is one-way. Rooms are visited in
        // rising order, and the list compared below relies on that.
        if (backs == 0) one_way.push_back(static_cast<int>(i));
    }
    // The totals cross-check each other: 96 passages with a gate back and 5 without make 101, the
    // number of two-section rooms, and so do the directions, 27 + 25 + 25 + 24.
    EXPECT_EQ(back_gates, 96);
    // The extra parentheses keep the commas inside the braces from being read as separators
    // between the macro's arguments.
    EXPECT_EQ(one_way, (std::vector<int>{9, 11, 46, 47, 78}));
    EXPECT_EQ(inner_dirs["right"], 27);
    EXPECT_EQ(inner_dirs["up"], 25);
    EXPECT_EQ(inner_dirs["down"], 25);
    EXPECT_EQ(inner_dirs["left"], 24);
}

TEST(AdventureRoomTables, OneWayRoomsCannotBeLeftBackward) {
    // The list holds the one-way rooms found by StartsExitsAndPassages and has to change together
    // with it. There the gate tables are checked; here the engine's own moves are.
    VellomarPuzzle engine;
    for (int index : {9, 11, 46, 47, 78}) {
        SCOPED_TRACE("room " + std::to_string(index));
        ASSERT_TRUE(engine.load_definition(current()[static_cast<std::size_t>(index)], index));
        int in_second = 0;
        for (const State& s : reachable_states(engine)) {
            auto [section, x, y, form, mask] = s;
            // States in section 0 are skipped, since the question is what happens once the body
            // has gone through.
            if (section != 1) continue;
            ++in_second;
            for (IntVec d : DIRECTIONS) {
                SwipeResult r = engine._transition(section, {x, y}, form, d, mask);
                EXPECT_FALSE(r.changed && r.section == 0) << "a swipe leads back to section 0";
                // The crossings are checked as well as the section where the swipe ends, because a
                // swipe that entered section 0 and came to rest elsewhere would not show in
                // r.section.
                for (const GateCrossing& c : r.crossings) EXPECT_NE(c.to, 0);
            }
        }
        // Without this, a room whose second section could not be reached would pass with nothing
        // checked.
        EXPECT_GT(in_second, 0) << "the second section is reachable";
    }
}

TEST(AdventureRoomTables, GateWidths) {
    std::map<int, int> widths;
    for (const RoomDefinition& room : current()) {
        for (const SectionDefinition& s : room.sections) {
            for (const GateDefinition& g : s.gates) ++widths[width_of(g)];
        }
    }
    // The counts add up to 397 gates: 200 exits, 101 passages out of a first section and 96 gates
    // back. Adding or removing a gate therefore changes StartsExitsAndPassages or the exit count
    // too, while widening one changes just this map.
    EXPECT_EQ(widths, (std::map<int, int>{{1, 258}, {2, 125}, {3, 2}, {6, 11}, {10, 1}}));
}

TEST(AdventureRoomTables, SpikeCellsStandWhereListed) {
    // Maps a room to the section that holds its spike and the symbol expected there. A new spike
    // needs an entry here, a higher total below and a change to the spike count of its world in
    // MAKE_UP.
    const std::map<int, std::tuple<int, char>> listed = {
        {8, {0, '<'}},   {10, {0, '^'}},  {129, {0, '>'}}, {159, {0, '>'}},
        {182, {0, '>'}}, {189, {0, '>'}}, {193, {1, 'v'}},
    };
    int total = 0;
    for (std::size_t i = 0; i < current().size(); ++i) {
        const RoomDefinition& room = current()[i];
        for (std::size_t k = 0; k < room.sections.size(); ++k) {
            for (int y = 0; y < ROWS; ++y) {
                for (int x = 0; x < COLS; ++x) {
                    char c = at(room.sections[k], {x, y});
                    if (!is_spike(c)) continue;
                    ++total;
                    auto it = listed.find(static_cast<int>(i));
                    // Stops before the entry is read, since a spike in an unlisted room leaves the
                    // iterator at the end of the map.
                    ASSERT_NE(it, listed.end()) << "spike in room " << i;
                    EXPECT_EQ(static_cast<int>(k), std::get<0>(it->second));
                    EXPECT_EQ(c, std::get<1>(it->second));
                }
            }
        }
    }
    EXPECT_EQ(total, 7);
    // These rooms carry the hazard cue without having a spike. The earlier revision does have one
    // in each of them, as CountsOfTheRevision lists.
    for (int index : {87, 92, 100, 108}) {
        EXPECT_EQ(current()[static_cast<std::size_t>(index)].cue, "hazard");
        EXPECT_EQ(spike_count(current()[static_cast<std::size_t>(index)]), 0);
    }
}

TEST(AdventureRoomTables, SpikesThreatenTheirRooms) {
    VellomarPuzzle engine;
    // The same rooms as in the table of spikes. Finding the symbol in the map does not show that a
    // body can ever run into it, so the engine is asked whether some swipe from a reachable state
    // is lethal.
    for (int index : {8, 10, 129, 159, 182, 189, 193}) {
        ASSERT_TRUE(engine.load_definition(current()[static_cast<std::size_t>(index)], index));
        EXPECT_TRUE(engine.has_reachable_lethal_swipe()) << index;
    }
}

TEST(AdventureRoomTables, StickySwitchesAndDoors) {
    int sticky_rooms = 0, switch_rooms = 0, ring_sticky = 0, inner_sticky = 0;
    int inside = 0, across_exit = 0, across_inner = 0;
    // Counts rooms by the exact set of groups they use, the empty set standing for rooms with
    // neither switches nor doors.
    std::map<std::set<int>, int> usage;
    for (std::size_t i = 0; i < current().size(); ++i) {
        SCOPED_TRACE("room " + std::to_string(i));
        const RoomDefinition& room = current()[i];
        if (sticky_count(room) > 0) ++sticky_rooms;
        std::set<int> groups = groups_of(room);
        ++usage[groups];
        if (!groups.empty()) ++switch_rooms;
        for (int group : groups) {
            EXPECT_GE(group, 0);
            EXPECT_LE(group, 2);
            int switches = 0, doors = 0;
            // Gathers the sections in which the group's switch and doors stand. One entry at the
            // end means that a switch acts within its own section, so a player sees both sides of
            // it together.
            std::set<std::size_t> sections;
            for (std::size_t k = 0; k < room.sections.size(); ++k) {
                for (const SwitchPlacement& p : room.sections[k].switches) {
                    // The comma joins the two steps into one statement, so both depend on the
                    // condition. Splitting them without braces would record the section for every
                    // switch, whatever its group.
                    if (p.id == group) ++switches, sections.insert(k);
                }
                for (const DoorPlacement& p : room.sections[k].doors) {
                    if (p.id == group) ++doors, sections.insert(k);
                }
            }
            // A group has exactly one switch but may have several doors, and a door without a
            // switch fails here with a count of 0.
            EXPECT_EQ(switches, 1) << "group " << group;
            EXPECT_GE(doors, 1) << "group " << group;
            EXPECT_EQ(sections.size(), 1u) << "group " << group << " spans sections";
        }
        for (const SectionDefinition& s : room.sections) {
            for (IntVec c : s.sticky_cells) {
                // Sticky cells are walls in the map and are marked just by this list, so the map
                // alone does not show them. They may lie on the ring or inside, and the two kinds
                // are counted apart.
                EXPECT_EQ(at(s, c), '#');
                (on_ring(c) ? ring_sticky : inner_sticky) += 1;
            }
            EXPECT_LE(s.switches.size(), 2u);
            EXPECT_LE(s.doors.size(), 12u);
            // Shared by the switches and doors of one section, so no two of them can stand on the
            // same cell, whichever kinds they are.
            std::set<std::pair<int, int>> taken;
            for (const SwitchPlacement& p : s.switches) {
                // The cell must be plain floor, which keeps switches and doors off walls, spikes
                // and the start.
                EXPECT_EQ(at(s, p.cell), '.');
                EXPECT_TRUE(taken.insert({p.cell.x, p.cell.y}).second);
            }
            for (const DoorPlacement& p : s.doors) {
                EXPECT_EQ(at(s, p.cell), '.');
                EXPECT_TRUE(taken.insert({p.cell.x, p.cell.y}).second);
                // Sorts each door by where it stands: in the exit's span, in the span of a passage
                // to the other section, or in neither. The flags are set per gate and counted once
                // per door, after all gates were looked at.
                bool on_exit = false, on_inner = false;
                for (const GateDefinition& g : s.gates) {
                    auto cells = span_cells(g);
                    if (std::find(cells.begin(), cells.end(), p.cell) == cells.end()) continue;
                    (g.to == -1 ? on_exit : on_inner) = true;
                }
                across_exit += on_exit;
                across_inner += on_inner;
                inside += !on_exit && !on_inner;
            }
        }
    }
    EXPECT_EQ(sticky_rooms, 102);
    EXPECT_GT(ring_sticky, 0);
    EXPECT_GT(inner_sticky, 0);
    // Agrees with the usage counts below: 84 of the 200 rooms have no group, and 35 + 52 + 8 + 1 +
    // 20 = 116 have at least one.
    EXPECT_EQ(switch_rooms, 116);
    // The three places add up to 147 + 131 + 90 = 368 doors, which is also the sum of the door
    // column in MAKE_UP.
    EXPECT_EQ(inside, 147);
    EXPECT_EQ(across_exit, 131);
    EXPECT_EQ(across_inner, 90);
    EXPECT_EQ(usage[{}], 84);
    EXPECT_EQ((usage[{0}]), 35);
    EXPECT_EQ((usage[{0, 1}]), 52);
    EXPECT_EQ((usage[{0, 2}]), 8);
    EXPECT_EQ((usage[{1}]), 1);
    EXPECT_EQ((usage[{0, 1, 2}]), 20);
}

TEST(AdventureRoomTables, ElementsFirstOccurInTeachingOrder) {
    // Returns the index of the first room that satisfies the predicate, or -1 if none does, which
    // matches no expected value. It takes any callable, because each lambda passed to it has a
    // type of its own.
    auto first = [](auto predicate) {
        for (std::size_t i = 0; i < current().size(); ++i) {
            if (predicate(current()[i])) return static_cast<int>(i);
        }
        return -1;
    };
    // The expected rooms rise from line to line, so each element comes in after the one before it:
    // spikes in room 8, a second section in 9, sticky walls in 12, and so on to three groups in
    // 112. Moving a room can break this even if the room itself is unchanged.
    EXPECT_EQ(first([](const RoomDefinition& r) { return spike_count(r) > 0; }), 8);
    EXPECT_EQ(first([](const RoomDefinition& r) { return r.sections.size() == 2; }), 9);
    EXPECT_EQ(first([](const RoomDefinition& r) { return sticky_count(r) > 0; }), 12);
    EXPECT_EQ(first([](const RoomDefinition& r) { return !groups_of(r).empty(); }), 24);
    EXPECT_EQ(first([](const RoomDefinition& r) { return groups_of(r).size() >= 2; }), 28);
    EXPECT_EQ(first([](const RoomDefinition& r) { return groups_of(r).count(2) > 0; }), 59);
    EXPECT_EQ(first([](const RoomDefinition& r) { return groups_of(r).size() == 3; }), 112);
}

// One world's totals, used both for the plan and for what the test counts. The rows below and the
// tally in MakeUpByWorld are filled by position, so a field added or moved here must be added or
// moved there as well.
struct WorldMakeUp {
    int two_section;
    // Counts all gates of second sections, the exit included: a passage with a gate back adds 2
    // and a one-way passage adds 1. The seventh world has two such rooms, one of them one-way,
    // which gives 3.
    int inner_gates;
    int one_way;
    std::set<int> widths;
    int sticky_rooms;
    int sticky_cells;
    int switch_rooms;
    int switches;
    int doors;
    // The union of the groups used anywhere in the world, not the groups of a single room. A world
    // can show {0, 1, 2} while no one room in it has all three.
    std::set<int> groups;
    int spikes;
    int target_min;
    int target_max;
};

// The make-up of the rooms world by world, as the campaign was planned.
const WorldMakeUp MAKE_UP[15] = {
    {2, 2, 2, {1, 2, 6}, 0, 0, 0, 0, 0, {}, 2, 1, 10},
    {1, 2, 0, {1, 2}, 12, 130, 0, 0, 0, {}, 0, 2, 8},
    {1, 2, 0, {1, 6}, 3, 67, 12, 17, 102, {0, 1}, 0, 1, 9},
    {2, 2, 2, {1, 2}, 12, 134, 12, 18, 34, {0, 1}, 0, 7, 15},
    {1, 2, 0, {1, 2}, 5, 65, 5, 6, 7, {0, 2}, 0, 9, 12},
    {2, 4, 0, {1, 2}, 7, 78, 6, 8, 11, {0, 2}, 0, 8, 13},
    {2, 3, 1, {1, 2, 10}, 3, 67, 8, 10, 15, {0, 1, 2}, 0, 9, 15},
    {5, 10, 0, {1, 2, 3}, 6, 65, 5, 7, 11, {0, 1}, 0, 10, 15},
    {4, 8, 0, {1, 2}, 7, 101, 7, 11, 14, {0, 1, 2}, 0, 10, 15},
    {12, 24, 0, {1, 2}, 6, 145, 7, 16, 20, {0, 1, 2}, 0, 11, 16},
    {13, 26, 0, {1, 2}, 6, 131, 8, 18, 23, {0, 1, 2}, 1, 13, 18},
    {14, 28, 0, {1, 2}, 7, 164, 10, 21, 29, {0, 1, 2}, 0, 12, 20},
    {14, 28, 0, {1, 2}, 9, 209, 10, 22, 31, {0, 1, 2}, 1, 12, 21},
    {14, 28, 0, {1, 2}, 10, 208, 11, 25, 32, {0, 1, 2}, 1, 15, 23},
    {14, 28, 0, {1, 2}, 9, 190, 15, 37, 39, {0, 1, 2}, 2, 15, 26},
};

TEST(AdventureRoomTables, MakeUpByWorld) {
    // Worlds and plan rows are paired by index, so MAKE_UP needs a row for each world, in the same
    // order.
    for (std::size_t w = 0; w < AdventureCampaign::WORLDS.size(); ++w) {
        SCOPED_TRACE("world " + std::to_string(w));
        const WorldRow& world = AdventureCampaign::WORLDS[w];
        const WorldMakeUp& expected = MAKE_UP[w];
        // The lowest target starts at 99 and the highest at 0, so the first room replaces both.
        // That works because the targets checked below stay at or under 26.
        WorldMakeUp seen{0, 0, 0, {}, 0, 0, 0, 0, 0, {}, 0, 99, 0};
        // A world covers the rooms from start up to, but not including, start + count.
        for (int i = world.start; i < world.start + world.count; ++i) {
            const RoomDefinition& room = current()[static_cast<std::size_t>(i)];
            if (room.sections.size() == 2) {
                ++seen.two_section;
                seen.inner_gates += static_cast<int>(room.sections[1].gates.size());
                if (room.sections[1].gates.size() == 1) ++seen.one_way;
            }
            for (const SectionDefinition& s : room.sections) {
                for (const GateDefinition& g : s.gates) seen.widths.insert(width_of(g));
            }
            int sticky = sticky_count(room);
            // The comparison adds 1 or 0, so this counts rooms, while the next line adds up their
            // cells.
            seen.sticky_rooms += sticky > 0;
            seen.sticky_cells += sticky;
            std::set<int> groups = groups_of(room);
            seen.switch_rooms += !groups.empty();
            seen.switches += switch_count(room);
            seen.doors += door_count(room);
            seen.groups.insert(groups.begin(), groups.end());
            seen.spikes += spike_count(room);
            seen.target_min = std::min(seen.target_min, room.target);
            seen.target_max = std::max(seen.target_max, room.target);
            // The target range depends on the number of sections: 3 to 26 with two, since at least
            // one more room has to be crossed, and 1 to 15 with one.
            EXPECT_GE(room.target, room.sections.size() == 2 ? 3 : 1) << i;
            EXPECT_LE(room.target, room.sections.size() == 2 ? 26 : 15) << i;
        }
        EXPECT_EQ(seen.two_section, expected.two_section);
        EXPECT_EQ(seen.inner_gates, expected.inner_gates);
        EXPECT_EQ(seen.one_way, expected.one_way);
        EXPECT_EQ(seen.widths, expected.widths);
        EXPECT_EQ(seen.sticky_rooms, expected.sticky_rooms);
        EXPECT_EQ(seen.sticky_cells, expected.sticky_cells);
        EXPECT_EQ(seen.switch_rooms, expected.switch_rooms);
        EXPECT_EQ(seen.switches, expected.switches);
        EXPECT_EQ(seen.doors, expected.doors);
        EXPECT_EQ(seen.groups, expected.groups);
        EXPECT_EQ(seen.spikes, expected.spikes);
        EXPECT_EQ(seen.target_min, expected.target_min);
        EXPECT_EQ(seen.target_max, expected.target_max);
    }
}

// ---------------------------------------------------------------------------------------------
// Texts.

int sentence_count(const std::string& text) {
    // Counts an end mark only at the end of the text or before a space. In "Wait... go." the first
    // two dots are followed by another dot and do not count, the third and the last do, which
    // gives 2. Text without an end mark gives 0.
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool stop = text[i] == '.' || text[i] == '!' || text[i] == '?';
        if (stop && (i + 1 == text.size() || text[i + 1] == ' ')) ++count;
    }
    return count;
}

// Counts the starts of runs of non-space characters, so several spaces in a row make no extra
// words. Punctuation belongs to the run it touches, and a dash standing alone would count as a
// word.
int word_count(const std::string& text) {
    int words = 0;
    bool in_word = false;
    for (char c : text) {
        bool letter = c != ' ';
        if (letter && !in_word) ++words;
        in_word = letter;
    }
    return words;
}

TEST(AdventureRoomTables, LessonsKeepTheirForm) {
    std::set<std::string> distinct;
    int two_sentences = 0, naming_the_hero = 0;
    // Maps a theme to the set of lessons used for it. A set with one text means that all rooms of
    // the theme share it.
    std::map<std::string, std::set<std::string>> stock;
    for (std::size_t i = 0; i < current().size(); ++i) {
        SCOPED_TRACE("room " + std::to_string(i));
        const RoomDefinition& room = current()[i];
        const std::string& lesson = room.lesson;
        EXPECT_GE(lesson.size(), 33u);
        EXPECT_LE(lesson.size(), 82u);
        EXPECT_GE(word_count(lesson), 6);
        EXPECT_LE(word_count(lesson), 15);
        EXPECT_EQ(lesson.back(), '.');
        int sentences = sentence_count(lesson);
        EXPECT_TRUE(sentences == 1 || sentences == 2);
        two_sentences += sentences == 2;
        naming_the_hero += lesson.find("Glomby") != std::string::npos;
        distinct.insert(lesson);
        // Room 192 is left out because its lesson is its own, as the check further down confirms.
        if (i >= 110 && i != 192) {
            std::string theme = room.cue;
            // Switch rooms are split by whether they also have sticky walls, as each kind has a
            // stock text. Other themes keep the cue as their key.
            if (theme == "switch") theme += sticky_count(room) > 0 ? "+sticky" : "";
            stock[theme].insert(lesson);
        }
    }
    EXPECT_EQ(two_sentences, 24);
    EXPECT_EQ(naming_the_hero, 6);
    // This is the highest number possible: 110 lessons before room 110, the one of room 192 and 5
    // stock texts. Reaching it means that no two of the first 110 rooms share a lesson and that
    // none of them uses a stock text.
    EXPECT_EQ(distinct.size(), 116u);
    // From room 110 on, one stock text per theme, two for switch rooms.
    EXPECT_EQ(stock.size(), 5u);
    for (const auto& [theme, texts] : stock) EXPECT_EQ(texts.size(), 1u) << theme;
    std::set<std::string> stock_texts;
    // Each set holds at least one text, because a theme's entry is created by the insertion of a
    // lesson.
    for (const auto& entry : stock) stock_texts.insert(*entry.second.begin());
    // Shows that the themes have different texts. The check above would still pass if two themes
    // used the same one.
    EXPECT_EQ(stock_texts.size(), 5u);
    EXPECT_EQ(stock_texts.count(current()[192].lesson), 0u);
    int longest_title = 0;
    for (const RoomDefinition& room : current()) {
        longest_title = std::max(longest_title, static_cast<int>(room.title.size()));
    }
    EXPECT_EQ(longest_title, 22);
}

// ---------------------------------------------------------------------------------------------
// The earlier revision.

const std::vector<int> IDENTICAL_ROWS = [] {
    // Built by a lambda that is called at once, so that the finished vector can be const. It holds
    // 23 + 12 + 4 = 39 rows; row 23 is left out on purpose, as its target differs between the
    // revisions.
    std::vector<int> rows;
    for (int i = 0; i <= 22; ++i) rows.push_back(i);
    for (int i = 24; i <= 35; ++i) rows.push_back(i);
    for (int i : {91, 93, 95, 99}) rows.push_back(i);
    return rows;
}();
// Rows that differ from the current ones just in the order of allowed_forms. Together with the 39
// identical rows, row 109 and the 56 rows with other sections they make up the 110.
const std::vector<int> ORDER_ONLY_ROWS = {39, 40, 41, 42, 43, 44, 45, 46, 47, 52, 58, 64, 70, 78};

// Compares two rooms' layouts piece by piece. Order counts: the same doors listed in another
// sequence make the rooms differ. Sizes are compared before each loop, so an index into one list
// is also valid in the other.
bool same_sections(const RoomDefinition& a, const RoomDefinition& b) {
    if (a.sections.size() != b.sections.size()) return false;
    for (std::size_t k = 0; k < a.sections.size(); ++k) {
        const SectionDefinition& x = a.sections[k];
        const SectionDefinition& y = b.sections[k];
        if (x.map != y.map || x.sticky_cells != y.sticky_cells) return false;
        if (x.gates.size() != y.gates.size() || x.switches.size() != y.switches.size() ||
            x.doors.size() != y.doors.size()) {
            return false;
        }
        for (std::size_t g = 0; g < x.gates.size(); ++g) {
            if (x.gates[g].dir != y.gates[g].dir || x.gates[g].span != y.gates[g].span ||
                x.gates[g].to != y.gates[g].to) {
                return false;
            }
        }
        for (std::size_t n = 0; n < x.switches.size(); ++n) {
            if (x.switches[n].cell != y.switches[n].cell || x.switches[n].id != y.switches[n].id) {
                return false;
            }
        }
        for (std::size_t n = 0; n < x.doors.size(); ++n) {
            if (x.doors[n].cell != y.doors[n].cell || x.doors[n].id != y.doors[n].id) return false;
        }
    }
    return true;
}

// Compares the layout and then the remaining keys, including the order of allowed_forms. A key
// added to the rows has to be added here too, or a difference in it would go unnoticed by the
// tests below.
bool same_keys(const RoomDefinition& a, const RoomDefinition& b) {
    return same_sections(a, b) && a.id == b.id && a.title == b.title && a.lesson == b.lesson &&
           a.cue == b.cue && a.target == b.target && a.introduced_forms == b.introduced_forms &&
           a.allowed_forms == b.allowed_forms && a.required_forms == b.required_forms &&
           a.teaches_refusal == b.teaches_refusal;
}

TEST(EarlierRoomLayouts, RowsAgainstTheCurrentRevision) {
    ASSERT_EQ(legacy().size(), 110u);
    // Each row falls into one of four cases: identical, different in form order, row 109, or a
    // different layout. The counts at the end pin down how many rows there are of each outcome.
    int higher = 0, lower = 0, equal = 0, other_lesson = 0, other_sections = 0, other_forms = 0;
    for (std::size_t i = 0; i < legacy().size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        const RoomDefinition& old_row = legacy()[i];
        const RoomDefinition& row = current()[i];
        EXPECT_EQ(old_row.id, row.id);
        EXPECT_EQ(old_row.title, row.title);
        EXPECT_EQ(old_row.cue, row.cue);
        EXPECT_EQ(old_row.introduced_forms, row.introduced_forms);
        // An equality between two truth values, so row 7 must have the flag and all other rows
        // must lack it.
        EXPECT_EQ(old_row.teaches_refusal, i == 7);
        bool identical = std::count(IDENTICAL_ROWS.begin(), IDENTICAL_ROWS.end(), i) > 0;
        bool order_only = std::count(ORDER_ONLY_ROWS.begin(), ORDER_ONLY_ROWS.end(), i) > 0;
        if (identical) {
            EXPECT_TRUE(same_keys(old_row, row));
        } else if (order_only) {
            // A copy of the earlier row takes over the current order of forms and must then match
            // in everything else, which shows that the order was the one difference.
            RoomDefinition reordered = old_row;
            reordered.allowed_forms = row.allowed_forms;
            EXPECT_TRUE(same_keys(reordered, row));
            // Both lists hold the same five forms, here from the square outward and in the current
            // table in rising order.
            EXPECT_EQ(old_row.allowed_forms, (std::vector<int>{0, -1, 1, -2, 2}));
            EXPECT_EQ(row.allowed_forms, (std::vector<int>{-2, -1, 0, 1, 2}));
        } else if (i == 109) {
            EXPECT_TRUE(same_sections(old_row, row));
            EXPECT_NE(old_row.lesson, row.lesson);
            EXPECT_EQ(old_row.target, 18);
            EXPECT_EQ(row.target, 14);
        } else {
            EXPECT_FALSE(same_sections(old_row, row));
            ++other_sections;
            other_lesson += old_row.lesson != row.lesson;
            other_forms += old_row.required_forms != row.required_forms;
            // Row 57 is the one row with a changed layout that may keep its target. The others
            // must have a different one.
            EXPECT_TRUE(i == 57 || old_row.target != row.target);
        }
        // Runs for every row, whichever case it fell into above, so the three counts add up to
        // 110.
        if (row.target > old_row.target) {
            ++higher;
            EXPECT_LE(row.target - old_row.target, 8);
        } else if (row.target < old_row.target) {
            ++lower;
        } else {
            ++equal;
        }
    }
    EXPECT_EQ(other_sections, 56);
    EXPECT_EQ(other_lesson, 52);
    EXPECT_EQ(other_forms, 45);
    EXPECT_EQ(higher, 53);
    EXPECT_EQ(lower, 3);
    // The equal targets come from the 39 identical rows, the 14 rows with another order and row
    // 57. The three lower ones are rows 77, 89 and 109.
    EXPECT_EQ(equal, 54);
    EXPECT_EQ(legacy()[23].target, 6);
    EXPECT_EQ(current()[23].target, 8);
    EXPECT_EQ(legacy()[77].target, 10);
    EXPECT_EQ(current()[77].target, 9);
    EXPECT_EQ(legacy()[89].target, 12);
    EXPECT_EQ(current()[89].target, 10);
}

TEST(EarlierRoomLayouts, LessonsKeepTheirForm) {
    // The same form as for the current lessons, but with a longest text of 78 characters instead
    // of 82.
    for (std::size_t i = 0; i < legacy().size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        const std::string& lesson = legacy()[i].lesson;
        EXPECT_GE(lesson.size(), 33u);
        EXPECT_LE(lesson.size(), 78u);
        EXPECT_GE(word_count(lesson), 6);
        EXPECT_LE(word_count(lesson), 15);
        EXPECT_EQ(lesson.back(), '.');
        int sentences = sentence_count(lesson);
        EXPECT_TRUE(sentences == 1 || sentences == 2);
    }
}

TEST(EarlierRoomLayouts, CountsOfTheRevision) {
    int one = 0, two = 0, sections = 0, sticky_rooms = 0, sticky_cells = 0;
    int one_group = 0, two_groups = 0, switches = 0, doors = 0, longest_lesson = 0;
    // Starting values outside the range of targets, so the first room sets both.
    int lowest = 99, highest = 0;
    std::vector<int> spike_rows, back_gate_rows, one_way_rows;
    std::set<int> groups_used;
    for (std::size_t i = 0; i < legacy().size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        const RoomDefinition& room = legacy()[i];
        (room.sections.size() == 1 ? one : two) += 1;
        sections += static_cast<int>(room.sections.size());
        int sticky = sticky_count(room);
        sticky_rooms += sticky > 0;
        sticky_cells += sticky;
        std::set<int> groups = groups_of(room);
        // A true comparison adds 1, so these two count rooms by their number of groups. The limit
        // of two groups per room is lower than in the current table, where rooms with three occur.
        one_group += groups.size() == 1;
        two_groups += groups.size() == 2;
        EXPECT_LE(groups.size(), 2u);
        groups_used.insert(groups.begin(), groups.end());
        switches += switch_count(room);
        doors += door_count(room);
        int spikes = spike_count(room);
        EXPECT_LE(spikes, 1);
        if (spikes) spike_rows.push_back(static_cast<int>(i));
        lowest = std::min(lowest, room.target);
        highest = std::max(highest, room.target);
        longest_lesson = std::max(longest_lesson, static_cast<int>(room.lesson.size()));
        if (room.sections.size() == 2) {
            // Uses at(0), which throws if the first section has no gate, so the test fails instead
            // of reading past the list.
            const GateDefinition& in = room.sections[0].gates.at(0);
            // Looks for a gate back to section 0 among the second section's gates. The answer
            // decides which of the two lists the room goes into.
            bool back = std::any_of(room.sections[1].gates.begin(), room.sections[1].gates.end(),
                                    [](const GateDefinition& g) { return g.to == 0; });
            (back ? back_gate_rows : one_way_rows).push_back(static_cast<int>(i));
            // A passage without a gate back arrives through the left or the bottom edge.
            EXPECT_TRUE(back || in.dir == RIGHT || in.dir == UP);
        }
        for (const SectionDefinition& s : room.sections) {
            for (const GateDefinition& g : s.gates) {
                int w = width_of(g);
                // Width 3, which the current table has twice, does not occur in this revision.
                EXPECT_TRUE(w == 1 || w == 2 || w == 6 || w == 10) << w;
                for (IntVec c : span_cells(g)) EXPECT_EQ(at(s, c), '.');
            }
            for (const std::string& row : s.map) {
                for (char c : row) {
                    // The symbol '>' is missing from the list, so a spike of that kind fails here,
                    // although is_spike would accept it.
                    EXPECT_TRUE(c == '#' || c == '.' || c == 'S' || c == '^' || c == 'v' ||
                                c == '<')
                        << c;
                }
            }
            EXPECT_LE(s.switches.size(), 2u);
            EXPECT_LE(s.doors.size(), 12u);
            for (IntVec c : s.sticky_cells) EXPECT_EQ(at(s, c), '#');
            for (const SwitchPlacement& p : s.switches) EXPECT_EQ(at(s, p.cell), '.');
            for (const DoorPlacement& p : s.doors) EXPECT_EQ(at(s, p.cell), '.');
        }
    }
    EXPECT_EQ(one, 95);
    EXPECT_EQ(two, 15);
    // Follows from the two lines before: 95 rooms with one section and 15 with two make 95 + 30 =
    // 125.
    EXPECT_EQ(sections, 125);
    EXPECT_EQ(lowest, 1);
    EXPECT_EQ(highest, 18);
    EXPECT_EQ(sticky_rooms, 55);
    EXPECT_EQ(sticky_cells, 632);
    EXPECT_EQ(one_group, 36);
    EXPECT_EQ(two_groups, 19);
    EXPECT_EQ(switches, 74);
    EXPECT_EQ(doors, 200);
    EXPECT_EQ(groups_used, (std::set<int>{0, 1}));
    EXPECT_EQ(spike_rows, (std::vector<int>{8, 10, 87, 92, 100, 108}));
    // Seven rooms with a gate back and eight without, in the next line, account for all 15
    // two-section rooms.
    EXPECT_EQ(back_gate_rows, (std::vector<int>{23, 35, 83, 89, 95, 102, 109}));
    EXPECT_EQ(one_way_rows, (std::vector<int>{9, 11, 46, 47, 59, 69, 71, 78}));
    EXPECT_EQ(longest_lesson, 78);
    // Rooms that have one section here and two in the current table, so their layouts cannot be
    // compared section by section.
    for (int i : {84, 87, 92, 100, 103}) {
        EXPECT_EQ(legacy()[static_cast<std::size_t>(i)].sections.size(), 1u) << i;
        EXPECT_EQ(current()[static_cast<std::size_t>(i)].sections.size(), 2u) << i;
    }
    // Row 87 meets a spike that the current room lacks.
    EXPECT_EQ(spike_count(legacy()[87]), 1);
    EXPECT_EQ(spike_count(current()[87]), 0);
}

// ---------------------------------------------------------------------------------------------
// The tutorial's lessons along the rooms.

TEST(AdventureRoomTables, FirstRoomIsOneSwipeRight) {
    // Goes through pointers to the two tables, so neither is copied into the list.
    for (const std::vector<RoomDefinition>* rooms : {&current(), &legacy()}) {
        VellomarPuzzle engine;
        ASSERT_TRUE(engine.load_definition(rooms->at(0), 0));
        SolveResult solution = engine.solve();
        EXPECT_EQ(solution.path, std::vector<IntVec>{RIGHT});
        // The solver's path is also played on the engine. The room must report completion at that
        // very swipe, not just have a solution of length one.
        EXPECT_TRUE(engine.swipe(RIGHT).complete);
    }
}

// A player who follows the tutorial plays, in every room, the first move of the shortest
// solution from where they stand. Along that route no room may teach a lesson before the room
// that introduces it (it would never be offered there), and the introducing room must show it
// by a move, which is what makes the tutorial offer it as a step.
void expect_lessons_in_their_rooms(const std::vector<RoomDefinition>& rooms, const char* table) {
    // Plays each of the rooms 0 to 28 along its solution and compares the lessons met on the way
    // with the room that introduces them. A lesson introduced after room 28 is checked for not
    // coming early, but not for being shown.
    VellomarPuzzle engine;
    for (int k = 0; k <= 28; ++k) {
        SCOPED_TRACE(std::string(table) + " room " + std::to_string(k));
        const RoomDefinition& room = rooms[static_cast<std::size_t>(k)];
        ASSERT_TRUE(engine.load_definition(room, k));
        // Plays the room to its end on the engine, which is why complete can be read from it
        // afterwards. The number of moves must equal the target, so following the tutorial costs
        // no extra swipe.
        std::vector<FollowedMove> moves = follow_solution(engine, k);
        EXPECT_EQ(static_cast<int>(moves.size()), room.target);
        EXPECT_TRUE(engine.complete);
        LessonSet learned = lessons_learned(moves);
        // Two sets with different uses: learned is what the whole route teaches and must not run
        // ahead, while shown joins the lessons that single moves demonstrate and must include the
        // ones introduced here.
        LessonSet shown = 0;
        for (const FollowedMove& move : moves) shown |= move.demonstrated;
        for (const LessonIntroduction& row : LESSON_INTRODUCTIONS) {
            // Lessons from earlier rooms meet neither condition and are free to turn up again or
            // not.
            if (row.room > k) {
                EXPECT_FALSE(has_lesson(learned, row.lesson)) << row.id << " taught early";
            } else if (row.room == k) {
                EXPECT_TRUE(has_lesson(shown, row.lesson)) << row.id << " never shown";
            }
        }
    }
}

TEST(AdventureRoomTables, TutorialLessonsWaitForTheirRooms) {
    expect_lessons_in_their_rooms(current(), "current");
    expect_lessons_in_their_rooms(legacy(), "earlier");
}

// ---------------------------------------------------------------------------------------------
// Lessons that name a shape.

// The rows whose lesson names a form, with the form it names (the tall family below square,
// the flat one above; "as tall as it can go" is the taller form). Every such room forces it.
const std::map<int, int> CURRENT_NAMED_FORMS = {
    {1, FORM_TALL},    {2, FORM_TALL},  {3, FORM_FLAT},   {4, FORM_TALLER},
    {5, FORM_FLATTER}, {51, FORM_FLAT}, {53, FORM_FLAT},  {56, FORM_FLAT},
    {62, FORM_TALL},   {76, FORM_TALL}, {103, FORM_FLAT},
};
// Differs from the current map in rows 51, 62, 76 and 103, which name another form, and has no
// entry for row 53. A change to a lesson's wording or to a room's forced forms must be carried
// into the map of its own table.
const std::map<int, int> EARLIER_NAMED_FORMS = {
    {1, FORM_TALL},    {2, FORM_TALL},  {3, FORM_FLAT},  {4, FORM_TALLER},   {5, FORM_FLATTER},
    {51, FORM_TALLER}, {56, FORM_FLAT}, {62, FORM_FLAT}, {76, FORM_FLATTER}, {103, FORM_TALL},
};

// Whether a lesson speaks of a shape: a word of the tall or the flat family ("wide" is left out,
// since the lessons use it of doors and views as well).
bool names_a_shape(const std::string& lesson) {
    std::string word;
    auto shape_word = [&] {
        // The two stems match as beginnings, so "taller" and "flatten" count. The other two must
        // be whole words, since "thin" as a beginning would also match "thing" and "think".
        return word.starts_with("tall") || word.starts_with("flat") || word == "slim" ||
               word == "thin";
    };
    // The added space ends the last word, which would otherwise not be tested if the lesson ended
    // in a letter.
    for (char c : lesson + " ") {
        // The cast is needed because the character functions are undefined for negative values,
        // which a plain char can have for bytes outside ASCII. Anything that is not a letter ends
        // the word, so "tall," and "tall-" are both found.
        if (std::isalpha(static_cast<unsigned char>(c))) {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            continue;
        }
        if (shape_word()) return true;
        // Also runs between two separators in a row, where the word is empty and matches no shape.
        word.clear();
    }
    return false;
}

void expect_named_forms_forced(const std::vector<RoomDefinition>& rooms,
                               const std::map<int, int>& named) {
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        SCOPED_TRACE("room " + std::to_string(i) + ": " + rooms[i].lesson);
        auto it = named.find(static_cast<int>(i));
        // A lesson that speaks of a shape is one of the classified rows.
        EXPECT_EQ(names_a_shape(rooms[i].lesson), it != named.end());
        if (it == named.end()) continue;
        const std::vector<int>& forced = rooms[i].required_forms;
        // The map says which form the words mean, and that form has to be among the forced ones.
        // RequiredFormsAreTheForcedOnes checks that list against the solver, so together the two
        // tests tie the wording to the layout.
        EXPECT_NE(std::find(forced.begin(), forced.end(), it->second), forced.end());
    }
}

TEST(AdventureRoomTables, LessonsNameOnlyFormsTheRoomForces) {
    // Each table goes with its own map, because the same row can name a different form in the two
    // revisions: the lesson of row 62 names the tall form in the current one and the flat form in
    // the earlier one.
    expect_named_forms_forced(current(), CURRENT_NAMED_FORMS);
    expect_named_forms_forced(legacy(), EARLIER_NAMED_FORMS);
}

}  // namespace
}  // namespace vellomar
