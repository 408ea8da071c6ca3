// Tests of the hero's colour skins: the table, the lookups and availability.
#include "campaign/adventure_cosmetics.h"

#include <gtest/gtest.h>

namespace vellomar {
namespace {

// One expected table row. A row with no star price holds an empty optional, which does not compare
// equal to a price of 0 stars.
struct SkinCase {
    const char* id;
    const char* title;
    uint32_t color;
    int64_t clears;
    std::optional<int64_t> stars;
};

TEST(Cosmetics, TheNineColoursInTheirFixedOrder) {
    const SkinCase expected[] = {
        {"default", "Lime", 0xc5e75d, 0, 0},         {"peach", "Peach", 0xffbc98, 3, 6},
        {"mint", "Mint", 0x8ee4c0, 8, 24},           {"moss", "Moss", 0xa2be75, 12, 36},
        {"sunset", "Sunset", 0xffb06c, 24, 60},      {"moon", "Moon", 0xc1d0ff, 36, 90},
        {"aurora", "Aurora", 0x8edee4, -1, {}},      {"berry", "Berry", 0xe9a1d1, -1, {}},
        {"starlight", "Starlight", 0xf7e4a3, -1, {}}};
    // Stops the test when the sizes differ, since the loop would otherwise index past the end of
    // the expected rows.
    ASSERT_EQ(Cosmetics::SKINS.size(), std::size(expected));
    for (size_t i = 0; i < Cosmetics::SKINS.size(); ++i) {
        const SkinRow& row = Cosmetics::SKINS[i];
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(row.id, expected[i].id);
        EXPECT_EQ(row.title, expected[i].title);
        EXPECT_EQ(row.color, expected[i].color);
        EXPECT_EQ(row.clears, expected[i].clears);
        EXPECT_EQ(row.stars, expected[i].stars);
        // Comparing addresses proves that the lookup returns a reference into the table itself,
        // not an equal copy or another row.
        EXPECT_EQ(&Cosmetics::skin(expected[i].id), &row);
        EXPECT_EQ(Cosmetics::skin_number(expected[i].id), static_cast<int64_t>(i));
    }
}

TEST(Cosmetics, UnknownIdsFallBackToTheFirstRow) {
    EXPECT_EQ(Cosmetics::skin("moon").id, "moon");
    // Ids match exactly: a capital letter or a trailing space is enough to miss, and a miss gives
    // row 0 rather than an error.
    for (const char* id : {"Moon", "", "gold", "moon "}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Cosmetics::skin(id).id, "default");
        EXPECT_EQ(Cosmetics::skin_number(id), 0);
    }
}

TEST(Cosmetics, FriendSkinNumbersAreClampedIntoTheTable) {
    // Numbers outside 0 to 8 go to the nearest end, so 12 gives row 8 and -3 gives row 0, while 5
    // inside the range is left alone.
    const std::pair<int64_t, const char*> cases[] = {
        {12, "starlight"}, {-3, "default"}, {0, "default"}, {8, "starlight"}, {5, "moon"}};
    for (auto [number, id] : cases) EXPECT_EQ(Cosmetics::skin_at(number).id, id) << number;
}

struct AvailabilityCase {
    const char* id;
    int64_t total_stars;
    std::vector<std::string> granted;
    bool available;
};

TEST(Cosmetics, AvailabilityByStarsOrGrant) {
    // A star price is met exactly at its value: mint costs 24, so 23 stars fail and 24 pass. A
    // grant replaces the stars only for its own id, so holding moon does not open sunset. Rows
    // without a price are available at 0 stars. Unknown ids are refused even with 600 stars or a
    // grant, although the plain lookup would fall back to the default row.
    const AvailabilityCase cases[] = {{"default", 0, {}, true},
                                      {"peach", 5, {}, false},
                                      {"peach", 6, {}, true},
                                      {"peach", 5, {"peach"}, true},
                                      {"mint", 23, {}, false},
                                      {"mint", 24, {}, true},
                                      {"moss", 36, {}, true},
                                      {"sunset", 59, {}, false},
                                      {"sunset", 60, {}, true},
                                      {"sunset", 59, {"sunset"}, true},
                                      {"sunset", 59, {"moon"}, false},
                                      {"moon", 89, {}, false},
                                      {"moon", 90, {}, true},
                                      {"aurora", 0, {}, true},
                                      {"berry", 0, {}, true},
                                      {"starlight", 0, {}, true},
                                      {"gold", 600, {"gold"}, false},
                                      {"Moon", 600, {}, false},
                                      {"", 600, {}, false}};
    for (const AvailabilityCase& c : cases) {
        EXPECT_EQ(Cosmetics::skin_available(c.id, c.total_stars, c.granted), c.available)
            << c.id << " with " << c.total_stars << " stars";
    }
}

struct GrantCase {
    int64_t version;
    int64_t cleared;
    std::vector<std::string> listed;
    std::vector<std::string> granted;
};

TEST(Cosmetics, OlderSavesGrantColoursByRoomsCleared) {
    // Versions 1 and 2 grant each row whose clears count is reached: 8 clears cover 0, 3 and 8,
    // giving default, peach and mint. Rows with clears of -1 are left out, even at a high count.
    // Version 3 ignores the clears and keeps only the listed ids, dropping aurora, the unknown
    // gold and the second peach. Results follow table order, not list order, and the last case
    // joins both sources.
    const GrantCase cases[] = {
        {2, 8, {}, {"default", "peach", "mint"}},
        {1, 0, {}, {"default"}},
        {1, 2, {}, {"default"}},
        {2, 36, {}, {"default", "peach", "mint", "moss", "sunset", "moon"}},
        {3, 200, {}, {}},
        {3, 0, {"moon", "peach", "aurora", "gold", "peach"}, {"peach", "moon"}},
        {2, 3, {"sunset"}, {"default", "peach", "sunset"}},
    };
    for (const GrantCase& c : cases) {
        EXPECT_EQ(Cosmetics::granted_skins(c.version, c.cleared, c.listed), c.granted)
            << "version " << c.version << ", " << c.cleared << " rooms cleared";
    }
}

}  // namespace
}  // namespace vellomar
