// Forms, body rectangles, rectangle conventions and the form after an impact.
#include <algorithm>

#include "engine_fixture.h"

namespace vellomar {
namespace {

using test::level;
using test::loaded;
using test::section;

// Pins down the integer geometry that movement rests on: a scale of five forms, a body rectangle
// centred on an anchor, and walls measured in cells of 8 units. The static functions are checked
// with literal numbers first. Small loaded rooms then show that the overloads without arguments
// read the engine's current anchor and form, so a direct write to those fields changes their
// answer at once.
TEST(Geometry, ImpactFormStepsAlongTheScaleAndClampsAtItsEnds) {
    struct Case {
        int form;
        IntVec dir;
        int expected;
    };
    const Case cases[] = {
        {FORM_SQUARE, UP, FORM_FLAT},       {FORM_SQUARE, DOWN, FORM_FLAT},
        {FORM_SQUARE, LEFT, FORM_TALL},     {FORM_SQUARE, RIGHT, FORM_TALL},
        {FORM_FLATTER, DOWN, FORM_FLATTER}, {FORM_FLATTER, UP, FORM_FLATTER},
        {FORM_TALLER, RIGHT, FORM_TALLER},  {FORM_TALLER, LEFT, FORM_TALLER},
        {FORM_TALL, DOWN, FORM_SQUARE},     {FORM_FLAT, LEFT, FORM_SQUARE},
        {FORM_TALLER, UP, FORM_TALL},       {FORM_FLATTER, RIGHT, FORM_FLAT},
    };
    // An impact moves the form one step: up or down adds 1, left or right subtracts 1, and the
    // result stays within -2 to 2. FLATTER (2) hit from the side becomes FLAT (1), while TALLER
    // (-2) hit from the side stays as it is.
    for (const Case& c : cases)
        EXPECT_EQ(VellomarPuzzle::impact_form(c.form, c.dir), c.expected)
            << "form " << c.form << " dir " << c.dir.x << "," << c.dir.y;
}

TEST(Geometry, FormTablesHoldTheFiveBodies) {
    const IntVec sizes[] = {{2, 32}, {4, 16}, {8, 8}, {16, 4}, {32, 2}};
    const char* names[] = {"TALLER", "TALL", "SQUARE", "FLAT", "FLATTER"};
    for (int i = 0; i < 5; ++i) {
        const int f = FORMS[i];
        // Forms run from -2 to 2 and serve directly as keys, so FORM_SIZES and FORM_NAMES have to
        // accept negative indices.
        EXPECT_EQ(f, i - 2);
        EXPECT_EQ(FORM_SIZES[f], sizes[i]);
        EXPECT_EQ(FORM_SIZES[f].x * FORM_SIZES[f].y, BODY_AREA);
        EXPECT_EQ(FORM_NAMES[f], names[i]);
        EXPECT_EQ(VellomarPuzzle::body_size(f), sizes[i]);
    }
    // The order is clockwise from UP.
    EXPECT_EQ(DIRECTIONS[0], UP);
    EXPECT_EQ(DIRECTIONS[1], RIGHT);
    EXPECT_EQ(DIRECTIONS[2], DOWN);
    EXPECT_EQ(DIRECTIONS[3], LEFT);
}

TEST(Geometry, BodyBoundsCentreTheBodyOnItsAnchor) {
    EXPECT_EQ(VellomarPuzzle::body_bounds({12, 20}, FORM_SQUARE), (IntRect{{8, 16}, {8, 8}}));
    // The top left corner is the anchor minus half the size: (9, 16) less (1, 16) gives (8, 0).
    EXPECT_EQ(VellomarPuzzle::body_bounds({9, 16}, FORM_TALLER), (IntRect{{8, 0}, {2, 32}}));
    EXPECT_EQ(VellomarPuzzle::body_bounds({16, 5}, FORM_FLATTER), (IntRect{{0, 4}, {32, 2}}));
}

TEST(Geometry, RectanglesIntersectOnlyWithPositiveOverlap) {
    const IntRect a{{0, 0}, {8, 8}};
    EXPECT_FALSE(a.intersects({{8, 0}, {8, 8}}));  // edge to edge
    EXPECT_FALSE(a.intersects({{8, 8}, {8, 8}}));  // corner to corner
    EXPECT_TRUE(a.intersects({{7, 7}, {8, 8}}));   // one unit square
    // The right edge is at -4 + 5 = 1, one unit inside.
    EXPECT_TRUE(a.intersects({{-4, 2}, {5, 1}}));
    EXPECT_EQ(a.end(), (IntVec{8, 8}));
}

TEST(Geometry, BodyMeasuresFollowTheEngineStateWithoutArguments) {
    VellomarPuzzle p = loaded(level({section({"######", "#S...#", "######"}, {{UP, {1, 2}, -1}})}));
    EXPECT_EQ(p.body_size(), (IntVec{8, 8}));
    EXPECT_EQ(p.body_bounds(), (IntRect{{8, 8}, {8, 8}}));
    const SwipeResult r = p.swipe(RIGHT);
    ASSERT_TRUE(r.changed);
    // A one-cell corridor leaves the tall form no room: the body stays square at the far wall.
    EXPECT_EQ(p.anchor, (IntVec{36, 12}));
    EXPECT_EQ(p.body_bounds(), (IntRect{{32, 8}, {8, 8}}));
    p.form = FORM_TALL;
    EXPECT_EQ(p.body_size(), (IntVec{4, 16}));
    EXPECT_EQ(p.body_bounds({10, 10}), (IntRect{{8, 2}, {4, 16}}));
}

TEST(Geometry, WallsAreOneCellRectangleEachInMapOrder) {
    VellomarPuzzle p = loaded(level({section({"##.", "#S#", "..#"}, {{DOWN, {0, 1}, -1}})}));
    // Rows run top to bottom and cells left to right within a row; the start and the dots give no
    // wall.
    const std::vector<IntRect> expected = {{{0, 0}, {8, 8}},
                                           {{8, 0}, {8, 8}},
                                           {{0, 8}, {8, 8}},
                                           {{16, 8}, {8, 8}},
                                           {{16, 16}, {8, 8}}};
    EXPECT_EQ(p.section_walls(0), expected);
    // A rectangle built anew counts as in the list, by value.
    const IntRect probe{{16, 8}, {8, 8}};
    EXPECT_NE(std::find(p.walls.begin(), p.walls.end(), probe), p.walls.end());
}

}  // namespace
}  // namespace vellomar
