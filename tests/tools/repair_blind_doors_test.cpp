// The blind-door repair tool on small two-section levels whose gate slides into a spike.
#include "tools/repair_blind_doors.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vellomar {
namespace {

// Section 0 is a hall whose right-hand gate spans rows 6 to 8. Passing it on row 8 (the flat body
// lying on the hall's floor does) slides straight into the spike of section 1: a death the player
// cannot see coming from section 0. Passing on rows 6 and 7 is safe, and the exit lies down the
// right-hand wall of section 1.
const LevelDefinition BLIND_GATE = {
    .requires_forms = {},
    .sections =
        {
            {
                .map =
                    {
                        "####################",
                        "####################",
                        "####################",
                        "#..................#",
                        "#..........#.......#",
                        "#..................#",
                        "#.S.................",
                        "#...................",
                        "#...................",
                        "####################",
                        "####################",
                        "####################",
                    },
                .gates = {{.dir = RIGHT, .span = {6, 9}, .to = 1}},
            },
            {
                .map =
                    {
                        "####################",
                        "#..................#",
                        "#..................#",
                        "#..................#",
                        "#..................#",
                        "#..................#",
                        "...................#",
                        "...................#",
                        "..........<........#",
                        "#..................#",
                        "#..................#",
                        "#################...",
                    },
                .gates = {{.dir = DOWN, .span = {17, 20}, .to = -1}},
            },
        },
};

// A single-section level: the tool passes over it without a word.
LevelDefinition single_section() {
    LevelDefinition level;
    level.sections = {BLIND_GATE.sections[1]};
    level.sections[0].map[6][0] = '#';
    level.sections[0].map[7][0] = '#';
    level.sections[0].map[8][0] = '#';
    level.sections[0].map[6][2] = 'S';
    return level;
}

LevelDefinition with_inner_span(IntVec span) {
    LevelDefinition level = BLIND_GATE;
    level.sections[0].gates[0].span = span;
    return level;
}

int par_of(const LevelDefinition& level) {
    VellomarPuzzle probe;
    EXPECT_TRUE(probe.load_definition(level)) << probe.load_error();
    return probe.solve().moves;
}

SlotSpec fixture_slot() {
    SlotSpec slot;
    slot.screens = 2;
    slot.spikes = 1;
    slot.ease = 1.0;
    return slot;
}

// Runs the tool over twelve single-section levels followed by `level`, so the level has index 12.
std::string repair_at_index_12(const LevelDefinition& level, int par,
                               RepairSummary* summary = nullptr) {
    std::vector<LevelDefinition> levels(12, single_section());
    levels.push_back(level);
    const std::vector<SlotSpec> slots(levels.size(), fixture_slot());
    std::ostringstream out;
    const RepairSummary found = repair_levels(
        levels, [par](int index) { return index == 12 ? par : 3; }, slots, out);
    if (summary) *summary = found;
    return out.str();
}

TEST(RepairBlindDoors, CountsEachStateAndDirectionThatDiesBeyondAGate) {
    VellomarPuzzle probe;
    ASSERT_TRUE(probe.load_definition(BLIND_GATE)) << probe.load_error();
    EXPECT_GT(blind_deaths(probe), 0);
    // Only rows 6 and 7 pass the narrowed gate, and neither leads into the spike.
    ASSERT_TRUE(probe.load_definition(with_inner_span({6, 8})));
    EXPECT_EQ(blind_deaths(probe), 0);
    // A death inside the section the move began in is no blind death.
    ASSERT_TRUE(probe.load_definition(single_section()));
    EXPECT_TRUE(probe.has_reachable_lethal_swipe());
    EXPECT_EQ(blind_deaths(probe), 0);
}

TEST(RepairBlindDoors, ReportsTheFirstNarrowerSpanThatKeepsTheLevel) {
    const int par = par_of(BLIND_GATE);
    ASSERT_GT(par, 0);
    RepairSummary summary;
    const std::string out = repair_at_index_12(BLIND_GATE, par, &summary);
    // Width 1 at offset 0 is the first span tried, and it passes: level numbers in REPAIR lines
    // are indexes, counted from 0.
    EXPECT_EQ(out,
              "REPAIR level=12 section=0 gate=0 (6, 9) -> (6, 7)\n"
              "\n"
              "repaired 1 levels\n"
              "could not repair by narrowing: none\n"
              "blind deaths left in those: 0\n");
    EXPECT_EQ(summary.repaired, 1);
    EXPECT_TRUE(summary.unrepairable.empty());
}

TEST(RepairBlindDoors, ListsWhatNarrowingCannotMendByLevelNumber) {
    VellomarPuzzle probe;
    // A one-cell gate on the deadly row has no narrower span to try.
    const LevelDefinition narrow = with_inner_span({8, 9});
    ASSERT_TRUE(probe.load_definition(narrow));
    const int narrow_deaths = blind_deaths(probe);
    ASSERT_GT(narrow_deaths, 0);
    // The right span exists, but the par the tool must keep is not the level's.
    ASSERT_TRUE(probe.load_definition(BLIND_GATE));
    const int wide_deaths = blind_deaths(probe);

    struct Case {
        LevelDefinition level;
        int par;
        int deaths;
    };
    const Case cases[] = {
        {narrow, par_of(narrow), narrow_deaths},
        {BLIND_GATE, par_of(BLIND_GATE) + 1, wide_deaths},
    };
    for (const Case& c : cases) {
        RepairSummary summary;
        const std::string out = repair_at_index_12(c.level, c.par, &summary);
        EXPECT_EQ(out,
                  "\nrepaired 0 levels\ncould not repair by narrowing: [13]\n"
                  "blind deaths left in those: " +
                      std::to_string(c.deaths) + "\n");
        EXPECT_EQ(summary.unrepairable, std::vector<int>{13});
        EXPECT_EQ(summary.blind_deaths_left, c.deaths);
    }
}

TEST(RepairBlindDoors, ForcedShapesAreTheFormsNoSolutionCanDoWithout) {
    VellomarPuzzle probe;
    ASSERT_TRUE(probe.load_definition(BLIND_GATE));
    std::vector<int> expected;
    for (int form : {FORM_TALLER, FORM_TALL, FORM_FLAT, FORM_FLATTER}) {
        if (!probe.solve({form}).solved) expected.push_back(form);
    }
    EXPECT_EQ(forced_shapes(probe), expected);
    // The first shortest solution swipes right, into the far wall in the tall form, then down.
    EXPECT_EQ(probe.solve().path, (std::vector<IntVec>{RIGHT, DOWN}));
}

}  // namespace
}  // namespace vellomar
