// The followed friend's record: label, short code, room on the map and colour row.
#include "frontends/adventure/friend_entry.h"

#include <gtest/gtest.h>

namespace vellomar {
namespace {

TEST(FriendEntry, LabelRoomAndSkin) {
    EXPECT_EQ(FriendEntry::label_for("AB12CD34"), "Glomby CD34");
    EXPECT_EQ(FriendEntry::short_code("XYZ"), "XYZ");
    EXPECT_EQ(FriendEntry::short_code(""), "");
    struct Case {
        int level;
        int room_count;
        int room;
    };
    // Level 0 stands at the first room; the level counts from 1; clamped to the map.
    for (Case c : {Case{0, 200, 0}, Case{1, 200, 0}, Case{2, 200, 1}, Case{200, 200, 199},
                   Case{1000, 200, 199}, Case{-5, 200, 0}, Case{3, 0, 0}}) {
        FriendEntry f;
        f.level = c.level;
        EXPECT_EQ(f.room(c.room_count), c.room) << c.level << " of " << c.room_count;
    }
    for (auto [skin, row] : {std::pair<int, int>{-1, 0}, {0, 0}, {5, 5}, {8, 8}, {99, 8}}) {
        FriendEntry f;
        f.skin = skin;
        EXPECT_EQ(f.skin_row(), row) << skin;
    }
}

}  // namespace
}  // namespace vellomar
