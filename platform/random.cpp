// The system's cryptographic random source and the xoshiro256** generator.
#include "platform/random.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>

namespace vellomar::platform {

namespace {

// Supplies random bytes from the operating system and repeatable numbers from a seeded generator.
// System requests go to getrandom and fall back to the device file for whatever is still unfilled.
// The generator spreads one seed over four state words, and its floats and ranges draw on the same
// 64-bit step, so each draw moves the sequence on for the next.
uint64_t rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

uint64_t splitmix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

class SystemRandomSource : public RandomSource {
  public:
    bool fill(uint8_t* out, size_t n) override {
        size_t done = 0;
        while (done < n) {
            ssize_t got = ::getrandom(out + done, n - done, 0);
            // A signal may interrupt the call or cut it short, so the loop retries and carries on
            // after the bytes already written.
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return _fill_from_device(out + done, n - done);
            done += static_cast<size_t>(got);
        }
        return true;
    }

  private:
    static bool _fill_from_device(uint8_t* out, size_t n) {
        int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        size_t done = 0;
        while (done < n) {
            ssize_t got = ::read(fd, out + done, n - done);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            done += static_cast<size_t>(got);
        }
        ::close(fd);
        return done == n;
    }
};

}  // namespace

ByteArray RandomSource::bytes(size_t n) {
    ByteArray out(n);
    // Zero bytes never touch the source, so an empty result means failure only when n was above
    // zero.
    if (n && !fill(out.data(), n)) return {};
    return out;
}

std::shared_ptr<RandomSource> system_random_source() {
    static std::shared_ptr<RandomSource> source = std::make_shared<SystemRandomSource>();
    return source;
}

void Rng::set_seed(uint64_t seed) {
    uint64_t x = seed;
    for (uint64_t& word : _s) word = splitmix64(x);
}

uint64_t Rng::seed_from_text(std::string_view text) {
    uint64_t hash = 0xCBF29CE484222325ull;
    for (char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001B3ull;
    }
    return hash;
}

void Rng::set_state(const std::array<uint64_t, 4>& state) {
    if (state == std::array<uint64_t, 4>{}) {
        set_seed(0);
        return;
    }
    _s = state;
}

uint64_t Rng::next_u64() {
    // The result and t both use _s[1] from before the update, so they must be computed ahead of
    // the lines that change it.
    const uint64_t result = rotl(_s[1] * 5, 7) * 9;
    const uint64_t t = _s[1] << 17;
    _s[2] ^= _s[0];
    _s[3] ^= _s[1];
    _s[1] ^= _s[2];
    _s[0] ^= _s[3];
    _s[2] ^= t;
    _s[3] = rotl(_s[3], 45);
    return result;
}

double Rng::randf() {
    // 53 bits fit a double exactly, so the largest result is 1 - 2^-53 and never rounds up to 1.
    return static_cast<double>(next_u64() >> 11) * 0x1.0p-53;
}

double Rng::randf_range(double from, double to) {
    return from + (to - from) * randf();
}

int64_t Rng::randi_range(int64_t lo, int64_t hi) {
    if (lo > hi) std::swap(lo, hi);
    // Unsigned subtraction avoids signed overflow: -3 to 5 gives span 8 and range 9. The full
    // 64-bit span is handled apart because adding 1 would wrap to 0.
    const uint64_t span = static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo);
    if (span == UINT64_MAX) return static_cast<int64_t>(next_u64());
    const uint64_t range = span + 1;
    // Lemire's multiply-and-reject: exact uniformity without a division in the common case.
    unsigned __int128 m = static_cast<unsigned __int128>(next_u64()) * range;
    auto low = static_cast<uint64_t>(m);
    if (low < range) {
        // This is 2^64 mod range, for example 4 when range is 6; redrawing low parts beneath it
        // leaves every result equally likely.
        const uint64_t threshold = (0 - range) % range;
        while (low < threshold) {
            m = static_cast<unsigned __int128>(next_u64()) * range;
            low = static_cast<uint64_t>(m);
        }
    }
    return static_cast<int64_t>(static_cast<uint64_t>(lo) + static_cast<uint64_t>(m >> 64));
}

}  // namespace vellomar::platform
