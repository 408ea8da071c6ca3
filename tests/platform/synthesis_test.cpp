// The synthesis building blocks against the standard library: the table sine over the whole range
// it serves, and steady tones and decays over runs long enough to cross many re-anchorings.
#include "platform/synthesis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

namespace vp = vellomar::platform;
constexpr double TAU = 2.0 * std::numbers::pi;

TEST(Synthesis, TableSineMatchesStdSin) {
    double worst = 0.0;
    // Small and large arguments, both signs, table angles and points between them.
    for (double x = -2.0e5; x < 2.0e5; x += 0.7371) {
        worst = std::max(worst, std::abs(vp::table_sin(x) - std::sin(x)));
    }
    for (int k = -4096; k <= 4096; ++k) {
        const double x = TAU * k / 1024.0;
        worst = std::max(worst, std::abs(vp::table_sin(x) - std::sin(x)));
        worst = std::max(worst, std::abs(vp::table_sin(x + 1e-9) - std::sin(x + 1e-9)));
    }
    EXPECT_LT(worst, 1e-12);
    EXPECT_EQ(vp::table_sin(0.0), 0.0);
    // Past the table's range, and for what is not a number, it is std::sin itself.
    EXPECT_EQ(vp::table_sin(1.0e9), std::sin(1.0e9));
    EXPECT_TRUE(std::isnan(vp::table_sin(NAN)));
}

TEST(Synthesis, TonesAndDecaysFollowTheirFormulas) {
    const double step = TAU * 587.33 / 22050, start = 0.25;
    vp::Tone tone(step, start);
    vp::Decay decay(-7.0 / 22050);
    double tone_worst = 0.0, decay_worst = 0.0;
    for (int64_t n = 0; n < 600000; ++n) {
        const double angle = start + step * double(n);
        tone_worst = std::max(tone_worst, std::abs(tone.sin() - std::sin(angle)));
        tone_worst = std::max(tone_worst, std::abs(tone.cos() - std::cos(angle)));
        decay_worst = std::max(decay_worst, std::abs(decay.value() - std::exp(-7.0 * n / 22050)));
        tone.next();
        decay.next();
    }
    EXPECT_LT(tone_worst, 1e-10);
    EXPECT_LT(decay_worst, 1e-13);
}

}  // namespace
