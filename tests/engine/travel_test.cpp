// How far a slide goes and what stops it; spikes and switch plates met along the way.
#include "engine_fixture.h"

namespace vellomar {
namespace {

using test::level;
using test::loaded;
using test::section;

IntRect bounds(IntVec at, int form) {
    return VellomarPuzzle::body_bounds(at, form);
}

// ---- Gates and edges

TEST(TravelLimit, GateSpanMustHoldTheWholeBodyAcrossTheMotion) {
    VellomarPuzzle p = loaded(level({section({"#####", "#S...", "#....", "#....", "#....", "#####"},
                                             {{RIGHT, {1, 3}, -1}, {RIGHT, {1, 5}, -1}})}));
    const GateRecord* narrow = &p.section_gates(0)[0];
    const GateRecord* tall = &p.section_gates(0)[1];
    struct Case {
        const char* what;
        IntVec at;
        int form;
        const GateRecord* gate;
        int distance;
    };
    const Case cases[] = {
        {"exactly as long as the span and level with it", {34, 16}, FORM_TALL, narrow, 8},
        {"one unit beyond the span's end", {34, 17}, FORM_TALL, tall, 8},
        {"longer than the first span", {39, 24}, FORM_TALLER, tall, 2},
        {"square already flush on the edge", {36, 12}, FORM_SQUARE, narrow, 8},
        {"flatter sideways", {24, 12}, FORM_FLATTER, narrow, 32},
    };
    for (const Case& c : cases) {
        const TravelLimit t = p._travel_limit(0, bounds(c.at, c.form), c.form, RIGHT, 0);
        EXPECT_EQ(t.gate, c.gate) << c.what;
        EXPECT_EQ(t.distance, c.distance) << c.what;
        EXPECT_FALSE(t.collision) << c.what;
    }
    // Out of both spans: the edge stops the body at the boundary distance.
    VellomarPuzzle q = loaded(level(
        {section({"#####", "#S...", "#....", "#....", "#....", "#####"}, {{RIGHT, {1, 3}, -1}})}));
    const TravelLimit t = q._travel_limit(0, bounds({14, 17}, FORM_TALL), FORM_TALL, RIGHT, 0);
    EXPECT_EQ(t.gate, nullptr);
    EXPECT_TRUE(t.collision);
    EXPECT_EQ(t.distance, 24);
}

TEST(TravelLimit, FirstUsableGateInListOrderWins) {
    // The first gate leads into a section where nothing can land; the second, also holding the
    // body, is an exit.
    VellomarPuzzle p = loaded(
        level({section({"#####", "#S...", "#####"}, {{RIGHT, {1, 2}, 1}, {RIGHT, {0, 3}, -1}}),
               section({"###", "#..", "###"}, {{RIGHT, {1, 2}, -1}})}));
    TravelLimit t = p._travel_limit(0, bounds({12, 12}, FORM_SQUARE), FORM_SQUARE, RIGHT, 0);
    EXPECT_EQ(t.gate, &p.section_gates(0)[1]);
    // With room to land, the first listed gate is taken.
    VellomarPuzzle q = loaded(
        level({section({"#####", "#S...", "#####"}, {{RIGHT, {1, 2}, 1}, {RIGHT, {0, 3}, -1}}),
               section({"###", "...", "###"}, {{RIGHT, {1, 2}, -1}})}));
    t = q._travel_limit(0, bounds({12, 12}, FORM_SQUARE), FORM_SQUARE, RIGHT, 0);
    EXPECT_EQ(t.gate, &q.section_gates(0)[0]);
    EXPECT_EQ(t.distance, 32);
}

TEST(TravelLimit, WallBeforeAUsableGateStopsTheBody) {
    VellomarPuzzle p =
        loaded(level({section({"######", "#S.#..", "######"}, {{RIGHT, {1, 2}, -1}})}));
    const TravelLimit t = p._travel_limit(0, bounds({12, 12}, FORM_SQUARE), FORM_SQUARE, RIGHT, 0);
    EXPECT_EQ(t.gate, nullptr);
    EXPECT_TRUE(t.collision);
    EXPECT_EQ(t.distance, 8);
    EXPECT_EQ(p._travel_limit(0, bounds({20, 12}, FORM_SQUARE), FORM_SQUARE, RIGHT, 0).distance, 0);
}

// ---- Sticky coatings and doors

// A tall body spans rows 1 and 2 of this corridor; the wall column ahead is column 5.
const std::vector<std::string> CORRIDOR = {"##########", "#....#...#", "#....#...#", "##########"};

struct StickyCase {
    const char* what;
    std::vector<std::string> map;
    std::vector<IntVec> sticky;
    std::vector<DoorPlacement> doors;
    int mask;
    int distance;
    bool sticky_stop;
};

TEST(TravelLimit, StickyOnlyWhenACoatedWallLiesAtTheStoppingDistance) {
    std::vector<std::string> door_row = CORRIDOR;
    door_row[2] = "#........#";
    std::vector<std::string> nearer = CORRIDOR;
    nearer[1] = "#...##...#";
    const StickyCase cases[] = {
        {"coated wall beside a plain one, above", CORRIDOR, {{5, 1}}, {}, 0, 24, true},
        {"coated wall beside a plain one, below", CORRIDOR, {{5, 2}}, {}, 0, 24, true},
        {"plain wall nearer than the coated one", nearer, {{5, 2}}, {}, 0, 16, false},
        {"closed door at the coated wall's distance",
         door_row,
         {{5, 1}},
         {{{5, 2}, 0}},
         0,
         24,
         true},
        {"closed door nearer than the coated wall",
         door_row,
         {{5, 1}},
         {{{4, 2}, 0}},
         0,
         16,
         false},
        {"open door is no obstacle", door_row, {{5, 1}}, {{{4, 2}, 0}}, 1, 24, true},
        {"doors are never sticky", door_row, {}, {{{4, 2}, 0}}, 0, 16, false},
    };
    for (const StickyCase& c : cases) {
        std::vector<std::string> map = c.map;
        map[1][1] = 'S';
        VellomarPuzzle p = loaded(level({section(map, {{UP, {1, 2}, -1}}, c.sticky, {}, c.doors)}));
        const TravelLimit t =
            p._travel_limit(0, bounds({14, 16}, FORM_TALL), FORM_TALL, RIGHT, c.mask);
        EXPECT_EQ(t.distance, c.distance) << c.what;
        EXPECT_EQ(t.sticky, c.sticky_stop) << c.what;
        EXPECT_TRUE(t.collision) << c.what;
    }
}

// ---- Spikes and plates

TEST(Hazards, SpikesCountOnlyWhenTheSlideEntersThem) {
    // Spike at (5, 2) below the wall at (5, 1); another at (3, 3) beside the lower row.
    const std::vector<std::string> map = {"##########", "#S...#...#", "#....^...#", "#..^.....#",
                                          "##########"};
    VellomarPuzzle p = loaded(level({section(map, {{UP, {1, 2}, -1}})}));
    const IntRect tall = bounds({14, 16}, FORM_TALL);  // rows 1 and 2, touching row 3 only
    // Ends exactly on the spike's near face: safe.
    EXPECT_EQ(p._first_hazard_distance(0, tall, RIGHT, 24), -1);
    // Further travel would enter it one unit deep.
    EXPECT_EQ(p._first_hazard_distance(0, tall, RIGHT, 25), 25);
    // Beside the path.
    EXPECT_EQ(p._first_hazard_distance(0, bounds({12, 12}, FORM_SQUARE), DOWN, 100), -1);
    EXPECT_EQ(p._first_hazard_distance(0, tall, DOWN, 100), -1);
    // Already overlapping: 0, also with no travel at all.
    EXPECT_EQ(p._first_hazard_distance(0, bounds({28, 28}, FORM_SQUARE), UP, 0), 0);
    // The slide itself stops against the wall unharmed.
    const SwipeResult r = p._transition(0, {14, 16}, FORM_TALL, RIGHT, 0);
    EXPECT_FALSE(r.dead);
    EXPECT_EQ(r.contact_anchor, (IntVec{38, 16}));
}

TEST(Hazards, PlatesArePressedOnlyWhenEntered) {
    const std::vector<std::string> map = {"##########", "#S...#...#", "#........#", "##########"};
    VellomarPuzzle p = loaded(
        level({section(map, {{UP, {1, 2}, -1}}, {}, {{{5, 2}, 0}, {{3, 2}, 1}, {{3, 1}, 2}})}));
    const IntRect tall = bounds({14, 16}, FORM_TALL);
    // (3, 1) and (3, 2) share a gap: the first listed of them wins.
    EXPECT_EQ(p._first_switch(0, tall, RIGHT, 24, 0), (SwitchHit{9, 2}));
    EXPECT_EQ(p._first_switch(0, tall, RIGHT, 24, 2), (SwitchHit{9, 4}));
    // Beyond the travel, or latched: not reported.
    EXPECT_EQ(p._first_switch(0, tall, RIGHT, 8, 0), std::nullopt);
    EXPECT_EQ(p._first_switch(0, tall, RIGHT, 24, 6), std::nullopt);  // (5, 2) lies at 25
    EXPECT_EQ(p._first_switch(0, tall, RIGHT, 25, 6), (SwitchHit{25, 1}));
    // Under the body: distance 0.
    EXPECT_EQ(p._first_switch(0, bounds({28, 20}, FORM_SQUARE), LEFT, 0, 0), (SwitchHit{0, 2}));
}

// A two-row corridor; the tall body fills both rows from column 1.
LevelDefinition corridor(std::vector<std::string> map, std::vector<SwitchPlacement> switches,
                         std::vector<DoorPlacement> doors = {}) {
    map[1][1] = 'S';
    return level({section(map, {{UP, {1, 2}, -1}}, {}, std::move(switches), std::move(doors))});
}

const std::vector<std::string> OPEN = {"##########", "#........#", "#........#", "##########"};

TEST(Hazards, SpikeAtThePlatesDistanceWinsAndThePlateStaysUp) {
    std::vector<std::string> map = OPEN;
    map[2][4] = '^';
    VellomarPuzzle p = loaded(corridor(map, {{{4, 1}, 0}}));
    const SwipeResult r = p._transition(0, {14, 16}, FORM_TALL, RIGHT, 0);
    EXPECT_EQ(r.kind, SwipeKind::SPIKE_DEATH);
    EXPECT_EQ(r.anchor, (IntVec{31, 16}));
    EXPECT_EQ(r.switch_mask, 0);
    EXPECT_TRUE(r.switch_events.empty());
}

TEST(Hazards, NearerPlateLatchesAndTheBodyDiesWhereItWouldHave) {
    std::vector<std::string> map = OPEN;
    map[2][4] = '^';
    VellomarPuzzle p = loaded(corridor(map, {{{3, 1}, 0}}));
    const SwipeResult r = p._transition(0, {14, 16}, FORM_TALL, RIGHT, 0);
    EXPECT_EQ(r.kind, SwipeKind::SPIKE_DEATH);
    EXPECT_EQ(r.anchor, (IntVec{31, 16}));
    EXPECT_EQ(r.distance, 17);
    EXPECT_EQ(r.switch_events, (std::vector<SwitchEvent>{{0, {23, 16}, 1, false}}));
    EXPECT_EQ(r.path, (std::vector<IntVec>{{14, 16}, {23, 16}, {31, 16}}));
    EXPECT_EQ(r.switch_mask, 1);
}

TEST(Hazards, PlatesOfTwoGroupsAtOneDistanceLatchInListOrder) {
    VellomarPuzzle p = loaded(corridor(OPEN, {{{4, 2}, 1}, {{4, 1}, 0}}));
    SwipeResult r = p._transition(0, {14, 16}, FORM_TALL, RIGHT, 0);
    EXPECT_EQ(r.switch_events,
              (std::vector<SwitchEvent>{{0, {31, 16}, 2, false}, {0, {31, 16}, 3, false}}));
    EXPECT_EQ(r.path, (std::vector<IntVec>{{14, 16}, {31, 16}, {31, 16}, {70, 16}}));
    EXPECT_EQ(r.distance, 17 + 39);
    // Two plates of one group latch once.
    VellomarPuzzle q = loaded(corridor(OPEN, {{{4, 2}, 0}, {{4, 1}, 0}}));
    r = q._transition(0, {14, 16}, FORM_TALL, RIGHT, 0);
    EXPECT_EQ(r.switch_events, (std::vector<SwitchEvent>{{0, {31, 16}, 1, false}}));
}

TEST(Hazards, PlateBeforeItsDoorOpensTheWayMidSlide) {
    const std::vector<std::string> map = {"########", "#S.....#", "########"};
    VellomarPuzzle p =
        loaded(level({section(map, {{UP, {1, 2}, -1}}, {}, {{{3, 1}, 0}}, {{{5, 1}, 0}})}));
    SwipeResult r = p.swipe(RIGHT);
    EXPECT_EQ(r.kind, SwipeKind::IMPACT_WITHOUT_ROOM);
    EXPECT_EQ(r.switch_events, (std::vector<SwitchEvent>{{0, {21, 12}, 1, false}}));
    EXPECT_EQ(r.anchor, (IntVec{52, 12}));
    EXPECT_EQ(r.distance, 40);
    EXPECT_EQ(p.switch_mask, 1);
    // Without its plate the closed door is the stop.
    VellomarPuzzle q = loaded(level({section(map, {{UP, {1, 2}, -1}}, {}, {}, {{{5, 1}, 0}})}));
    r = q.swipe(RIGHT);
    EXPECT_EQ(r.anchor, (IntVec{36, 12}));
    EXPECT_TRUE(r.collision);
    EXPECT_FALSE(r.sticky_contact);
}

}  // namespace
}  // namespace vellomar
