// Randomness: the cryptographic source, and the seeded generator's exact numbers and ranges.
#include "platform/random.h"

#include <gtest/gtest.h>

#include <map>

namespace vellomar::platform {
namespace {

TEST(CryptoRandom, FillsTheBytesAskedFor) {
    std::shared_ptr<RandomSource> source = system_random_source();
    ByteArray a = source->bytes(10);
    ByteArray b = source->bytes(10);
    ASSERT_EQ(a.size(), 10u);
    EXPECT_NE(a, b) << "two draws of 80 bits agree only by a miracle";
    // A large request must be filled completely, even where the system hands out random bytes in
    // smaller portions.
    EXPECT_EQ(source->bytes(100000).size(), 100000u);
    EXPECT_TRUE(source->bytes(0).empty());
}

// Reference numbers of the published algorithms, so the generator gives the same values on every
// platform and after any refactoring.
TEST(Rng, MatchesTheReferenceAlgorithm) {
    Rng raw;
    // Setting the state directly leaves seeding out, so these four numbers check the stepping
    // alone.
    raw.set_state({1, 2, 3, 4});
    // The numbers agree with xoshiro256**, which scrambles the second state word: 2 * 5 = 10,
    // rotated left by 7 bits is 1280, times 9 is 11520.
    EXPECT_EQ(raw.next_u64(), 11520u);
    EXPECT_EQ(raw.next_u64(), 0u);
    EXPECT_EQ(raw.next_u64(), 1509978240u);
    EXPECT_EQ(raw.next_u64(), 1215971899390074240u);

    Rng seeded(42);
    // The state is checked before any draw, so a failure shows whether the seeding or the stepping
    // changed.
    EXPECT_EQ(seeded.state(),
              (std::array<uint64_t, 4>{0xbdd732262feb6e95ull, 0x28efe333b266f103ull,
                                       0x47526757130f9f52ull, 0x581ce1ff0e4ae394ull}));
    EXPECT_EQ(seeded.next_u64(), 1546998764402558742u);
    EXPECT_EQ(seeded.next_u64(), 6990951692964543102u);
    EXPECT_EQ(seeded.next_u64(), 12544586762248559009u);

    // Text seeds are pinned as well, because a different hash would change the sequence of every
    // generator seeded from a name.
    EXPECT_EQ(Rng::seed_from_text("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(Rng::seed_from_text(""), 0xcbf29ce484222325ull);
}

TEST(Rng, SameSeedSameNumbers) {
    Rng a(Rng::seed_from_text("swipe"));
    Rng b(Rng::seed_from_text("swipe"));
    Rng c(Rng::seed_from_text("impact"));
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        uint64_t x = a.next_u64();
        EXPECT_EQ(x, b.next_u64());
        // One differing draw in the hundred is enough, as two seeds may agree on a single number
        // by chance.
        differs = differs || x != c.next_u64();
    }
    EXPECT_TRUE(differs);
    Rng zero;
    // A generator built from shifts and exclusive ors would stay at zero forever from this state,
    // so set_state() must not keep it.
    zero.set_state({0, 0, 0, 0});
    EXPECT_NE(zero.next_u64() | zero.next_u64(), 0u) << "the all-zero state is refused";
}

TEST(Rng, RangesStayInsideAndCoverEveryValue) {
    // The fixed seed makes the counts below the same on each run, so the tolerance cannot fail at
    // random.
    Rng rng(7);
    std::map<int64_t, int> counts;
    for (int i = 0; i < 60000; ++i) {
        int64_t v = rng.randi_range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 3);
        ++counts[v];
    }
    // Both bounds are included: -2 to 3 is six values, so 60000 draws give about 10000 each.
    ASSERT_EQ(counts.size(), 6u);
    for (auto [value, count] : counts) EXPECT_NEAR(count, 10000, 500) << value;

    EXPECT_EQ(rng.randi_range(5, 5), 5);
    for (int i = 0; i < 100; ++i) {
        // Reversed bounds are accepted and mean the same range, 1 to 10.
        int64_t v = rng.randi_range(10, 1);
        EXPECT_GE(v, 1);
        EXPECT_LE(v, 10);
    }
    // This span holds 2^64 values, a count that wraps to 0 in 64 bits.
    rng.randi_range(INT64_MIN, INT64_MAX);  // the whole range must not divide by zero

    // Floats exclude the upper bound, unlike randi_range().
    for (int i = 0; i < 10000; ++i) {
        double f = rng.randf();
        ASSERT_GE(f, 0.0);
        ASSERT_LT(f, 1.0);
        double p = rng.randf_range(0.96, 1.04);
        ASSERT_GE(p, 0.96);
        ASSERT_LT(p, 1.04);
    }
}

}  // namespace
}  // namespace vellomar::platform
