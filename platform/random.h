// Randomness: the operating system's cryptographic source behind an interface tests can replace,
// and our own seeded generator, which gives the same numbers on every platform and library.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/variant.h"

namespace vellomar::platform {

class RandomSource {
  public:
    virtual ~RandomSource() = default;
    // Fills out with n unpredictable bytes; false when the source fails (out is then unusable).
    virtual bool fill(uint8_t* out, size_t n) = 0;
    // n bytes, or an empty array when the source fails.
    ByteArray bytes(size_t n);
};

// getrandom(2), falling back to /dev/urandom.
std::shared_ptr<RandomSource> system_random_source();

// xoshiro256** (Blackman and Vigna) seeded through splitmix64, with ranges drawn without modulo
// bias. Never the standard library's distributions, whose numbers differ between libraries.
class Rng {
  public:
    explicit Rng(uint64_t seed = 0) { set_seed(seed); }
    void set_seed(uint64_t seed);
    // The same seed for the same text on every run and platform (64-bit FNV-1a of its bytes).
    static uint64_t seed_from_text(std::string_view text);

    std::array<uint64_t, 4> state() const { return _s; }
    // An all-zero state would only ever give zeros; it is replaced by the state of seed 0.
    void set_state(const std::array<uint64_t, 4>& state);

    uint64_t next_u64();
    uint32_t next_u32() { return static_cast<uint32_t>(next_u64() >> 32); }
    // Uniform in [0, 1), from the top 53 bits.
    double randf();
    // Uniform in [from, to) (or [to, from) when reversed).
    double randf_range(double from, double to);
    // Uniform over the whole numbers from lo to hi, both included (swapped when reversed).
    int64_t randi_range(int64_t lo, int64_t hi);

  private:
    std::array<uint64_t, 4> _s{};
};

}  // namespace vellomar::platform
