// Compiling level definitions: the section model, the twelve loader rules and their messages,
// orderly refusal, and the section queries and views.
#include <climits>

#include "engine_fixture.h"

namespace vellomar {
namespace {

using test::cell_centre;
using test::level;
using test::loaded;
using test::section;

// Feeds definitions to load_definition and checks both outcomes. An accepted one is compiled from
// cells into units of 8, with gates, spikes, plates and doors as records; a refused one leaves a
// message and the engine's earlier state. The table from bad_definitions serves two tests, once on
// fresh engines for the messages and once on an engine in play for the untouched state. The later
// tests query compiled sections directly, where a rectangle has to overlap by at least one unit to
// count, and separate the section being played from the one being viewed.
const std::vector<std::string> ROOM = {"#####", "#S..#", "#...#", "#####"};
const std::vector<std::string> EMPTY_ROOM = {"#####", "#...#", "#...#", "#####"};

// Builds a section from ROOM, which carries the start, so a level with two of these has two
// starts; further sections normally use EMPTY_ROOM. The default gate covers rows 1 and 2 of the
// right edge and leaves the level. Those edge cells are walls, which the loader accepts, so a room
// can load without being solvable.
SectionDefinition room(std::vector<GateDefinition> gates = {{RIGHT, {1, 3}, -1}}) {
    return section(ROOM, std::move(gates));
}

TEST(Loader, ShorthandBuildsOneSectionWithAnExitGate) {
    LevelDefinition def;
    def.map = {"#####", "#S...", "#....", "#....", "#....", "#####"};
    def.exit_dir = RIGHT;
    def.exit_cells = {2, 4};
    VellomarPuzzle p = loaded(def);
    ASSERT_EQ(p.section_count(), 1);
    ASSERT_EQ(p.section_gates(0).size(), 1u);
    // Cells 2 to 4 become units 16 to 32, and the shorthand exit gets the target -1 that means
    // leaving the level.
    EXPECT_EQ(p.section_gates(0)[0], (GateRecord{RIGHT, {16, 32}, -1}));
    EXPECT_TRUE(p.section_sticky(0).empty());
    EXPECT_TRUE(p.section_switches(0).empty());
    EXPECT_TRUE(p.section_doors(0).empty());
}

TEST(Loader, CompilesSpansSpikesSwitchesAndDoorsIntoUnits) {
    // Twelve identical rows make the map square, so the full left edge spans 12 cells, or 96
    // units, and a span may end exactly at the map's size.
    std::vector<std::string> map(12, "#..........#");
    map[1] = "#S..^v<>...#";
    VellomarPuzzle p = loaded(level({section(map, {{LEFT, {0, 12}, -1}, {RIGHT, {5, 8}, -1}},
                                             {{0, 3}}, {{{2, 2}, 3}}, {{{3, 3}, 5}})}));
    EXPECT_EQ(p.section_size(0), (IntVec{12, 12}));
    EXPECT_EQ(p.section_gates(0)[0].span, (IntVec{0, 96}));
    EXPECT_EQ(p.section_gates(0)[1].span, (IntVec{40, 64}));
    const std::vector<SpikeRecord> spikes = {{{{32, 8}, {8, 8}}, '^'},
                                             {{{40, 8}, {8, 8}}, 'v'},
                                             {{{48, 8}, {8, 8}}, '<'},
                                             {{{56, 8}, {8, 8}}, '>'}};
    EXPECT_EQ(p.section_spikes(0), spikes);
    EXPECT_EQ(p.section_sticky(0), (std::vector<IntRect>{{{0, 24}, {8, 8}}}));
    // The third value is the group's bit, 1 shifted left by the id: group 3 gives 8, and the
    // door's group 5 gives 32.
    EXPECT_EQ(p.section_switches(0), (std::vector<SwitchRecord>{{{{16, 16}, {8, 8}}, 3, 8}}));
    EXPECT_EQ(p.section_doors(0), (std::vector<DoorRecord>{{{{24, 24}, {8, 8}}, 5, 32}}));
}

TEST(Loader, StartsInTheSectionThatHoldsTheStart) {
    // The only start is in the last of three sections, so an engine that simply began in section 0
    // would fail.
    const std::vector<std::string> start_map = {"#####", "#...#", "#..S#", "#####"};
    VellomarPuzzle p = loaded(
        level({section(EMPTY_ROOM, {{RIGHT, {1, 3}, 1}}), section(EMPTY_ROOM, {{RIGHT, {1, 3}, 2}}),
               section(start_map, {{RIGHT, {1, 3}, -1}})}));
    EXPECT_EQ(p.section, 2);
    EXPECT_EQ(p.view_section, 2);
    EXPECT_EQ(p.anchor, cell_centre(3, 2));
    EXPECT_EQ(p.form, FORM_SQUARE);
    EXPECT_EQ(p.moves, 0);
    EXPECT_EQ(p.switch_mask, 0);
    EXPECT_FALSE(p.dead);
    EXPECT_FALSE(p.complete);
}

TEST(Loader, ExitRouteFollowsOnlyTheGateGraph) {
    // 0 -> 1 and 1 -> 0 lead nowhere; an exit from section 1 is enough, even though section 0
    // also leads to section 2, from which no exit can be reached.
    EXPECT_FALSE(VellomarPuzzle().load_definition(
        level({room({{RIGHT, {1, 3}, 1}}), section(EMPTY_ROOM, {{LEFT, {1, 3}, 0}})})));
    // The route out is 0 -> 1 -> exit. Section 2 leads straight back to 0, so the search also has
    // to cope with a loop.
    VellomarPuzzle p = loaded(level({room({{RIGHT, {1, 3}, 2}, {DOWN, {1, 2}, 1}}),
                                     section(EMPTY_ROOM, {{LEFT, {1, 3}, 0}, {UP, {1, 2}, -1}}),
                                     section(EMPTY_ROOM, {{LEFT, {1, 3}, 0}})}));
    EXPECT_TRUE(p._level_exit_reachable());
}

// One refused definition. The text in `what` only labels a failure, and the expected message is
// compared in full, including the level number, which is display_index + 1.
struct BadDefinition {
    const char* what;
    LevelDefinition def;
    int display_index;
    const char* message;
};

// Lists definitions the loader must refuse, each with its exact message. Some break more than one
// rule, and the expected message then records which check comes first: a ragged map with neither
// gate nor start is reported as ragged. Adding a rule or moving a check in the loader can
// therefore change the results here.
std::vector<BadDefinition> bad_definitions() {
    const std::vector<std::string> ragged = {"#####", "#...#", "#..#", "#####"};
    // The map holds a single start; the second one comes from the ROOM section it is paired with.
    const std::vector<std::string> two_starts = {"#####", "#S..#", "#...#", "#####"};
    LevelDefinition shorthand_bad_dir;
    shorthand_bad_dir.map = ROOM;
    // The shorthand exit must pass the same direction check as a listed gate.
    shorthand_bad_dir.exit_dir = {1, 1};
    shorthand_bad_dir.exit_cells = {1, 3};
    // Several cases sit right at a limit. Side gates are measured in rows and top gates in
    // columns, so on this 5 by 4 room a span ending at 5 is too long for the right edge and one
    // ending at 6 for the top. A door on the start passes the floor check and fails only when the
    // start body meets it closed. The last case needs a level number one above INT_MAX, so the
    // number has to be formed in a wider type.
    return {
        {"ragged second section",
         level({room({{RIGHT, {1, 3}, 1}}), section(ragged, {{UP, {1, 2}, -1}})}), 0,
         "Level 1 screen 2 has a ragged map"},
        {"ragged map of a room numbered from its display index",
         level({section({"#####", "#S..#", "#...", "#####"}, {{RIGHT, {1, 3}, -1}})}), 41,
         "Level 42 screen 1 has a ragged map"},
        {"ragged before a missing start", level({section({"###", "#.", "###"}, {})}), 0,
         "Level 1 screen 1 has a ragged map"},
        {"diagonal gate", level({room({{{1, 1}, {1, 3}, -1}})}), 0,
         "Level 1 screen 1 has a gate with no cardinal direction"},
        {"still gate", level({room({{{0, 0}, {1, 3}, -1}})}), 0,
         "Level 1 screen 1 has a gate with no cardinal direction"},
        {"long step gate", level({room({{{2, 0}, {1, 3}, -1}})}), 0,
         "Level 1 screen 1 has a gate with no cardinal direction"},
        {"shorthand exit with no direction", shorthand_bad_dir, 0,
         "Level 1 screen 1 has a gate with no cardinal direction"},
        {"empty span", level({room({{RIGHT, {2, 2}, -1}})}), 0,
         "Level 1 screen 1 has an invalid gate span"},
        {"reversed span", level({room({{RIGHT, {3, 1}, -1}})}), 0,
         "Level 1 screen 1 has an invalid gate span"},
        {"span before the edge", level({room({{LEFT, {-1, 2}, -1}})}), 0,
         "Level 1 screen 1 has an invalid gate span"},
        {"span past a side edge of four rows", level({room({{RIGHT, {0, 5}, -1}})}), 0,
         "Level 1 screen 1 has an invalid gate span"},
        {"span past a top edge of five columns", level({room({{UP, {0, 6}, -1}})}), 0,
         "Level 1 screen 1 has an invalid gate span"},
        {"gate into a missing section", level({room({{RIGHT, {1, 3}, 1}})}), 0,
         "Level 1 screen 1 points at a screen that does not exist"},
        {"gate below -1", level({room({{RIGHT, {1, 3}, -2}})}), 0,
         "Level 1 screen 1 points at a screen that does not exist"},
        {"gate onto itself",
         level({room({{RIGHT, {1, 3}, 1}}), section(EMPTY_ROOM, {{LEFT, {1, 3}, 1}})}), 0,
         "Level 1 screen 2 has a gate onto itself"},
        {"section without a gate", level({room({{RIGHT, {1, 3}, 1}}), section(EMPTY_ROOM, {})}), 0,
         "Level 1 screen 2 has no gate"},
        {"sticky floor", level({section(ROOM, {{RIGHT, {1, 3}, -1}}, {{2, 2}})}), 0,
         "Sticky coating must belong to a solid wall"},
        {"sticky cell outside the map", level({section(ROOM, {{RIGHT, {1, 3}, -1}}, {{5, 0}})}), 0,
         "Sticky coating must belong to a solid wall"},
        {"sticky cell far outside the map",
         level({section(ROOM, {{RIGHT, {1, 3}, -1}}, {{INT_MAX, INT_MIN}})}), 0,
         "Sticky coating must belong to a solid wall"},
        {"switch group 8", level({section(ROOM, {{RIGHT, {1, 3}, -1}}, {}, {{{2, 2}, 8}})}), 0,
         "Invalid switch or door"},
        {"switch group -1", level({section(ROOM, {{RIGHT, {1, 3}, -1}}, {}, {{{2, 2}, -1}})}), 0,
         "Invalid switch or door"},
        {"door group 31", level({section(ROOM, {{RIGHT, {1, 3}, -1}}, {}, {}, {{{2, 2}, 31}})}), 0,
         "Invalid switch or door"},
        {"switch right of the map",
         level({section(ROOM, {{RIGHT, {1, 3}, -1}}, {}, {{{5, 1}, 0}})}), 0,
         "Invalid switch or door"},
        {"door far outside the map",
         level({section(ROOM, {{RIGHT, {1, 3}, -1}}, {}, {}, {{{INT_MIN, 1}, 0}})}), 0,
         "Invalid switch or door"},
        {"switch on a wall", level({section(ROOM, {{RIGHT, {1, 3}, -1}}, {}, {{{0, 0}, 1}})}), 0,
         "Switches and doors must occupy floor cells"},
        {"door on a wall", level({section(ROOM, {{RIGHT, {1, 3}, -1}}, {}, {}, {{{4, 3}, 1}})}), 0,
         "Switches and doors must occupy floor cells"},
        {"no start", level({section(EMPTY_ROOM, {{RIGHT, {1, 3}, -1}})}), 0,
         "Level 1 must have exactly one start across all screens"},
        {"a start in each of two sections",
         level({room({{RIGHT, {1, 3}, 1}}), section(two_starts, {{RIGHT, {1, 3}, -1}})}), 0,
         "Level 1 must have exactly one start across all screens"},
        {"no way out",
         level({room({{RIGHT, {1, 3}, 1}}), section(EMPTY_ROOM, {{LEFT, {1, 3}, 0}})}), 0,
         "Level 1 has no screen route that leaves the level"},
        {"door on the start", level({section(ROOM, {{RIGHT, {1, 3}, -1}}, {}, {}, {{{1, 1}, 0}})}),
         0, "Level 1 start overlaps solid geometry"},
        {"no sections and no map", LevelDefinition{}, 0, "Level 1 screen 1 has an empty map"},
        {"map without rows", level({section({}, {{RIGHT, {0, 1}, -1}})}), 0,
         "Level 1 screen 1 has an empty map"},
        {"map of empty rows",
         level({room({{RIGHT, {1, 3}, 1}}), section({"", ""}, {{LEFT, {0, 1}, 0}})}), 0,
         "Level 1 screen 2 has an empty map"},
        {"level number past the largest int", level({section(EMPTY_ROOM, {{RIGHT, {1, 3}, -1}})}),
         INT_MAX, "Level 2147483648 must have exactly one start across all screens"},
    };
}

TEST(Loader, RefusesEveryBrokenRuleWithItsMessage) {
    for (const BadDefinition& bad : bad_definitions()) {
        // A new engine for each case means that no message can be left over from the one before.
        VellomarPuzzle p;
        EXPECT_FALSE(p.load_definition(bad.def, bad.display_index)) << bad.what;
        EXPECT_EQ(p.load_error(), bad.message) << bad.what;
    }
}

// Wild definitions, as a damaged or hand-edited table might hold: each loads or is refused, and
// a loaded one plays, all without a fault that the sanitizers would report.
TEST(Loader, WildDefinitionsLoadOrAreRefusedCleanly) {
    // The fixed seed makes a failing round repeat exactly on the next run. Adding or removing a
    // roll shifts the values drawn after it.
    uint64_t state = 12345;
    // Both ends are included. The span is computed in 64 bits because the widest call, INT_MIN / 2
    // to INT_MAX / 2, covers 2147483648 values, one more than an int can hold. The upper bits of
    // the state are used because the low bits of such a generator repeat quickly.
    auto roll = [&](int lo, int hi) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const int64_t span = int64_t{hi} - lo + 1;
        return static_cast<int>(lo + static_cast<int64_t>((state >> 33) % span));
    };
    // About one value in ten is huge, and the others lie just around the valid ranges, where limit
    // checks are decided.
    auto wild = [&]() { return roll(0, 9) == 0 ? roll(INT_MIN / 2, INT_MAX / 2) : roll(-3, 12); };
    int loaded_count = 0;
    for (int i = 0; i < 3000; ++i) {
        // A sound level first ...
        LevelDefinition def;
        const int count = roll(1, 3);
        for (int k = 0; k < count; ++k) {
            SectionDefinition s;
            const int w = roll(2, 8), h = roll(2, 6);
            for (int y = 0; y < h; ++y) {
                std::string row;
                for (int x = 0; x < w; ++x) row += "#....^v<>"[roll(0, 8)];
                s.map.push_back(row);
            }
            const IntVec dir = DIRECTIONS[roll(0, 3)];
            // A gate on a side edge is measured in rows, one on the top or bottom in columns.
            const int cells = dir.x != 0 ? h : w;
            const int first = roll(0, cells - 1);
            // The end is rolled from first + 1, so the span is not empty, and each section leads
            // to the next while the last one exits. With three sections the route is 0 -> 1 -> 2
            // -> out.
            s.gates.push_back({dir, {first, roll(first + 1, cells)}, k + 1 < count ? k + 1 : -1});
            for (int c = roll(0, 2); c > 0; --c)
                s.switches.push_back({{roll(0, w - 1), roll(0, h - 1)}, roll(0, 7)});
            for (int c = roll(0, 2); c > 0; --c)
                s.doors.push_back({{roll(0, w - 1), roll(0, h - 1)}, roll(0, 7)});
            def.sections.push_back(s);
        }
        // The row alphabet has no 'S', so this is the only start. Plates and doors fall on random
        // cells, walls included, so even a level without later changes may be refused.
        def.sections[0].map[0][0] = 'S';
        // ... then a few wild changes to it.
        for (int c = roll(0, 3); c > 0; --c) {
            SectionDefinition& s = def.sections[roll(0, count - 1)];
            switch (roll(0, 7)) {
                case 0:
                    // An earlier change may have cleared the map. Without the guard, roll(0, -1)
                    // would have a span of 0 and divide by zero.
                    if (!s.map.empty()) s.map[roll(0, static_cast<int>(s.map.size()) - 1)] += "#";
                    break;
                case 1:
                    // The direction may come out diagonal or still, and the target may name a
                    // section that is not there.
                    s.gates.push_back({{roll(-1, 1), roll(-1, 1)}, {wild(), wild()}, roll(-2, 3)});
                    break;
                case 2:
                    // Gate 0 exists in each section, because generation adds one and no change
                    // removes gates.
                    s.gates[0].span = {wild(), wild()};
                    break;
                case 3:
                    s.gates[0].to = wild();
                    break;
                case 4:
                    s.sticky_cells.push_back({wild(), wild()});
                    break;
                case 5:
                    s.switches.push_back({{wild(), wild()}, wild()});
                    break;
                case 6:
                    s.doors.push_back({{wild(), wild()}, wild()});
                    break;
                default:
                    s.map.clear();
                    break;
            }
        }
        VellomarPuzzle p;
        if (!p.load_definition(def, wild())) {
            // A refusal has to come with a reason.
            EXPECT_FALSE(p.load_error().empty());
            continue;
        }
        ++loaded_count;
        // Up to twelve random swipes exercise the compiled level, ending early on death or
        // completion.
        for (int m = 0; m < 12 && !p.dead && !p.complete; ++m) p.swipe(DIRECTIONS[roll(0, 3)]);
    }
    // Without this check the loop would also pass if the loader refused all the definitions.
    EXPECT_GT(loaded_count, 0);
}

TEST(Loader, RefusalKeepsTheLevelAndStateHeldBefore) {
    // Index 7 and one played move make the held state differ from a fresh load, so a refusal that
    // reset anything would show.
    VellomarPuzzle p = loaded(level({room()}), 7);
    ASSERT_TRUE(p.swipe(DOWN).changed);
    const VellomarPuzzle before = p;
    // The refusals run one after another on the same engine, so a small change left behind by any
    // of them would still be there at the next comparison.
    for (const BadDefinition& bad : bad_definitions()) {
        EXPECT_FALSE(p.load_definition(bad.def, bad.display_index)) << bad.what;
        EXPECT_EQ(p.level_index, 7);
        EXPECT_EQ(p.section_count(), 1);
        EXPECT_EQ(p.anchor, before.anchor);
        EXPECT_EQ(p.form, before.form);
        EXPECT_EQ(p.moves, 1);
        EXPECT_EQ(p.section_walls(0), before.section_walls(0));
        ASSERT_EQ(p.walls.size(), before.walls.size());
        EXPECT_EQ(p.walls[0], before.walls[0]);
    }
    // A later good load clears the message.
    EXPECT_TRUE(p.load_definition(level({room()})));
    EXPECT_EQ(p.load_error(), "");
    EXPECT_EQ(p.level_index, 0);
}

TEST(Loader, LoadSetsTheDisplayIndexAndKeepsHardMode) {
    VellomarPuzzle p;
    p.hard_mode = true;
    ASSERT_TRUE(p.load_definition(level({room()})));
    // Leaving out the display index means 0, whatever level was loaded before.
    EXPECT_EQ(p.level_index, 0);
    EXPECT_TRUE(p.hard_mode);
    ASSERT_TRUE(p.load_definition(level({room()}), 42));
    EXPECT_EQ(p.level_index, 42);
    // Reset restarts play but leaves the chosen mode and the display index alone.
    p.reset();
    EXPECT_TRUE(p.hard_mode);
    EXPECT_EQ(p.level_index, 42);
}

TEST(Loader, SwitchOnTheStartCellIsNotLatchedByLoadOrReset) {
    VellomarPuzzle p = loaded(level({section(ROOM, {{RIGHT, {1, 3}, -1}}, {}, {{{1, 1}, 0}})}));
    EXPECT_EQ(p.switch_mask, 0);
    // The bit is set by hand so that reset has something to clear, and the body is back on the
    // plate when the mask is read.
    p.switch_mask = 1;
    p.reset();
    EXPECT_EQ(p.switch_mask, 0);
}

TEST(SectionQueries, BodyFitsInsideTheSectionClearOfWallsAndClosedDoors) {
    // The wall at cell (3, 2) covers x 24-32 and y 16-24; the door at (1, 3) covers x 8-16 and y
    // 24-32. The square body reaches 4 units from its anchor, so x = 20 ends exactly at the wall
    // and x = 21 goes one unit in.
    VellomarPuzzle p = loaded(level(
        {section({"S...", "....", "...#", "...."}, {{RIGHT, {0, 4}, -1}}, {}, {}, {{{1, 3}, 2}})}));
    EXPECT_TRUE(p._body_fits(0, {4, 4}, FORM_SQUARE, 0));      // flush with two edges
    EXPECT_FALSE(p._body_fits(0, {3, 4}, FORM_SQUARE, 0));     // one unit outside
    EXPECT_TRUE(p._body_fits(0, {28, 4}, FORM_SQUARE, 0));     // flush with the right edge
    EXPECT_FALSE(p._body_fits(0, {29, 4}, FORM_SQUARE, 0));    // one unit past it
    EXPECT_TRUE(p._body_fits(0, {20, 20}, FORM_SQUARE, 0));    // flush against the wall
    EXPECT_FALSE(p._body_fits(0, {21, 20}, FORM_SQUARE, 0));   // one unit into it
    EXPECT_FALSE(p._body_fits(0, {16, 20}, FORM_FLATTER, 0));  // overlaps the wall
    // The door at (1, 3) is closed without its group's bit.
    EXPECT_FALSE(p._body_fits(0, {12, 28}, FORM_SQUARE, 0));
    // Mask 3 holds the bits of groups 0 and 1; the door belongs to group 2 and opens only with bit
    // 4.
    EXPECT_FALSE(p._body_fits(0, {12, 28}, FORM_SQUARE, 3));
    EXPECT_TRUE(p._body_fits(0, {12, 28}, FORM_SQUARE, 4));
    // A negative mask is the engine's own.
    EXPECT_FALSE(p._body_fits(0, {12, 28}, FORM_SQUARE, -1));
    p.switch_mask = 4;
    EXPECT_TRUE(p._body_fits(0, {12, 28}, FORM_SQUARE, -1));
    // Leaving the mask out acts like -1 and uses the engine's own switch_mask.
    EXPECT_TRUE(p._body_fits(0, {12, 28}, FORM_SQUARE));
    // Places no section holds fit nowhere.
    EXPECT_FALSE(p._body_fits(1, {4, 4}, FORM_SQUARE, 0));
    // The body's right edge would lie beyond the range of int here, and the answer still has to be
    // a plain false.
    EXPECT_FALSE(p._body_fits(0, {INT_MAX, 4}, FORM_SQUARE, 0));
}

TEST(SectionQueries, SpikeTestNeedsPositiveOverlap) {
    // The spike cell covers x 8-16 and y 8-16.
    VellomarPuzzle p = loaded(level({section({"S...", ".^..", "...."}, {{RIGHT, {0, 3}, -1}})}));
    EXPECT_FALSE(p._bounds_hit_spike(0, {{0, 8}, {8, 8}}));    // touches its left face
    EXPECT_FALSE(p._bounds_hit_spike(0, {{16, 16}, {8, 8}}));  // touches a corner
    EXPECT_TRUE(p._bounds_hit_spike(0, {{1, 8}, {8, 8}}));     // one unit in
    // This rectangle shares only the unit from x 15 to 16 and y 8 to 9 with the spike.
    EXPECT_TRUE(p._bounds_hit_spike(0, {{15, 0}, {2, 9}}));
    EXPECT_FALSE(p._bounds_hit_spike(0, {{INT_MAX - 1, INT_MIN}, {8, 8}}));  // nowhere near
}

TEST(SectionQueries, LatchingAddsTheBitOfEveryPlateUnderTheRectangle) {
    VellomarPuzzle p = loaded(level({section({"S...", "....", "...."}, {{RIGHT, {0, 3}, -1}}, {},
                                             {{{1, 1}, 0}, {{2, 1}, 2}, {{3, 2}, 1}})}));
    // The rectangle spans x 8-24 and so covers the plates of groups 0 and 2, bits 1 and 4. Bit 2
    // comes from the mask passed in, not from the third plate, and 1 + 4 + 2 = 7.
    EXPECT_EQ(p._latch_switches(0, {{8, 8}, {16, 4}}, 2), 7);
    EXPECT_EQ(p._latch_switches(0, {{16, 8}, {8, 8}}, 4), 4);  // latched stays latched
    EXPECT_EQ(p._latch_switches(0, {{0, 8}, {8, 8}}, 0), 0);   // touching is not pressing
}

// The allowed bits come from plates and doors together: group 1 has only a door here, and masks 2
// and 3 are still valid. The -1 that _body_fits takes as a request for the engine's own mask is
// not a valid mask itself.
TEST(SectionQueries, ValidMasksUseOnlyTheLevelsGroups) {
    VellomarPuzzle p = loaded(level(
        {section(ROOM, {{RIGHT, {1, 3}, -1}}, {}, {{{2, 1}, 0}}, {{{2, 2}, 0}, {{3, 2}, 1}})}));
    for (int m : {0, 1, 2, 3}) EXPECT_TRUE(p.valid_switch_mask(m)) << m;
    for (int m : {4, -1, 8, 256}) EXPECT_FALSE(p.valid_switch_mask(m)) << m;
}

TEST(SectionQueries, ExitDirectionTakesTheFirstExitGateOfTheLogicalSection) {
    VellomarPuzzle p = loaded(level({room({{RIGHT, {1, 3}, 1}, {DOWN, {2, 4}, -1}}),
                                     section(EMPTY_ROOM, {{LEFT, {1, 2}, 0}})}));
    // The gate to the right comes first in the list but leads to section 1, so it is passed over
    // for the one that leaves the level.
    EXPECT_EQ(p.exit_direction(), DOWN);
    EXPECT_EQ(p.exit_cross_bounds(), (IntVec{16, 32}));
    p.section = 1;
    // Section 1 has no gate that leaves the level, so the answer falls back to the gate it does
    // have.
    EXPECT_EQ(p.exit_direction(), LEFT);
    EXPECT_EQ(p.exit_cross_bounds(), (IntVec{8, 16}));
}

TEST(SectionViews, ViewSectionMovesTheDrawingFieldsOnly) {
    const std::vector<std::string> wide = {"#######", "#.....#", "#######"};
    VellomarPuzzle p = loaded(
        level({room({{RIGHT, {1, 3}, 1}}), section(wide, {{LEFT, {1, 2}, 0}, {UP, {1, 2}, -1}})}));
    const IntVec anchor = p.anchor;
    p.set_view_section(1);
    EXPECT_EQ(p.view_section, 1);
    EXPECT_EQ(p.width, 7);
    EXPECT_EQ(p.height, 3);
    EXPECT_EQ(p.walls.size(), p.section_walls(1).size());
    // Equal data pointers mean that the view shares the compiled list's storage, so changing the
    // view copies no walls.
    EXPECT_EQ(p.walls.data(), p.section_walls(1).data());  // the compiled list, not a copy
    EXPECT_EQ(p.section, 0);
    EXPECT_EQ(p.anchor, anchor);
    // Without an argument the accessors answer for the section in play: section 0 has one gate,
    // the viewed section 1 has two.
    EXPECT_EQ(p.section_gates().size(), 1u);
    // A negative index also means the section in play.
    EXPECT_EQ(&p.section_gates(-5), &p.section_gates(0));
    EXPECT_EQ(p.section_size(), (IntVec{5, 4}));
    EXPECT_EQ(p.exit_direction(), RIGHT);
    // A swipe brings the view back to the section in play, so the drawing fields show where the
    // move happened.
    ASSERT_TRUE(p.swipe(DOWN).changed);
    EXPECT_EQ(p.view_section, 0);
    EXPECT_EQ(p.width, 5);
}

TEST(SectionViews, AccessorsAnswerEmptyForSectionsTheLevelLacks) {
    VellomarPuzzle p = loaded(level({room()}));
    EXPECT_TRUE(p.section_walls(3).empty());
    EXPECT_TRUE(p.section_gates(9).empty());
    // An index past the last section gives an empty list or a zero size, so callers can ask
    // without checking the count first.
    EXPECT_EQ(p.section_size(9), (IntVec{0, 0}));
}

TEST(SectionViews, CopiedEngineKeepsItsOwnViewAfterTheOriginalIsGone) {
    auto copy = std::make_unique<VellomarPuzzle>();
    {
        VellomarPuzzle original = loaded(level({room()}));
        *copy = original;
        // Reloading the original replaces its sections and the end of the scope destroys it. A
        // view in the copy that still pointed into the original would now show other walls or
        // freed memory.
        original.load_definition(level({section({"S..", "...", "..."}, {{UP, {0, 1}, -1}})}));
    }
    // ROOM has 5 + 2 + 2 + 5 = 14 wall cells, and the last in map order is (4, 3), at units (32,
    // 24).
    ASSERT_EQ(copy->walls.size(), 14u);
    EXPECT_EQ(copy->walls[13], (IntRect{{32, 24}, {8, 8}}));
    EXPECT_EQ(copy->width, 5);
}

TEST(SectionViews, DirectWriteOfAPositionIsWhereTheNextSwipeStarts) {
    VellomarPuzzle p =
        loaded(level({section({"######", "#S...#", "#....#", "######"}, {{UP, {1, 2}, -1}})}));
    // The written position must be one a body can occupy; (28, 20) is the centre of cell (3, 2).
    ASSERT_TRUE(p._body_fits(0, {28, 20}, FORM_SQUARE, 0));
    // A position consists of several fields, so mask, section, view, anchor, form and move count
    // are set together before the next swipe reads them.
    p.switch_mask = 0;
    p.section = 0;
    p.set_view_section(0);
    p.anchor = {28, 20};
    p.form = FORM_SQUARE;
    p.moves = 3;
    const SwipeResult r = p.swipe(LEFT);
    EXPECT_EQ(r.path.front(), (IntVec{28, 20}));
    // Sliding left along row 2, the body stops against the wall in column 0, in cell 1, whose
    // centre is x = 12. Starting from the written anchor also makes the count go from 3 to 4.
    EXPECT_EQ(r.contact_anchor, (IntVec{12, 20}));
    EXPECT_EQ(p.moves, 4);
}

}  // namespace
}  // namespace vellomar
