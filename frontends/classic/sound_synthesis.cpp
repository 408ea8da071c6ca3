// Sample synthesis of the seven effects: swept tones, decays and fixed pseudo-noise, no files.
#include "frontends/classic/sound_synthesis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "platform/synthesis.h"

namespace vellomar::classic {

namespace {

constexpr double TAU = 2.0 * std::numbers::pi;
using platform::table_sin;

int16_t to_sample(double s) {
    return int16_t(std::clamp<long>(std::lround(s * 32767.0), -32768L, 32767L));
}

// One sample value, about -1..1. The swept frequencies are multiplied by t as they stand (not
// integrated), which is what gives these sweeps their character; the grit terms are sines of
// whole multiples of the index, a noise that needs no generator. Every sine is a table sine,
// as exact as std::sin and a few times cheaper.
double sample_value(std::string_view kind, int i, double t, double p) {
    const double di = double(i);
    if (kind == "button") return 0.34 * (1.0 - p) * table_sin(TAU * (420.0 + 180.0 * p) * t);
    if (kind == "swipe") {
        const double e = std::min(p / 0.08, 1.0) * std::max(0.0, 1.0 - p);
        return 0.2 * e *
               (table_sin(TAU * (145.0 + 85.0 * p) * t) + 0.22 * table_sin(TAU * 510.0 * t));
    }
    if (kind == "impact") {
        const double g = table_sin(73.0 * di + 19.0) * std::exp(-42.0 * t);
        return std::exp(-20.0 * t) * (0.78 * table_sin(TAU * (112.0 - 46.0 * p) * t) + 0.2 * g);
    }
    if (kind == "clamp")
        return std::exp(-22.0 * t) *
               (0.52 * table_sin(TAU * (80.0 - 18.0 * p) * t) + 0.1 * table_sin(TAU * 150.0 * t));
    if (kind == "door") {
        const double r = 0.34 * table_sin(TAU * (58.0 + 26.0 * p) * t);
        const double g = 0.11 * (1.0 - p) * table_sin(17.0 * di);
        // The seating thud over the last quarter.
        const double q =
            p <= 0.74 ? 0.0
                      : 0.5 * (1.0 - (p - 0.74) / 0.26) * table_sin(TAU * 44.0 * (t - 0.74 * 0.38));
        return (r + g) * (1.0 - 0.6 * p) + q;
    }
    if (kind == "death")
        return (1.0 - p) *
               (0.55 * table_sin(TAU * (190.0 - 130.0 * p) * t) + 0.1 * table_sin(31.0 * di));
    if (kind == "complete") {
        // C5, joined by E5 from a third of the way in.
        double c = table_sin(TAU * 523.25 * t);
        if (p > 0.34) c += table_sin(TAU * 659.25 * (t - 0.34 * 0.42));
        return 0.34 * (1.0 - p) * c;
    }
    return 0.0;
}

}  // namespace

int sound_sample_count(double length_seconds) {
    return int(std::ceil(length_seconds * platform::AUDIO_MIX_RATE - 1e-6));
}

platform::AudioStream make_sound(std::string_view kind) {
    double length = SILENT_SOUND_SECONDS;
    for (const SoundEffectRow& row : SOUND_EFFECTS)
        if (kind == row.kind) length = row.length_seconds;
    platform::AudioStream stream;
    stream.mix_rate = platform::AUDIO_MIX_RATE;
    stream.loop = false;
    const int n = sound_sample_count(length);
    stream.samples.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / platform::AUDIO_MIX_RATE;
        stream.samples[size_t(i)] = to_sample(sample_value(kind, i, t, t / length));
    }
    return stream;
}

}  // namespace vellomar::classic
