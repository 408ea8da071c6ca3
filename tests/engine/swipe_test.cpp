// Swipe resolution: the eight kinds of record with their exact fields, the order of events, the
// gate loop, refusals and the Hard limit.
#include <set>
#include <string>

#include "engine_fixture.h"

namespace vellomar {
namespace {

using test::level;
using test::loaded;
using test::section;

// Lists the 21 keys that expect_keys asks about. A key missing here is checked nowhere, neither as
// wanted nor as surplus, so a new result key has to be added to this list as well as to a group
// below.
const std::vector<std::string> ALL_KEYS = {
    "changed",      "anchor",        "section",    "form",      "switch_mask",    "dead",
    "complete",     "switch_events", "distance",   "collision", "gate_loop",      "from_form",
    "from_section", "path",          "crossings",  "reshaped",  "contact_anchor", "sticky_contact",
    "normal",       "moves",         "hard_failed"};

// The four groups do not overlap and hold 7, 3, 5 and 3 of those keys. The other three, gate_loop,
// moves and hard_failed, are named one by one in the tests that need them.
const std::set<std::string> BASE = {"changed",     "anchor", "section", "form",
                                    "switch_mask", "dead",   "complete"};
const std::set<std::string> RESOLVED = {"switch_events", "distance", "collision"};
const std::set<std::string> MOVE = {"from_form", "from_section", "path", "crossings", "reshaped"};
const std::set<std::string> CONTACT = {"contact_anchor", "sticky_contact", "normal"};

std::set<std::string> join(std::initializer_list<std::set<std::string>> parts) {
    std::set<std::string> all;
    for (const auto& p : parts) all.insert(p.begin(), p.end());
    return all;
}

void expect_keys(const SwipeResult& r, const std::set<std::string>& expected) {
    // Checks both ways: a listed key has to be present if expected names it and absent if it does
    // not, so a record with one field too many fails too.
    for (const std::string& k : ALL_KEYS)
        EXPECT_EQ(r.has_key(k), expected.count(k) == 1) << "key " << k;
}

// An open room with the start in its middle: (3, 3), anchor (28, 28).
SectionDefinition open_room(std::vector<IntVec> sticky = {},
                            std::vector<SwitchPlacement> switches = {},
                            std::vector<std::string> map = {}) {
    // An empty map selects the default room of 8 by 6 cells, or 64 by 48 units at 8 units a cell.
    // The custom maps keep the solid top row, which walls off the exit at column 1 of the top
    // edge, so no swipe in these rooms leaves through it.
    if (map.empty()) map = {"########", "#......#", "#......#", "#..S...#", "#......#", "########"};
    return section(map, {{UP, {1, 2}, -1}}, std::move(sticky), std::move(switches));
}

// The square is 8 by 8, so from x 28 its right face is at 32 and the wall at 56 leaves a gap of
// 24, with contact at 52. The tall form is 4 wide and keeps its right face at 56, which puts the
// final anchor at 54. Distance counts the slide of 24 and not the 2 units the anchor moves in the
// reshape.
TEST(SwipeRecords, ImpactReshapesAgainstTheStruckFace) {
    VellomarPuzzle p = loaded(level({open_room()}));
    const SwipeResult r = p.swipe(RIGHT);
    EXPECT_EQ(r.kind, SwipeKind::IMPACT);
    expect_keys(r, join({BASE, RESOLVED, MOVE, CONTACT, {"moves"}}));
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(r.anchor, (IntVec{54, 28}));
    EXPECT_EQ(r.form, FORM_TALL);
    EXPECT_EQ(r.section, 0);
    EXPECT_EQ(r.contact_anchor, (IntVec{52, 28}));
    EXPECT_EQ(r.path, (std::vector<IntVec>{{28, 28}, {52, 28}, {54, 28}}));
    EXPECT_EQ(r.distance, 24);
    // The normal points from the struck face back to the body, so it is the reverse of the swipe.
    EXPECT_EQ(r.normal, LEFT);
    EXPECT_TRUE(r.collision);
    EXPECT_TRUE(r.reshaped);
    EXPECT_FALSE(r.sticky_contact);
    EXPECT_FALSE(r.dead);
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(r.from_form, FORM_SQUARE);
    EXPECT_EQ(r.from_section, 0);
    EXPECT_TRUE(r.crossings.empty());
    EXPECT_TRUE(r.switch_events.empty());
    EXPECT_EQ(r.moves, 1);
    EXPECT_EQ(p.anchor, (IntVec{54, 28}));
    EXPECT_EQ(p.form, FORM_TALL);
    EXPECT_EQ(p.moves, 1);
}

// The start cell (1, 1) spans x 8 to 16 and the left wall ends at 8, so the gap is 0 at once. The
// swipe reports a collision, but it has no path, contact or moves keys and costs no move.
TEST(SwipeRecords, SwipeIntoAnAdjacentWallChangesNothing) {
    VellomarPuzzle p = loaded(level({open_room(
        {}, {}, {"########", "#S.....#", "#......#", "#......#", "#......#", "########"})}));
    const SwipeResult r = p.swipe(LEFT);
    EXPECT_EQ(r.kind, SwipeKind::UNCHANGED);
    expect_keys(r, join({BASE, RESOLVED}));
    EXPECT_FALSE(r.changed);
    EXPECT_TRUE(r.collision);
    EXPECT_EQ(r.distance, 0);
    EXPECT_EQ(r.anchor, (IntVec{12, 12}));
    EXPECT_TRUE(r.switch_events.empty());
    EXPECT_EQ(p.moves, 0);
    EXPECT_EQ(p.anchor, (IntVec{12, 12}));
}

// The section is 40 units wide and the body starts on x 8 to 16. Leaving means sliding until the
// left face is on the edge, 40 - 8 = 32 units, and not just until the right face meets it.
TEST(SwipeRecords, CompletionEndsJustBeyondTheExitEdge) {
    VellomarPuzzle p = loaded(level({section({"#####", "#S...", "#####"}, {{RIGHT, {1, 2}, -1}})}));
    const SwipeResult r = p.swipe(RIGHT);
    EXPECT_EQ(r.kind, SwipeKind::COMPLETION);
    expect_keys(r, join({BASE, RESOLVED, MOVE, {"moves"}}));
    EXPECT_TRUE(r.complete);
    EXPECT_FALSE(r.dead);
    EXPECT_FALSE(r.collision);
    EXPECT_FALSE(r.reshaped);
    EXPECT_EQ(r.anchor, (IntVec{44, 12}));  // trailing face on the edge at 40
    EXPECT_EQ(r.path, (std::vector<IntVec>{{12, 12}, {44, 12}}));
    EXPECT_EQ(r.distance, 32);
    EXPECT_TRUE(p.complete);
    EXPECT_EQ(p.anchor, (IntVec{44, 12}));
    const SwipeResult again = p.swipe(LEFT);
    EXPECT_EQ(again.kind, SwipeKind::REFUSAL);
    EXPECT_TRUE(again.complete);
    EXPECT_EQ(p.moves, 1);
}

// The right face starts at x 16 and the spike cell at 32. Death needs an overlap and touching at
// 32 is none, so the body goes 17 units instead of 16. The wall at 48 is farther off and plays no
// part.
TEST(SwipeRecords, SpikeAheadKillsOneUnitInside) {
    VellomarPuzzle p =
        loaded(level({section({"#######", "#S..v.#", "#######"}, {{UP, {1, 2}, -1}})}));
    const SwipeResult r = p.swipe(RIGHT);
    EXPECT_EQ(r.kind, SwipeKind::SPIKE_DEATH);
    expect_keys(r, join({BASE, RESOLVED, MOVE, {"moves"}}));
    EXPECT_TRUE(r.dead);
    EXPECT_FALSE(r.collision);
    EXPECT_FALSE(r.reshaped);
    EXPECT_EQ(r.anchor, (IntVec{29, 12}));
    EXPECT_EQ(r.distance, 17);  // gap 16, plus one unit into the spike
    EXPECT_EQ(r.path, (std::vector<IntVec>{{12, 12}, {29, 12}}));
    EXPECT_TRUE(p.dead);
    EXPECT_EQ(p.swipe(LEFT).kind, SwipeKind::REFUSAL);
}

// The corridor is 8 units high and the tall form needs 16, so no sideways shift makes room. The
// body stops with its right face on the wall at 40, anchor 36, and the slide still counts as a
// move.
TEST(SwipeRecords, ImpactWithoutRoomKeepsTheOldFormAtTheContact) {
    VellomarPuzzle p = loaded(level({section({"######", "#S...#", "######"}, {{UP, {1, 2}, -1}})}));
    const SwipeResult r = p.swipe(RIGHT);
    EXPECT_EQ(r.kind, SwipeKind::IMPACT_WITHOUT_ROOM);
    expect_keys(r, join({BASE, RESOLVED, MOVE, CONTACT, {"moves"}}));
    EXPECT_EQ(r.anchor, (IntVec{36, 12}));
    EXPECT_EQ(r.contact_anchor, (IntVec{36, 12}));
    EXPECT_EQ(r.form, FORM_SQUARE);
    EXPECT_FALSE(r.reshaped);
    EXPECT_FALSE(r.sticky_contact);
    EXPECT_TRUE(r.collision);
    EXPECT_EQ(r.path, (std::vector<IntVec>{{12, 12}, {36, 12}}));
    EXPECT_EQ(r.distance, 24);
    // The tutorial reads the refusal from these flags.
    EXPECT_NE(VellomarPuzzle::impact_form(r.from_form, RIGHT), r.form);
}

// Two screens: a FLAT body crossing rightward into a section whose second column holds a wall
// in its row is squeezed square into the first column.
LevelDefinition squeeze_level(std::vector<std::string> target,
                              std::vector<SwitchPlacement> switches = {},
                              std::vector<DoorPlacement> doors = {},
                              std::vector<IntVec> sticky = {}) {
    // The source is 48 units wide and its right edge opens on rows 1 to 3 into section 1. The
    // tests enter through _transition with a chosen form and anchor, since swipe would begin with
    // the square on S.
    const std::vector<std::string> source = {"######", "#.....", "#.S...", "#.....", "######"};
    return level({section(source, {{RIGHT, {1, 4}, 1}}),
                  section(target, {{RIGHT, {1, 4}, -1}, {UP, {0, 1}, -1}}, std::move(sticky),
                          std::move(switches), std::move(doors))});
}

// The wall in row 2 covers x 8 to 16. A flat body, 16 wide, would land on 0 to 16 and overlap it;
// the square, 8 wide, fits on 0 to 8 and already touches the wall.
const std::vector<std::string> SQUEEZE_TARGET = {"######", "......", ".#....", "......", "######"};

TEST(SwipeRecords, SqueezedLandingWithNoRoomStopsWhereItLanded) {
    VellomarPuzzle p = loaded(squeeze_level(SQUEEZE_TARGET));
    // The flat body covers x 16 to 32 and is clear of the edge after 48 - 16 = 32 units, with its
    // anchor at 56. It lands square at 4, where the gap ahead is 0. This is not UNCHANGED, because
    // the body has crossed by then. The jump from 56 to 4 adds a path point but no distance.
    const SwipeResult r = p._transition(0, {24, 20}, FORM_FLAT, RIGHT, 0);
    EXPECT_EQ(r.kind, SwipeKind::SQUEEZED_STOP);
    // There is no moves key, because _transition leaves the counting of moves to swipe.
    expect_keys(r, join({BASE, RESOLVED, MOVE, CONTACT}));
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(r.section, 1);
    EXPECT_EQ(r.anchor, (IntVec{4, 20}));
    EXPECT_EQ(r.contact_anchor, (IntVec{4, 20}));
    EXPECT_EQ(r.form, FORM_SQUARE);
    EXPECT_EQ(r.from_form, FORM_FLAT);
    EXPECT_TRUE(r.reshaped);
    EXPECT_FALSE(r.sticky_contact);
    EXPECT_TRUE(r.collision);
    EXPECT_FALSE(r.dead);
    EXPECT_EQ(r.normal, LEFT);
    // The fields are source, target, contact anchor in source coordinates, entry anchor in target
    // coordinates, and whether the landing had to change the form.
    EXPECT_EQ(r.crossings, (std::vector<GateCrossing>{{0, 1, {56, 20}, {4, 20}, true}}));
    EXPECT_EQ(r.path, (std::vector<IntVec>{{24, 20}, {56, 20}, {4, 20}}));
    EXPECT_EQ(r.distance, 32);
}

TEST(SwipeRecords, SqueezedStopOnASpikeDies) {
    std::vector<std::string> target = SQUEEZE_TARGET;
    // The spike is in the landing cell and the wall behind it still forces the square. The blocked
    // stop is settled before the spike, so the kind stays SQUEEZED_STOP and the death shows in the
    // dead flag.
    target[2] = "v#....";
    VellomarPuzzle p = loaded(squeeze_level(target));
    const SwipeResult r = p._transition(0, {24, 20}, FORM_FLAT, RIGHT, 0);
    EXPECT_EQ(r.kind, SwipeKind::SQUEEZED_STOP);
    EXPECT_TRUE(r.dead);
    EXPECT_TRUE(r.collision);
}

TEST(SwipeRecords, LandingOnASpikeDiesThereWithNothingSlidBeyond) {
    std::vector<std::string> target = SQUEEZE_TARGET;
    // Without the wall the flat body fits at 8 and covers x 0 to 16, the spike cell included. It
    // overlaps the spike on arrival and dies after 0 more units, so the path lists (8, 20) twice,
    // once for the landing and once for the death.
    target[2] = "^.....";
    VellomarPuzzle p = loaded(squeeze_level(target));
    const SwipeResult r = p._transition(0, {24, 20}, FORM_FLAT, RIGHT, 0);
    EXPECT_EQ(r.kind, SwipeKind::SPIKE_DEATH);
    EXPECT_EQ(r.section, 1);
    EXPECT_EQ(r.anchor, (IntVec{8, 20}));
    EXPECT_EQ(r.form, FORM_FLAT);
    EXPECT_EQ(r.distance, 32);
    EXPECT_EQ(r.crossings, (std::vector<GateCrossing>{{0, 1, {56, 20}, {8, 20}, false}}));
    EXPECT_EQ(r.path, (std::vector<IntVec>{{24, 20}, {56, 20}, {8, 20}, {8, 20}}));
    EXPECT_FALSE(r.reshaped);
}

// A FLATTER body crossing into a section with a wall in its fourth column lands FLAT and slides
// on: the squeezed form carries "reshaped" through the rest of the swipe.
LevelDefinition flatter_level(std::vector<std::string> target, std::vector<IntVec> sticky = {}) {
    // The flatter form is 32 by 2. At anchor 24 it covers x 8 to 40, so it clears the edge at 48
    // after 40 units, with its anchor at 64.
    const std::vector<std::string> source = {"######", "#.....", "#.S...", "#.....", "######"};
    return level({section(source, {{RIGHT, {1, 4}, 1}}),
                  section(target, {{RIGHT, {1, 4}, -1}}, std::move(sticky))});
}

// The wall in column 3 starts at x 24. That is too near for a landing 32 wide, but a flat body on
// 0 to 16 fits and has a gap of 8 left.
const std::vector<std::string> FLATTER_TARGET = {"######", "......", "...#..", "......", "######"};

// The form changes twice in one swipe, flatter to flat at the gate and flat to square at the wall.
// Contact comes at 8 + 8 = 16 with the right face on 24, and the square keeps that face, so its
// anchor is 20. The distance is 40 to clear the gate plus 8.
TEST(SwipeRecords, SqueezedLandingWithRoomSlidesOnInTheSqueezedForm) {
    VellomarPuzzle p = loaded(flatter_level(FLATTER_TARGET));
    const SwipeResult r = p._transition(0, {24, 20}, FORM_FLATTER, RIGHT, 0);
    EXPECT_EQ(r.kind, SwipeKind::IMPACT);
    EXPECT_EQ(r.crossings, (std::vector<GateCrossing>{{0, 1, {64, 20}, {8, 20}, true}}));
    EXPECT_EQ(r.contact_anchor, (IntVec{16, 20}));
    EXPECT_EQ(r.anchor, (IntVec{20, 20}));
    EXPECT_EQ(r.form, FORM_SQUARE);
    EXPECT_TRUE(r.reshaped);
    EXPECT_EQ(r.distance, 48);
    EXPECT_EQ(r.path, (std::vector<IntVec>{{24, 20}, {64, 20}, {8, 20}, {16, 20}, {20, 20}}));
}

TEST(SwipeRecords, StickyStopAfterASqueezeStillCountsAsReshaped) {
    // The coated cell is the very wall that is struck, so the impact keeps the flat form. The
    // reshaped flag is still true because it compares the final form with the one at the start of
    // the swipe, not with the form just before the impact.
    VellomarPuzzle p = loaded(flatter_level(FLATTER_TARGET, {{3, 2}}));
    const SwipeResult r = p._transition(0, {24, 20}, FORM_FLATTER, RIGHT, 0);
    EXPECT_EQ(r.kind, SwipeKind::IMPACT);
    EXPECT_TRUE(r.sticky_contact);
    EXPECT_EQ(r.form, FORM_FLAT);
    EXPECT_EQ(r.anchor, r.contact_anchor);
    EXPECT_TRUE(r.reshaped);
}

TEST(SwipeRecords, ImpactWithoutRoomAfterASqueezeReportsTheSqueezedForm) {
    // The squeezed square stands on the plate of the door in front of it: the latch opens the
    // door, the body slides on along a one-cell corridor and finds no room to grow tall.
    const std::vector<std::string> target = {"######", "######", ".....#", "######", "######"};
    // Plate and door share group 0, mask value 1. On landing the door is shut and forces a square
    // at 4. The plate under it latches after 0 units, which puts (4, 20) in the path twice. The
    // wall at 40 is then 32 units off, so the anchor ends at 36 and the distance is 32 + 32 = 64.
    VellomarPuzzle p = loaded(squeeze_level(target, {{{0, 2}, 0}}, {{{1, 2}, 0}}));
    const SwipeResult r = p._transition(0, {24, 20}, FORM_FLAT, RIGHT, 0);
    EXPECT_EQ(r.kind, SwipeKind::IMPACT_WITHOUT_ROOM);
    EXPECT_EQ(r.crossings, (std::vector<GateCrossing>{{0, 1, {56, 20}, {4, 20}, true}}));
    EXPECT_EQ(r.switch_events, (std::vector<SwitchEvent>{{1, {4, 20}, 1, false}}));
    EXPECT_EQ(r.anchor, (IntVec{36, 20}));
    EXPECT_EQ(r.form, FORM_SQUARE);
    EXPECT_TRUE(r.reshaped);
    EXPECT_FALSE(r.sticky_contact);
    EXPECT_EQ(r.switch_mask, 1);
    EXPECT_EQ(r.distance, 64);
    EXPECT_EQ(r.path, (std::vector<IntVec>{{24, 20}, {56, 20}, {4, 20}, {4, 20}, {36, 20}}));
}

// An impact in these directions has no further form to give, so the body keeps its own and always
// has room for it. The taller body is 2 wide and slides from a left face at 19 to the wall at 8,
// resting at 9. The flatter one is 2 high and slides from 21 to the floor at 56, resting at 55.
TEST(SwipeRecords, EndOfTheFormScaleStopsWithoutReshaping) {
    std::vector<std::string> map(8, "#........#");
    map[0] = map[7] = "##########";
    map[1] = "#S.......#";
    VellomarPuzzle p = loaded(level({section(map, {{UP, {1, 2}, -1}})}));
    SwipeResult r = p._transition(0, {20, 32}, FORM_TALLER, LEFT, 0);
    EXPECT_EQ(r.kind, SwipeKind::IMPACT);
    EXPECT_EQ(r.form, FORM_TALLER);
    EXPECT_EQ(r.anchor, (IntVec{9, 32}));
    EXPECT_EQ(r.anchor, r.contact_anchor);
    EXPECT_FALSE(r.reshaped);
    EXPECT_EQ(r.path, (std::vector<IntVec>{{20, 32}, {9, 32}}));
    r = p._transition(0, {40, 20}, FORM_FLATTER, DOWN, 0);
    EXPECT_EQ(r.kind, SwipeKind::IMPACT);
    EXPECT_EQ(r.form, FORM_FLATTER);
    EXPECT_EQ(r.anchor, (IntVec{40, 55}));
    EXPECT_EQ(r.anchor, r.contact_anchor);
    EXPECT_FALSE(r.reshaped);
}

TEST(SwipeRecords, StickyWallHoldsTheForm) {
    // Cell (7, 3) is the piece of the right wall in the body's row. The final anchor equals the
    // contact anchor, so the path lists that point once.
    VellomarPuzzle p = loaded(level({open_room({{7, 3}})}));
    const SwipeResult r = p.swipe(RIGHT);
    EXPECT_EQ(r.kind, SwipeKind::IMPACT);
    EXPECT_TRUE(r.sticky_contact);
    EXPECT_EQ(r.form, FORM_SQUARE);
    EXPECT_EQ(r.anchor, (IntVec{52, 28}));
    EXPECT_EQ(r.anchor, r.contact_anchor);
    EXPECT_FALSE(r.reshaped);
    EXPECT_EQ(r.path, (std::vector<IntVec>{{28, 28}, {52, 28}}));
}

// A plate under a body that has not moved counts as an event of its own, so a swipe that would
// otherwise be UNCHANGED becomes a move.
TEST(SwipeRecords, PlateUnderTheBodyLatchesAtDistanceZeroBeforeTheImpact) {
    // With room: the body grows tall in place against the wall.
    VellomarPuzzle p = loaded(level({open_room(
        {}, {{{1, 1}, 0}}, {"########", "#S.....#", "#......#", "#......#", "########"})}));
    SwipeResult r = p.swipe(LEFT);
    EXPECT_EQ(r.kind, SwipeKind::IMPACT);
    EXPECT_EQ(r.switch_events, (std::vector<SwitchEvent>{{0, {12, 12}, 1, false}}));
    // The left face stays on the wall at 8, so a body 4 wide sits at x 10. Centred on y 12 and 16
    // high it would cover 4 to 20 and cut into the top wall, so it is shifted down 4 units to y
    // 16.
    EXPECT_EQ(r.anchor, (IntVec{10, 16}));
    EXPECT_EQ(r.form, FORM_TALL);
    EXPECT_EQ(r.distance, 0);
    // These are the start, the plate, the contact and the reshaped anchor. The first three
    // coincide because nothing was slid.
    EXPECT_EQ(r.path, (std::vector<IntVec>{{12, 12}, {12, 12}, {12, 12}, {10, 16}}));
    EXPECT_EQ(p.moves, 1);
    EXPECT_EQ(p.switch_mask, 1);

    // Without room: the impact without room stays at the start anchor.
    VellomarPuzzle q = loaded(
        level({section({"#####", "#S..#", "#####"}, {{UP, {1, 2}, -1}}, {}, {{{1, 1}, 0}})}));
    r = q.swipe(LEFT);
    EXPECT_EQ(r.kind, SwipeKind::IMPACT_WITHOUT_ROOM);
    EXPECT_EQ(r.anchor, (IntVec{12, 12}));
    EXPECT_EQ(r.switch_mask, 1);
    EXPECT_EQ(r.path, (std::vector<IntVec>{{12, 12}, {12, 12}, {12, 12}}));
    EXPECT_EQ(q.moves, 1);
}

TEST(SwipeRecords, RestingBodyLatchesEveryPlateUnderItInOneEvent) {
    // The sliding square covers y 24 to 32 and only touches the plates in rows 2 and 4 at their
    // edges. Once tall it covers 20 to 36 and overlaps both. The single event carries the mask
    // with both bits, 1 + 2 = 3, and ends in true, while a plate met during the slide gives false.
    VellomarPuzzle p = loaded(level({open_room({}, {{{6, 2}, 0}, {{6, 4}, 1}})}));
    const SwipeResult r = p.swipe(RIGHT);
    EXPECT_EQ(r.kind, SwipeKind::IMPACT);
    EXPECT_EQ(r.anchor, (IntVec{54, 28}));
    EXPECT_EQ(r.switch_events, (std::vector<SwitchEvent>{{0, {54, 28}, 3, true}}));
    EXPECT_EQ(r.switch_mask, 3);
    EXPECT_EQ(p.switch_mask, 3);
}

// The square slides past below the spike in row 2, but the tall form reaches up to y 20 and
// overlaps that row. The kind remains IMPACT, so the death has to be read from the dead flag.
TEST(SwipeRecords, ReshapeOntoASpikeKills) {
    VellomarPuzzle p = loaded(level({open_room(
        {}, {}, {"########", "#......#", "#.....v#", "#..S...#", "#......#", "########"})}));
    const SwipeResult r = p.swipe(RIGHT);
    EXPECT_EQ(r.kind, SwipeKind::IMPACT);
    EXPECT_TRUE(r.collision);
    EXPECT_TRUE(r.dead);
    EXPECT_TRUE(p.dead);
}

TEST(SwipeRecords, BodyAlreadyOnASpikeDiesOnAnySwipeWithRoom) {
    VellomarPuzzle p = loaded(level({section({"######", "#S^..#", "######"}, {{UP, {1, 2}, -1}})}));
    // Downward the wall is at distance 0, and a swipe that cannot move is reported unchanged
    // before spikes count. To the right there is room, so the overlap that is already there kills
    // after 0 units.
    EXPECT_EQ(p._transition(0, {20, 12}, FORM_SQUARE, DOWN, 0).kind, SwipeKind::UNCHANGED);
    const SwipeResult r = p._transition(0, {20, 12}, FORM_SQUARE, RIGHT, 0);
    EXPECT_EQ(r.kind, SwipeKind::SPIKE_DEATH);
    EXPECT_EQ(r.distance, 0);
    EXPECT_EQ(r.anchor, (IntVec{20, 12}));
    EXPECT_EQ(r.path, (std::vector<IntVec>{{20, 12}, {20, 12}}));
}

// ---- Gates

// A ring of two screens, both with a right-hand gate into the other.
LevelDefinition ring_level(std::vector<SwitchPlacement> switches = {}) {
    // Neither middle row has a wall and each right edge leads into the other screen, so a square
    // swiped right meets nothing that would stop it.
    return level({section({"###", "S..", "###"}, {{RIGHT, {1, 2}, 1}}),
                  section({"#.#", "...", "###"}, {{RIGHT, {1, 2}, 0}, {UP, {1, 2}, -1}}, {},
                          std::move(switches))});
}

TEST(Gates, NinthCrossingAbandonsTheSwipe) {
    // The plate in section 1 is latched on the way round. The abandoned swipe still returns the
    // starting state, with section 0, anchor (4, 12), mask 0 and no move counted.
    VellomarPuzzle p = loaded(ring_level({{{1, 1}, 0}}));
    const SwipeResult r = p.swipe(RIGHT);
    EXPECT_EQ(r.kind, SwipeKind::GATE_LOOP);
    expect_keys(r, join({BASE, RESOLVED, {"gate_loop"}}));
    EXPECT_TRUE(r.gate_loop);
    EXPECT_FALSE(r.changed);
    EXPECT_TRUE(r.collision);
    EXPECT_EQ(r.distance, 0);
    EXPECT_EQ(r.anchor, (IntVec{4, 12}));
    EXPECT_EQ(r.section, 0);
    EXPECT_EQ(r.switch_mask, 0);  // the plate on the ring is dropped with the rest
    EXPECT_TRUE(r.switch_events.empty());
    EXPECT_EQ(p.moves, 0);
    EXPECT_EQ(p.switch_mask, 0);
    EXPECT_EQ(p.anchor, (IntVec{4, 12}));
}

TEST(Gates, EightCrossingsThenAStopIsAnOrdinaryMove) {
    // Sections 0 to 7 each open into the next and section 8 ends in a wall, so the swipe makes
    // exactly the 8 crossings that are still allowed.
    std::vector<SectionDefinition> chain;
    for (int k = 0; k < 8; ++k)
        chain.push_back(section({"###", k == 0 ? "S.." : "...", "###"}, {{RIGHT, {1, 2}, k + 1}}));
    chain.push_back(section({"###", "..#", "###"}, {{UP, {1, 2}, -1}}));
    VellomarPuzzle p = loaded(level(chain));
    const SwipeResult r = p.swipe(RIGHT);
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(r.kind, SwipeKind::IMPACT_WITHOUT_ROOM);
    ASSERT_EQ(r.crossings.size(), 8u);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(r.crossings[k].from, k);
        EXPECT_EQ(r.crossings[k].to, k + 1);
        EXPECT_EQ(r.crossings[k].at, (IntVec{28, 12}));
        EXPECT_EQ(r.crossings[k].entry, (IntVec{4, 12}));
    }
    EXPECT_EQ(r.section, 8);
    EXPECT_EQ(r.anchor, (IntVec{12, 12}));
    // From anchor 4 each of the eight screens, 24 units wide, takes 24 to clear. The last screen
    // adds 8 up to its wall at 16, for a total of 200.
    EXPECT_EQ(r.distance, 24 + 7 * 24 + 8);
    // The path has the start, a contact and a landing for each crossing, and the final contact, 18
    // points in all.
    EXPECT_EQ(r.path.size(), 1u + 2 * 8 + 1);
    EXPECT_EQ(p.section, 8);
    EXPECT_EQ(p.view_section, 8);
}

TEST(Gates, GateTooNarrowStopsTheBodyAtTheEdge) {
    VellomarPuzzle p =
        loaded(level({section({"#####", "#S...", "#....", "#####"}, {{RIGHT, {1, 2}, -1}})}));
    // Sixteen units tall against a one-row opening.
    SwipeResult r = p._transition(0, {14, 16}, FORM_TALL, RIGHT, 0);
    EXPECT_EQ(r.kind, SwipeKind::IMPACT_WITHOUT_ROOM);
    // The body covers y 8 to 24 and the opening only 8 to 16, so the section edge at 40 acts as a
    // wall and the anchor stops at 38. The next form is 32 high and only 16 units are free.
    EXPECT_EQ(r.anchor, (IntVec{38, 16}));
    EXPECT_TRUE(r.crossings.empty());
    // One unit out of line.
    r = p._transition(0, {12, 13}, FORM_SQUARE, RIGHT, 0);
    // The body now covers y 9 to 17, one unit past the end of the opening. A small miss is not
    // nudged into line; the whole body has to lie within the span.
    EXPECT_TRUE(r.collision);
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(r.contact_anchor, (IntVec{36, 13}));
    // Level with the opening.
    EXPECT_TRUE(p._transition(0, {12, 12}, FORM_SQUARE, RIGHT, 0).complete);
}

TEST(Gates, GateThatCanLandNoFormActsAsAWall) {
    // Column 0 of the target's open row is wall, and a landing always starts flush with that edge,
    // so no form fits there. The body stops at the source edge, x 40, and the corridor leaves no
    // room to grow tall.
    VellomarPuzzle p = loaded(level({section({"#####", "#S...", "#####"}, {{RIGHT, {1, 2}, 1}}),
                                     section({"###", "#..", "###"}, {{RIGHT, {1, 2}, -1}})}));
    const SwipeResult r = p.swipe(RIGHT);
    EXPECT_EQ(r.kind, SwipeKind::IMPACT_WITHOUT_ROOM);
    EXPECT_EQ(r.section, 0);
    EXPECT_EQ(r.anchor, (IntVec{36, 12}));
    EXPECT_TRUE(r.crossings.empty());
}

TEST(Gates, CrossingRecordsContactAndLandingAndExitAddsNoCrossing) {
    // The sections are 40 and 32 units wide. The first leg goes from 12 to 44, the landing is at 4
    // and the second leg goes from 4 to 36, 32 units each. The exit adds a path point only.
    VellomarPuzzle p = loaded(level({section({"#####", "#S...", "#####"}, {{RIGHT, {1, 2}, 1}}),
                                     section({"####", "....", "####"}, {{RIGHT, {1, 2}, -1}})}));
    const SwipeResult r = p.swipe(RIGHT);
    EXPECT_EQ(r.kind, SwipeKind::COMPLETION);
    EXPECT_EQ(r.crossings, (std::vector<GateCrossing>{{0, 1, {44, 12}, {4, 12}, false}}));
    EXPECT_EQ(r.section, 1);
    EXPECT_EQ(r.anchor, (IntVec{36, 12}));
    EXPECT_EQ(r.path, (std::vector<IntVec>{{12, 12}, {44, 12}, {4, 12}, {36, 12}}));
    EXPECT_EQ(r.distance, 32 + 32);
}

// ---- Refusals and the Hard limit

TEST(Refusals, NonDirectionsAndFinishedEnginesAreRefusedWithTheirFlags) {
    VellomarPuzzle p = loaded(level({open_room()}));
    for (IntVec d : {IntVec{0, 0}, IntVec{1, 1}, IntVec{2, 0}, IntVec{0, -2}}) {
        const SwipeResult r = p.swipe(d);
        EXPECT_EQ(r.kind, SwipeKind::REFUSAL);
        expect_keys(r, BASE);
        EXPECT_EQ(r.anchor, p.anchor);
        EXPECT_FALSE(r.dead);
    }
    EXPECT_EQ(p.moves, 0);
    // The flags are set by hand to show that each one alone causes the refusal and is echoed in
    // the result.
    p.dead = true;
    SwipeResult r = p.swipe(RIGHT);
    EXPECT_EQ(r.kind, SwipeKind::REFUSAL);
    EXPECT_TRUE(r.dead);
    EXPECT_FALSE(r.complete);
    p.dead = false;
    p.complete = true;
    r = p.swipe(RIGHT);
    EXPECT_EQ(r.kind, SwipeKind::REFUSAL);
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(p.moves, 0);
}

TEST(Refusals, TransitionOutsideTheRulesChangesNothing) {
    // The calls pass, in turn, a section that does not exist, a form beyond the scale, a diagonal
    // direction and a negative mask. The answer is UNCHANGED, whereas swipe answers a bad
    // direction with REFUSAL.
    const VellomarPuzzle p = loaded(level({open_room()}));
    for (const SwipeResult& r : {p._transition(5, {28, 28}, FORM_SQUARE, RIGHT, 0),
                                 p._transition(0, {28, 28}, 7, RIGHT, 0),
                                 p._transition(0, {28, 28}, FORM_SQUARE, {1, 1}, 0),
                                 p._transition(0, {28, 28}, FORM_SQUARE, RIGHT, -1)}) {
        EXPECT_EQ(r.kind, SwipeKind::UNCHANGED);
        EXPECT_FALSE(r.changed);
    }
}

TEST(Refusals, TransitionIsPureAndMatchesTheSwipe) {
    // This swipe latches two plates, so a probe that wrote to the engine would show in the mask as
    // well as in the anchor.
    VellomarPuzzle p = loaded(level({open_room({}, {{{6, 2}, 0}, {{6, 4}, 1}})}));
    const VellomarPuzzle before = p;
    const SwipeResult probe = p._transition(p.section, p.anchor, p.form, RIGHT, p.switch_mask);
    EXPECT_EQ(p.anchor, before.anchor);
    EXPECT_EQ(p.switch_mask, 0);
    const SwipeResult move = p.swipe(RIGHT);
    EXPECT_EQ(move.anchor, probe.anchor);
    EXPECT_EQ(move.form, probe.form);
    EXPECT_EQ(move.switch_mask, probe.switch_mask);
    EXPECT_EQ(move.path, probe.path);
    EXPECT_EQ(move.switch_events, probe.switch_events);
    EXPECT_FALSE(probe.moves.has_value());
    EXPECT_EQ(p.anchor, probe.anchor);
    EXPECT_EQ(p.switch_mask, 3);
}

// Counting back from the limit keeps the rows independent of its value: 1 before and 0 after means
// that the move brought the counter onto the limit.
struct HardCase {
    const char* what;
    LevelDefinition def;
    IntVec direction;
    int moves_before;  // counted back from the limit
    bool dead;
    bool complete;
    bool hard_failed;
    int moves_after;  // counted back from the limit
};

TEST(HardMode, TheMoveThatReachesTheLimitMustComplete) {
    const LevelDefinition room = level({open_room()});
    const LevelDefinition exit =
        level({section({"#####", "#S...", "#####"}, {{RIGHT, {1, 2}, -1}})});
    const LevelDefinition spike =
        level({section({"#######", "#S..v.#", "#######"}, {{UP, {1, 2}, -1}})});
    // Only the first row fails because of the limit. Completing on the last move wins over it, and
    // a spike death there is reported without hard_failed.
    const HardCase cases[] = {
        {"move reaching the limit", room, RIGHT, 1, true, false, true, 0},
        {"move below the limit", room, RIGHT, 2, false, false, false, 1},
        {"completion at the limit", exit, RIGHT, 1, false, true, false, 0},
        {"spike death at the limit", spike, RIGHT, 1, true, false, false, 0},
        {"unchanged swipe counts nothing", room, UP, 1, false, false, false, 1},
    };
    for (const HardCase& c : cases) {
        VellomarPuzzle p = loaded(c.def);
        p.hard_mode = true;
        const int limit = p.hard_limit();
        // The second row starts at limit - 2, so a smaller limit would make the move count
        // negative.
        ASSERT_GE(limit, 2);
        // At y 12 the top face touches the wall at 8 and the upward swipe is unchanged; from the
        // start at y 28 it would slide 16 units.
        if (c.direction == UP) p.anchor = {28, 12};  // against the top wall
        p.moves = limit - c.moves_before;
        const SwipeResult r = p.swipe(c.direction);
        EXPECT_EQ(p.dead, c.dead) << c.what;
        EXPECT_EQ(r.dead, c.dead) << c.what;
        EXPECT_EQ(p.complete, c.complete) << c.what;
        EXPECT_EQ(r.hard_failed, c.hard_failed) << c.what;
        EXPECT_EQ(r.has_key("hard_failed"), c.hard_failed) << c.what;
        EXPECT_EQ(p.moves, limit - c.moves_after) << c.what;
        // An unchanged result has no moves key to compare.
        if (r.changed) {
            EXPECT_EQ(r.moves, p.moves) << c.what;
        }
    }
}

TEST(HardMode, OffMeansNoLimit) {
    VellomarPuzzle p = loaded(level({open_room()}));
    p.moves = p.hard_limit() + 5;
    const SwipeResult r = p.swipe(RIGHT);
    EXPECT_FALSE(r.dead);
    EXPECT_FALSE(r.hard_failed);
}

}  // namespace
}  // namespace vellomar
