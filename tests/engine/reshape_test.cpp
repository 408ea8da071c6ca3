// Reshaping after an impact (pinning, the sideways search) and landing beyond an inner gate.
#include "engine_fixture.h"

namespace vellomar {
namespace {

using test::level;
using test::loaded;
using test::section;

// A 12 x 12 section with nothing in it: only its edges limit a body.
VellomarPuzzle empty_twelve() {
    std::vector<std::string> map(12, "............");
    map[6][6] = 'S';
    return loaded(level({section(map, {{UP, {0, 1}, -1}})}));
}

TEST(Reshape, PinnedAnchorKeepsTheStruckFaceInPlace) {
    // Square hitting a wall moving right becomes tall two units further right.
    EXPECT_EQ(VellomarPuzzle::_pinned_anchor({52, 28}, FORM_SQUARE, FORM_TALL, RIGHT),
              (IntVec{54, 28}));
    EXPECT_EQ(VellomarPuzzle::_pinned_anchor({52, 28}, FORM_SQUARE, FORM_TALL, LEFT),
              (IntVec{50, 28}));
    EXPECT_EQ(VellomarPuzzle::_pinned_anchor({20, 20}, FORM_TALL, FORM_SQUARE, DOWN),
              (IntVec{20, 24}));
    EXPECT_EQ(VellomarPuzzle::_pinned_anchor({20, 20}, FORM_FLAT, FORM_FLATTER, UP),
              (IntVec{20, 19}));
    EXPECT_EQ(VellomarPuzzle::_pinned_anchor({9, 32}, FORM_TALLER, FORM_TALLER, LEFT),
              (IntVec{9, 32}));
}

struct ShiftCase {
    IntVec dir;
    int from_form;
    int next_form;
    int largest;
};

// The sideways search reaches exactly half the growth across the motion, measured from the
// form the body had, and tries the upward or leftward shift of each size first.
TEST(Reshape, SidewaysSearchReachesHalfTheGrowthAndNoFurther) {
    const ShiftCase cases[] = {
        {RIGHT, FORM_FLATTER, FORM_FLAT, 1},    {RIGHT, FORM_FLAT, FORM_SQUARE, 2},
        {RIGHT, FORM_SQUARE, FORM_TALL, 4},     {RIGHT, FORM_TALL, FORM_TALLER, 8},
        {LEFT, FORM_FLATTER, FORM_SQUARE, 3},   {LEFT, FORM_FLATTER, FORM_TALL, 7},
        {RIGHT, FORM_FLATTER, FORM_TALLER, 15}, {RIGHT, FORM_FLAT, FORM_TALL, 6},
        {LEFT, FORM_FLAT, FORM_TALLER, 14},     {LEFT, FORM_SQUARE, FORM_TALLER, 12},
        {RIGHT, FORM_TALLER, FORM_TALLER, 0},   {RIGHT, FORM_TALL, FORM_SQUARE, 0},
        {DOWN, FORM_TALLER, FORM_TALL, 1},      {DOWN, FORM_TALL, FORM_SQUARE, 2},
        {UP, FORM_SQUARE, FORM_FLAT, 4},        {UP, FORM_FLAT, FORM_FLATTER, 8},
        {DOWN, FORM_TALLER, FORM_SQUARE, 3},    {UP, FORM_TALLER, FORM_FLAT, 7},
        {DOWN, FORM_TALLER, FORM_FLATTER, 15},  {DOWN, FORM_TALL, FORM_FLAT, 6},
        {UP, FORM_TALL, FORM_FLATTER, 14},      {UP, FORM_SQUARE, FORM_FLATTER, 12},
        {DOWN, FORM_FLATTER, FORM_FLATTER, 0},
    };
    const VellomarPuzzle p = empty_twelve();
    for (const ShiftCase& c : cases) {
        const bool across_y = c.dir.y == 0;
        const int half = (across_y ? FORM_SIZES[c.next_form].y : FORM_SIZES[c.next_form].x) / 2;
        auto at = [&](int across) { return across_y ? IntVec{48, across} : IntVec{across, 48}; };
        const std::string what =
            std::string(FORM_NAMES[c.from_form]) + " -> " + std::string(FORM_NAMES[c.next_form]);
        for (int k = 0; k <= c.largest + 1; ++k) {
            // Poking k units out of the low edge: the first fit is the shift +k.
            auto low = p._resolve_transverse(0, at(half - k), c.from_form, c.next_form, c.dir, 0);
            // Poking k units out of the high edge: the first fit is the shift -k.
            auto high =
                p._resolve_transverse(0, at(96 - half + k), c.from_form, c.next_form, c.dir, 0);
            if (k <= c.largest) {
                ASSERT_TRUE(low.has_value()) << what << " k=" << k;
                ASSERT_TRUE(high.has_value()) << what << " k=" << k;
                EXPECT_EQ(*low, at(half)) << what << " k=" << k;
                EXPECT_EQ(*high, at(96 - half)) << what << " k=" << k;
            } else {
                EXPECT_FALSE(low.has_value()) << what << " k=" << k;
                EXPECT_FALSE(high.has_value()) << what << " k=" << k;
            }
        }
    }
}

TEST(Reshape, SquareInATwoRowCorridorGrowsIntoTheFreeRow) {
    VellomarPuzzle p = loaded(level(
        {section({"##########", "#S.......#", "#........#", "##########"}, {{UP, {1, 2}, -1}})}));
    // Upper row: every shift up to -4 overlaps the wall above; +4 fills both rows.
    SwipeResult r = p._transition(0, {12, 12}, FORM_SQUARE, RIGHT, 0);
    EXPECT_EQ(r.contact_anchor, (IntVec{68, 12}));
    EXPECT_EQ(r.anchor, (IntVec{70, 16}));
    EXPECT_EQ(r.form, FORM_TALL);
    EXPECT_EQ(r.path, (std::vector<IntVec>{{12, 12}, {68, 12}, {70, 16}}));
    // Lower row: -4.
    r = p._transition(0, {12, 20}, FORM_SQUARE, RIGHT, 0);
    EXPECT_EQ(r.anchor, (IntVec{70, 16}));
    EXPECT_EQ(r.form, FORM_TALL);
}

TEST(Reshape, CandidatesIgnoreSpikesPlatesAndOpenDoorsButNotClosedOnes) {
    // Left of the wall at column 5: a spike above and a plate below, the body's row between.
    const std::vector<std::string> map = {"#######", "#...^##", "#S...##", "#....##", "#######"};
    VellomarPuzzle p = loaded(level({section(map, {{UP, {1, 2}, -1}}, {}, {{{4, 3}, 1}})}));
    SwipeResult r = p._transition(0, {12, 20}, FORM_SQUARE, RIGHT, 0);
    EXPECT_EQ(r.kind, SwipeKind::IMPACT);
    EXPECT_EQ(r.anchor, (IntVec{38, 20}));  // shift 0, over the spike and the plate
    EXPECT_TRUE(r.dead);
    EXPECT_EQ(r.switch_mask, 2);

    // A door above the wall's neighbour: closed it blocks the shift, open it does not.
    const std::vector<std::string> doorway = {"#######", "#....##", "#S...##", "#######"};
    VellomarPuzzle q = loaded(level({section(doorway, {{UP, {1, 2}, -1}}, {}, {}, {{{4, 1}, 3}})}));
    EXPECT_EQ(q._transition(0, {12, 20}, FORM_SQUARE, RIGHT, 0).kind,
              SwipeKind::IMPACT_WITHOUT_ROOM);
    r = q._transition(0, {12, 20}, FORM_SQUARE, RIGHT, 8);
    EXPECT_EQ(r.kind, SwipeKind::IMPACT);
    EXPECT_EQ(r.anchor, (IntVec{38, 16}));
}

// ---- Landing beyond an inner gate

struct LandingCase {
    const char* what;
    std::vector<std::string> target;
    IntVec dir;
    int body_form;
    IntVec entry;
    std::optional<GateLanding> expected;
};

TEST(GateLanding, RungsSqueezeFromTheArrivingForm) {
    const std::vector<std::string> open = {"......", "......", "......", "......", "......"};
    const LandingCase cases[] = {
        {"arriving form fits flush: no squeeze although others would",
         open,
         RIGHT,
         FORM_SQUARE,
         {4, 20},
         GateLanding{FORM_SQUARE, {4, 20}, false}},
        {"flat squeezed square into the first column",
         {"######", "......", ".#....", "......", "######"},
         RIGHT,
         FORM_FLAT,
         {8, 20},
         GateLanding{FORM_SQUARE, {4, 20}, true}},
        {"flatter squeezed flat short of the wall",
         {"######", "......", "...#..", "......", "######"},
         RIGHT,
         FORM_FLATTER,
         {16, 20},
         GateLanding{FORM_FLAT, {8, 20}, true}},
        // Square is two rungs down; its shift of 3 is measured from the arriving FLATTER.
        {"flatter squeezed square three units down",
         {"######", "#.....", ".#....", "#.....", "######"},
         RIGHT,
         FORM_FLATTER,
         {16, 17},
         GateLanding{FORM_SQUARE, {4, 20}, true}},
        {"taller sideways has no rung below it",
         {"#.....", "......", "......", "......", "......"},
         RIGHT,
         FORM_TALLER,
         {1, 20},
         std::nullopt},
        {"flatter vertically has no rung below it",
         {"#.....", "......", "......", "......", "......"},
         DOWN,
         FORM_FLATTER,
         {16, 1},
         std::nullopt},
        {"taller squeezed square three units right moving down",
         {".#.#..", "..#...", "......", "......", "######"},
         DOWN,
         FORM_TALLER,
         {17, 16},
         GateLanding{FORM_SQUARE, {20, 4}, true}},
        {"entering leftward lands flush with the right edge",
         open,
         LEFT,
         FORM_SQUARE,
         {44, 20},
         GateLanding{FORM_SQUARE, {44, 20}, false}},
        {"entering upward lands flush with the bottom edge",
         open,
         UP,
         FORM_FLAT,
         {20, 38},
         GateLanding{FORM_FLAT, {20, 38}, false}},
        {"below the target across the motion: nothing lands",
         open,
         RIGHT,
         FORM_SQUARE,
         {4, 60},
         std::nullopt},
    };
    const std::vector<std::string> source = {"######", "#S....", "######"};
    for (const LandingCase& c : cases) {
        VellomarPuzzle p = loaded(
            level({section(source, {{RIGHT, {1, 2}, 1}}), section(c.target, {{UP, {0, 1}, -1}})}));
        EXPECT_EQ(p._gate_landing(1, c.entry, c.body_form, c.dir, 0), c.expected) << c.what;
    }
}

TEST(GateLanding, EntryAnchorsCarryOverBetweenSectionsOfDifferentSizes) {
    std::vector<std::string> big(8, "..........");
    VellomarPuzzle p = loaded(
        level({section({"######", "#S....", "#.....", "#.....", "######"}, {{RIGHT, {1, 4}, 1}}),
               section(big, {{UP, {0, 1}, -1}})}));
    // Right subtracts the source's width, left adds the target's; the other axis stays.
    EXPECT_EQ(p._gate_entry_anchor(0, 1, {56, 20}, RIGHT), (IntVec{8, 20}));
    EXPECT_EQ(p._gate_entry_anchor(0, 1, {-4, 20}, LEFT), (IntVec{76, 20}));
    EXPECT_EQ(p._gate_entry_anchor(0, 1, {20, 44}, DOWN), (IntVec{20, 4}));
    EXPECT_EQ(p._gate_entry_anchor(0, 1, {20, -4}, UP), (IntVec{20, 60}));
    EXPECT_EQ(p._gate_landing_anchor(1, {77, 9}, FORM_TALL, LEFT), (IntVec{78, 9}));
    EXPECT_EQ(p._gate_landing_anchor(1, {5, 61}, FORM_FLATTER, UP), (IntVec{5, 63}));
}

}  // namespace
}  // namespace vellomar
