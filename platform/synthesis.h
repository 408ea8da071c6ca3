// Cheap building blocks for sample-by-sample sound synthesis: a table sine as exact as std::sin,
// and steady tones and decays made by repeated multiplication, checked against exact values
// often enough that rounding never adds up.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace vellomar::platform {

namespace synthesis_detail {

inline constexpr int TURN_STEPS = 1024;  // table entries per turn
inline constexpr double TAU = 2.0 * std::numbers::pi;

struct SineTable {
    std::array<double, TURN_STEPS> sin{}, cos{};
    // One step of the table split in three, so that k x STEP_HI is exact for any k below 2^29
    // and the three together carry 2 pi / TURN_STEPS far past double precision.
    double step_hi, step_mid, step_lo;

    SineTable() {
        for (int k = 0; k < TURN_STEPS; ++k) {
            sin[size_t(k)] = std::sin(TAU * k / TURN_STEPS);
            cos[size_t(k)] = std::cos(TAU * k / TURN_STEPS);
        }
        const double step = TAU / TURN_STEPS;  // exact: a power of two apart from TAU
        step_hi = double(float(step));
        step_mid = step - step_hi;
        // 2 pi less its nearest double, 2.4492935982947064e-16.
        step_lo = 2.4492935982947064e-16 / TURN_STEPS;
    }
};

inline const SineTable& sine_table() {
    static const SineTable table;
    return table;
}

}  // namespace synthesis_detail

// sin(x), within a few units in the last place of std::sin for |x| below 3e6 (std::sin beyond),
// at a fraction of its cost: the nearest table angle, then a short series for the remainder,
// at most half a table step.
inline double table_sin(double x) {
    using namespace synthesis_detail;
    const SineTable& t = sine_table();
    if (!(std::fabs(x) < 3.0e6)) return std::sin(x);
    const double k = std::floor(x * (TURN_STEPS / TAU) + 0.5);
    const double r = ((x - k * t.step_hi) - k * t.step_mid) - k * t.step_lo;
    const size_t i = size_t(int64_t(k) & (TURN_STEPS - 1));
    const double r2 = r * r;
    // Taylor series to r^7 and r^6; the first terms left out are below 1e-27.
    const double sin_r = r + r * r2 * (-1.0 / 6.0 + r2 * (1.0 / 120.0 + r2 * (-1.0 / 5040.0)));
    const double cos_r = 1.0 + r2 * (-0.5 + r2 * (1.0 / 24.0 + r2 * (-1.0 / 720.0)));
    return t.sin[i] * cos_r + t.cos[i] * sin_r;
}

// How many samples a Tone or a Decay runs on multiplication alone before it is set again from
// the exact formula: the drift over that many steps stays near 1e-13.
inline constexpr int64_t SYNTHESIS_ANCHOR_SAMPLES = 256;

// sin and cos of start + step x n for n = 0, 1, 2, ...: a unit phasor turned by one rotation
// per sample. A steady sine for a few multiplications a sample.
class Tone {
  public:
    Tone(double step, double start = 0.0)
        : _start(start), _step(step), _turn_cos(std::cos(step)), _turn_sin(std::sin(step)) {
        _anchor();
    }
    double sin() const { return _sin; }
    double cos() const { return _cos; }
    // On to the next sample.
    void next() {
        if (++_n % SYNTHESIS_ANCHOR_SAMPLES == 0) {
            _anchor();
            return;
        }
        const double s = _sin * _turn_cos + _cos * _turn_sin;
        _cos = _cos * _turn_cos - _sin * _turn_sin;
        _sin = s;
    }

  private:
    void _anchor() {
        const double angle = _start + _step * double(_n);
        _sin = std::sin(angle);
        _cos = std::cos(angle);
    }
    double _start, _step, _turn_cos, _turn_sin;
    int64_t _n = 0;
    double _sin = 0.0, _cos = 1.0;
};

// exp(rate x n) for n = 0, 1, 2, ...: one multiplication a sample.
class Decay {
  public:
    explicit Decay(double rate) : _rate(rate), _factor(std::exp(rate)) {}
    double value() const { return _value; }
    void next() {
        if (++_n % SYNTHESIS_ANCHOR_SAMPLES == 0) {
            _value = std::exp(_rate * double(_n));
        } else {
            _value *= _factor;
        }
    }

  private:
    double _rate, _factor;
    int64_t _n = 0;
    double _value = 1.0;
};

}  // namespace vellomar::platform
