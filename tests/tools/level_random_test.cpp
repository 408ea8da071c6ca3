// The generator's random source: reproducible, platform-independent and unbiased in its ranges.
#include "tools/level_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace vellomar {
namespace {

TEST(LevelRandom, OneSeedGivesOneSequence) {
    LevelRandom a(1001);
    LevelRandom b(7);
    b.reseed(1001);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(a.next_u32(), b.next_u32());
    LevelRandom c(1002);
    LevelRandom d(1001);
    int same = 0;
    for (int i = 0; i < 100; ++i) same += (c.next_u32() == d.next_u32()) ? 1 : 0;
    EXPECT_LT(same, 3);
}

TEST(LevelRandom, SequenceIsFixedAcrossPlatforms) {
    // The committed level table was drawn from these values; a change here changes every level a
    // seed gives, so it has to be deliberate.
    LevelRandom random(1001);
    const std::array<std::uint32_t, 4> expected{0xd7693e57u, 0x99eab630u, 0xeff2bd98u, 0x66120fc4u};
    for (std::uint32_t value : expected) EXPECT_EQ(random.next_u32(), value);
}

TEST(LevelRandom, RangeCoversBothEndsAndNothingElse) {
    LevelRandom random(42);
    std::array<int, 7> seen{};
    for (int i = 0; i < 7000; ++i) {
        const int value = random.range(-4, 2);
        ASSERT_GE(value, -4);
        ASSERT_LE(value, 2);
        ++seen[static_cast<std::size_t>(value + 4)];
    }
    for (int count : seen) {
        EXPECT_GT(count, 850);
        EXPECT_LT(count, 1150);
    }
}

TEST(LevelRandom, RangeOfOneValueStillAdvances) {
    LevelRandom a(5);
    LevelRandom b(5);
    EXPECT_EQ(a.range(3, 3), 3);
    b.next_u32();
    EXPECT_EQ(a.next_u32(), b.next_u32());
}

TEST(LevelRandom, RealLiesInTheUnitInterval) {
    LevelRandom random(9);
    double low = 1.0;
    double high = 0.0;
    for (int i = 0; i < 10000; ++i) {
        const double value = random.real();
        ASSERT_GE(value, 0.0);
        ASSERT_LT(value, 1.0);
        low = std::min(low, value);
        high = std::max(high, value);
    }
    EXPECT_LT(low, 0.01);
    EXPECT_GT(high, 0.99);
}

}  // namespace
}  // namespace vellomar
