// Room table entries convert to exactly the room records they spell.
#include "campaign/room_literal.h"

#include <gtest/gtest.h>

namespace vellomar {
namespace {

// Held as the built-in tables are: constant data at namespace scope, in the authoring layout.
constexpr RoomLiteral ROOMS[] = {
    {
        {.sections =
             {
                 {{
                      "#####",
                      "#S..#",
                      "#...#",
                      "#...#",
                  },
                  {{DOWN, {1, 4}, 1}},
                  {{0, 0}},
                  {{.cell = {2, 2}, .id = 1}},
                  {{.cell = {3, 1}, .id = 1}}},
                 {{
                      "#...#",
                      "#...#",
                      "#....",
                      "#####",
                  },
                  {{UP, {1, 4}, 0}, {RIGHT, {2, 3}, -1}},
                  {},
                  {},
                  {}},
             }},
        "first_slide",
        "Hello, Glomby",
        "Swipe once and Glomby slides until something stops it.",
        "swipe",
        3,
        {0, -1},
        {0},
        {},
        true,
    },
};

// The literal gives these keys by position, so the checks lean on values that differ: introduced
// {0, -1}, allowed {0} and required empty would fail if two of those lists changed places.
TEST(RoomLiteral, ConvertsTheRoomKeysAndItsLevel) {
    const RoomDefinition room = to_definition(ROOMS[0]);
    EXPECT_EQ(room.id, "first_slide");
    EXPECT_EQ(room.title, "Hello, Glomby");
    EXPECT_EQ(room.lesson, "Swipe once and Glomby slides until something stops it.");
    EXPECT_EQ(room.cue, "swipe");
    EXPECT_EQ(room.target, 3);
    EXPECT_EQ(room.introduced_forms, (std::vector<int>{0, -1}));
    EXPECT_EQ(room.allowed_forms, (std::vector<int>{0}));
    EXPECT_TRUE(room.required_forms.empty());
    EXPECT_TRUE(room.teaches_refusal);

    // Asserted rather than expected, because the lines below index both sections and a shorter
    // vector would be read out of bounds. The gate, switch and door sizes are asserted for the
    // same reason.
    ASSERT_EQ(room.sections.size(), 2u);
    EXPECT_EQ(room.sections[0].map[1], "#S..#");
    ASSERT_EQ(room.sections[0].gates.size(), 1u);
    EXPECT_EQ(room.sections[0].gates[0].to, 1);
    ASSERT_EQ(room.sections[0].sticky_cells.size(), 1u);
    ASSERT_EQ(room.sections[0].switches.size(), 1u);
    EXPECT_EQ(room.sections[0].switches[0].id, 1);
    ASSERT_EQ(room.sections[0].doors.size(), 1u);
    // Switch and door are both spelled as a cell with id 1, so the id cannot tell the two lists
    // apart. The cell can: the door is at {3, 1}, the switch at {2, 2}.
    EXPECT_EQ(room.sections[0].doors[0].cell, (IntVec{3, 1}));
    ASSERT_EQ(room.sections[1].gates.size(), 2u);
    // Reading the second gate checks order too: the first, UP with to 0, would fail both lines.
    EXPECT_EQ(room.sections[1].gates[1].dir, RIGHT);
    EXPECT_EQ(room.sections[1].gates[1].to, -1);
}

}  // namespace
}  // namespace vellomar
