// The generator's seeded random source: PCG32 with an unbiased bounded draw, the same everywhere.
#pragma once

#include <cstdint>

namespace vellomar {

// PCG32 (XSH-RR output on a 64-bit linear congruential state, O'Neill 2014) on one fixed stream.
// We spell the whole algorithm out rather than lean on a standard distribution, because those
// differ between standard libraries and a seed must give the same levels on every machine.
class LevelRandom {
  public:
    explicit LevelRandom(std::uint64_t seed = 0) { reseed(seed); }

    // The reference PCG32 seeding: state 0, one step, add the seed, one step.
    void reseed(std::uint64_t seed) {
        _state = 0;
        next_u32();
        _state += seed;
        next_u32();
    }

    std::uint32_t next_u32() {
        const std::uint64_t old = _state;
        _state = old * MULTIPLIER + INCREMENT;
        const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
        const auto rotation = static_cast<std::uint32_t>(old >> 59u);
        return (xorshifted >> rotation) | (xorshifted << ((32u - rotation) & 31u));
    }

    // An integer from low to high, both included (low <= high). Every draw takes at least one
    // step, also from a range of one value, so the sequence never depends on the range sizes
    // met before. Rejection below 2^32 mod n keeps every value equally likely.
    int range(int low, int high) {
        const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(high) - low + 1);
        const std::uint32_t threshold = (0u - span) % span;
        for (;;) {
            const std::uint32_t draw = next_u32();
            if (draw >= threshold) {
                return static_cast<int>(static_cast<std::int64_t>(low) + draw % span);
            }
        }
    }

    // A real in [0, 1): the top 24 bits of one step, so every value is exact in a float as well.
    double real() { return static_cast<double>(next_u32() >> 8u) * (1.0 / 16777216.0); }

  private:
    static constexpr std::uint64_t MULTIPLIER = 6364136223846793005ULL;
    static constexpr std::uint64_t INCREMENT =
        1442695040888963407ULL;  // the reference single stream
    std::uint64_t _state = 0;
};

}  // namespace vellomar
