// The synthesised effects sample by sample, and their WAV dumps for people to listen to.
#include "frontends/classic/sound_synthesis.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontends/classic/game.h"

namespace {

namespace vc = vellomar::classic;
namespace vp = vellomar::platform;

// A RIFF file of 16-bit PCM, mono, at the stream's rate.
std::vector<uint8_t> wav_bytes(const vp::AudioStream& stream) {
    std::vector<uint8_t> out;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    const uint32_t data = uint32_t(stream.samples.size() * 2);
    tag("RIFF");
    u32(36 + data);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(uint32_t(stream.mix_rate));
    u32(uint32_t(stream.mix_rate) * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(data);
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
        const vp::AudioStream s = vc::VellomarGame::_make_sound(c.kind);
        EXPECT_EQ(s.mix_rate, vp::AUDIO_MIX_RATE);
        EXPECT_FALSE(s.loop);
        ASSERT_EQ(s.samples.size(), c.count);
        EXPECT_EQ(s.samples.front(), c.first);
        EXPECT_EQ(s.samples[c.probe_index], c.probe);
        total += s.samples.size();
    }
    EXPECT_EQ(total, 43439u);
    EXPECT_EQ(total * 2, 86878u);
    // The tails of the two decays.
    EXPECT_EQ(vc::make_sound("impact").samples.back(), -379);
    EXPECT_EQ(vc::make_sound("clamp").samples.back(), 452);
}

TEST(SoundSynthesis, TableRowsAgreeWithTheStreams) {
    for (const vc::SoundEffectRow& row : vc::SOUND_EFFECTS) {
        SCOPED_TRACE(row.kind);
        const vp::AudioStream s = vc::make_sound(row.kind);
        EXPECT_EQ(int(s.samples.size()), vc::sound_sample_count(row.length_seconds));
        EXPECT_NEAR(s.length_seconds(), row.length_seconds, 1.0 / vp::AUDIO_MIX_RATE);
    }
}

TEST(SoundSynthesis, UnknownKindIsSilenceOfATenthAndAHalf) {
    for (const char* kind : {"", "buzz", "Button"}) {
        SCOPED_TRACE(kind);
        const vp::AudioStream s = vc::make_sound(kind);
        ASSERT_EQ(s.samples.size(), 2646u);
        for (int16_t v : s.samples) ASSERT_EQ(v, 0);
    }
}

TEST(SoundSynthesis, TwoRunsGiveTheSameBytesAndTheDumpsAreWritten) {
    const std::filesystem::path dir =
        std::filesystem::path(VELLOMAR_BINARY_DIR) / "test_output" / "classic" / "sounds";
    std::filesystem::create_directories(dir);
    for (const vc::SoundEffectRow& row : vc::SOUND_EFFECTS) {
        SCOPED_TRACE(row.kind);
        const std::vector<uint8_t> a = wav_bytes(vc::make_sound(row.kind));
        const std::vector<uint8_t> b = wav_bytes(vc::make_sound(row.kind));
        EXPECT_EQ(a, b);
        const std::filesystem::path path = dir / (std::string(row.kind) + ".wav");
        {
            std::ofstream f(path, std::ios::binary);
            f.write(reinterpret_cast<const char*>(a.data()), std::streamsize(a.size()));
        }
        EXPECT_EQ(std::filesystem::file_size(path),
                  44 + 2 * vc::make_sound(row.kind).samples.size());
        // Nothing is normalised: the loudest sample stays under full scale.
        int peak = 0;
        for (int16_t v : vc::make_sound(row.kind).samples) peak = std::max(peak, std::abs(int(v)));
        EXPECT_GT(peak, 1000);
        EXPECT_LT(peak, 32767);
    }
}

}  // namespace
