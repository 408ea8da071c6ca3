// The synthesised effects sample by sample, and their WAV dumps for people to listen to.
#include "frontends/classic/sound_synthesis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "frontends/classic/game.h"

namespace {

namespace vc = vellomar::classic;
namespace vp = vellomar::platform;

// A RIFF file of 16-bit PCM, mono, at the stream's rate.
std::vector<uint8_t> wav_bytes(const vp::AudioStream& stream) {
    // The header comes to 44 bytes: 12 for RIFF and WAVE, 24 for the format chunk and 8 for the
    // head of the data chunk.
    std::vector<uint8_t> out;
    // Writes the lowest byte first, as the format demands, whatever the byte order of the machine:
    // 0x01020304 goes out as 04 03 02 01.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    };
    // Copies exactly four characters and leaves out the terminating zero, so each tag must be four
    // long; "fmt " needs its space.
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    const uint32_t data = uint32_t(stream.samples.size() * 2);
    tag("RIFF");
    // This size counts what follows the field itself, so it is 8 less than the file. The 1544
    // samples of "button" make 3088 bytes of data and give 3124 here.
    u32(36 + data);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(uint32_t(stream.mix_rate));
    // Bytes per second: one channel of two bytes for each sample. The next two values are the
    // bytes per sample frame and the bits per sample.
    u32(uint32_t(stream.mix_rate) * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(data);
    // The cast keeps the bits of a negative sample, so -1 is written as FF FF.
    for (int16_t s : stream.samples) u16(uint16_t(s));
    return out;
}

struct SampleCase {
    const char* kind;
    size_t count;
    int16_t first;
    size_t probe_index;
    int16_t probe;
};

TEST(SoundSynthesis, EachKindMatchesItsFormulaAtKnownSamples) {
    // Values worked out by hand from the formulas, in double precision; "door" is probed in its
    // seating thud and "complete" where both tones sound.
    const SampleCase cases[] = {
        {"button", 1544, 0, 100, -2740},    {"swipe", 11025, 0, 1000, -1733},
        {"impact", 3528, 982, 50, 22309},   {"clamp", 2646, 0, 200, -11525},
        {"door", 8379, 0, 7000, -553},      {"death", 7056, 0, 500, 8035},
        {"complete", 9261, 0, 4000, -1107},
    };
    size_t total = 0;
    for (const SampleCase& c : cases) {
        SCOPED_TRACE(c.kind);
        const vp::AudioStream s = vc::make_sound(c.kind);
        EXPECT_EQ(s.mix_rate, vp::AUDIO_MIX_RATE);
        EXPECT_FALSE(s.loop);
        // An ASSERT, because the reads of the first and the probed sample below need the stream to
        // be long enough.
        ASSERT_EQ(s.samples.size(), c.count);
        // Of the seven, "impact" alone opens off zero. Its tone is sin(0) at the start, but the
        // noise term gives 0.2 * sin(19), about 0.02998, and times 32767 that rounds to 982.
        EXPECT_EQ(s.samples.front(), c.first);
        EXPECT_EQ(s.samples[c.probe_index], c.probe);
        total += s.samples.size();
    }
    EXPECT_EQ(total, 43439u);
    // Two bytes for each sample.
    EXPECT_EQ(total * 2, 86878u);
    // The tails of the two decays.
    EXPECT_EQ(vc::make_sound("impact").samples.back(), -379);
    EXPECT_EQ(vc::make_sound("clamp").samples.back(), 452);
}

// The formulas as first written, one std::sin per term and sample.
double reference_value(const std::string& kind, int i, double t, double p) {
    // t is the time in seconds, and p the part of the sound already over, from 0 to just under 1.
    // The index i feeds the noise terms, whose sine jumps far from one sample to the next. The
    // result is unscaled; the caller multiplies it by 32767.
    constexpr double TAU = 2.0 * std::numbers::pi;
    const double di = double(i);
    if (kind == "button") return 0.34 * (1.0 - p) * std::sin(TAU * (420.0 + 180.0 * p) * t);
    // Fades in over the first 8 percent and falls towards zero over the whole length. At p 0.04
    // the fade-in factor is 0.5.
    if (kind == "swipe")
        return 0.2 * std::min(p / 0.08, 1.0) * std::max(0.0, 1.0 - p) *
               (std::sin(TAU * (145.0 + 85.0 * p) * t) + 0.22 * std::sin(TAU * 510.0 * t));
    if (kind == "impact")
        return std::exp(-20.0 * t) * (0.78 * std::sin(TAU * (112.0 - 46.0 * p) * t) +
                                      0.2 * std::sin(73.0 * di + 19.0) * std::exp(-42.0 * t));
    if (kind == "clamp")
        return std::exp(-22.0 * t) *
               (0.52 * std::sin(TAU * (80.0 - 18.0 * p) * t) + 0.1 * std::sin(TAU * 150.0 * t));
    if (kind == "door") {
        const double r = 0.34 * std::sin(TAU * (58.0 + 26.0 * p) * t);
        const double g = 0.11 * (1.0 - p) * std::sin(17.0 * di);
        // The thud joins at p 0.74. Its own time starts there, at 0.74 * 0.38 = 0.2812 s, so its
        // sine begins at zero and the sound does not jump.
        const double q =
            p <= 0.74 ? 0.0
                      : 0.5 * (1.0 - (p - 0.74) / 0.26) * std::sin(TAU * 44.0 * (t - 0.74 * 0.38));
        return (r + g) * (1.0 - 0.6 * p) + q;
    }
    if (kind == "death")
        return (1.0 - p) *
               (0.55 * std::sin(TAU * (190.0 - 130.0 * p) * t) + 0.1 * std::sin(31.0 * di));
    // Reached for "complete", the one kind of the table not handled above. The second tone joins
    // after 0.34 * 0.42 = 0.1428 s, again from zero.
    double c = std::sin(TAU * 523.25 * t);
    if (p > 0.34) c += std::sin(TAU * 659.25 * (t - 0.34 * 0.42));
    return 0.34 * (1.0 - p) * c;
}

TEST(SoundSynthesis, EverySampleWithinOneStepOfTheFormula) {
    for (const vc::SoundEffectRow& row : vc::SOUND_EFFECTS) {
        SCOPED_TRACE(row.kind);
        const vp::AudioStream s = vc::make_sound(row.kind);
        ASSERT_EQ(s.samples.size(), size_t(vc::sound_sample_count(row.length_seconds)));
        size_t off = 0;
        int worst = 0;
        for (size_t i = 0; i < s.samples.size(); ++i) {
            const double t = double(i) / vp::AUDIO_MIX_RATE;
            const double v = reference_value(row.kind, int(i), t, t / row.length_seconds);
            // Scaled, rounded to the nearest step and then held within the range of 16 bits.
            const long want = std::clamp<long>(std::lround(v * 32767.0), -32768L, 32767L);
            const int d = int(std::abs(long(s.samples[i]) - want));
            worst = std::max(worst, d);
            off += d != 0;
        }
        // Two ways of computing a sine can round to different sides of a half. At most two samples
        // of a sound may therefore differ, each by one step.
        EXPECT_LE(worst, 1);
        EXPECT_LE(off, 2u);
    }
}

TEST(SoundSynthesis, TableRowsAgreeWithTheStreams) {
    for (const vc::SoundEffectRow& row : vc::SOUND_EFFECTS) {
        SCOPED_TRACE(row.kind);
        const vp::AudioStream s = vc::make_sound(row.kind);
        EXPECT_EQ(int(s.samples.size()), vc::sound_sample_count(row.length_seconds));
        // The count is a whole number of samples, so the length may miss the table's by up to one
        // sample.
        EXPECT_NEAR(s.length_seconds(), row.length_seconds, 1.0 / vp::AUDIO_MIX_RATE);
    }
}

TEST(SoundSynthesis, UnknownKindIsSilenceOfATenthAndAHalf) {
    // "Button" differs from a known kind by its capital letter alone, so the names must match
    // exactly.
    for (const char* kind : {"", "buzz", "Button"}) {
        SCOPED_TRACE(kind);
        const vp::AudioStream s = vc::make_sound(kind);
        ASSERT_EQ(s.samples.size(), 2646u);
        // ASSERT stops at the first sample that is not zero, where EXPECT could report thousands.
        for (int16_t v : s.samples) ASSERT_EQ(v, 0);
    }
}

TEST(SoundSynthesis, TwoRunsGiveTheSameBytesAndTheDumpsAreWritten) {
    const std::filesystem::path dir =
        std::filesystem::path(VELLOMAR_BINARY_DIR) / "test_output" / "classic" / "sounds";
    // Does nothing when the directories already exist, so the test can be run again and again.
    std::filesystem::create_directories(dir);
    for (const vc::SoundEffectRow& row : vc::SOUND_EFFECTS) {
        SCOPED_TRACE(row.kind);
        // The sound is synthesised twice, separately, so any state carried from one call to the
        // next would show as a difference.
        const std::vector<uint8_t> a = wav_bytes(vc::make_sound(row.kind));
        const std::vector<uint8_t> b = wav_bytes(vc::make_sound(row.kind));
        EXPECT_EQ(a, b);
        const std::filesystem::path path = dir / (std::string(row.kind) + ".wav");
        {
            // Binary mode keeps bytes that look like line ends unchanged. The block closes the
            // file at its end, so that everything is written out before the size is checked.
            std::ofstream f(path, std::ios::binary);
            f.write(reinterpret_cast<const char*>(a.data()), std::streamsize(a.size()));
        }
        EXPECT_EQ(std::filesystem::file_size(path),
                  44 + 2 * vc::make_sound(row.kind).samples.size());
        // Nothing is normalised: the loudest sample stays under full scale.
        int peak = 0;
        for (int16_t v : vc::make_sound(row.kind).samples) peak = std::max(peak, std::abs(int(v)));
        // The lower limit catches a sound that came out silent or nearly so.
        EXPECT_GT(peak, 1000);
        EXPECT_LT(peak, 32767);
    }
}

}  // namespace
