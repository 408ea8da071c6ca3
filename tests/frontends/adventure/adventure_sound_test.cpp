// The adventure sound node: the synthesised tables (counts, pinned samples, noise bounds), WAV
// dumps of every sound, playback on the null device, and what the front-end asks it to play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "adventure_harness.h"
#include "frontends/adventure/adventure_audio.h"
#include "platform/audio.h"
#include "platform/scene_tree.h"

namespace vellomar::testing {
namespace {

using Kind = vp::AudioEvent::Kind;
constexpr double TAU = 2.0 * std::numbers::pi;

TEST(AdventureSoundTables, SampleCounts) {
    const std::pair<const char*, int64_t> counts[] = {
        {"swipe", 4851},    {"impact", 7497}, {"blocked", 5733},           {"door", 14553},
        {"undo", 7056},     {"death", 25357}, {"complete", 44100},         {"button", 1984},
        {"crystal", 18742}, {"star", 24255},  {"tutorial_confirm", 15876},
    };
    int64_t total = 0;
    for (auto [kind, n] : counts) {
        auto stream = synthesize_effect(kind);
        ASSERT_TRUE(stream) << kind;
        EXPECT_EQ(int64_t(stream->samples.size()), n) << kind;
        EXPECT_EQ(stream->mix_rate, 22050);
        EXPECT_FALSE(stream->loop);
        total += int64_t(stream->samples.size());
    }
    EXPECT_EQ(total, 170004);
    EXPECT_EQ(synthesize_effect("thunder"), nullptr);

    auto music = synthesize_music();
    EXPECT_EQ(music->samples.size(), 529200u);
    EXPECT_TRUE(music->loop);
    EXPECT_EQ(music->loop_begin, 0);
    EXPECT_EQ(music->loop_end, 529200);
    // Both ends of the loop are silent, so the seam does not click.
    EXPECT_EQ(music->samples.front(), 0);
    EXPECT_LE(std::abs(music->samples.back()), 2);
}

TEST(AdventureSoundTables, PinnedSamples) {
    struct Pin {
        const char* kind;  // "music" for the loop
        size_t index;
        int value;
    };
    const Pin pins[] = {
        {"star", 5000, 6852},     {"complete", 1000, 5327},         {"death", 10000, -5738},
        {"crystal", 1000, -3794}, {"tutorial_confirm", 5000, 4947}, {"music", 30000, -1666},
        {"music", 215000, -3196}, {"music", 396900, -1951},
    };
    auto music = synthesize_music();
    for (const Pin& p : pins) {
        auto stream = std::string(p.kind) == "music" ? music : synthesize_effect(p.kind);
        ASSERT_LT(p.index, stream->samples.size());
        EXPECT_NEAR(stream->samples[p.index], p.value, 1) << p.kind << "[" << p.index << "]";
    }
}

// The music written out again from its formula, in doubles, before PCM. `late` moves every
// sounding of the 9.7 s note one sample later, as rounding its start would.
double music_reference(int64_t i, int64_t late = 0) {
    const int64_t n = 529200;
    auto bell = [](double t, double f, double length) {
        double fade = std::max(0.0, 1.0 - t / length);
        return (std::sin(TAU * f * t) + 0.14 * std::sin(2.0 * TAU * f * t) * std::exp(-7.0 * t)) *
               std::min(t / 0.016, 1.0) * std::exp(-2.6 * t) * fade * fade;
    };
    double t = double(i) / 22050;
    double breath = 0.5 - 0.5 * std::cos(TAU * t / 12.0);
    double low = t < 12.0 ? 73.416 : 58.27, high = t < 12.0 ? 110.0 : 87.307;
    double v = (std::sin(TAU * low * t) + 0.45 * std::sin(TAU * high * t) +
                0.2 * std::sin(TAU * 174.614 * t)) *
                   0.075 * breath +
               std::sin(TAU * 587.33 * t + 1.4 * std::sin(TAU * t / 6.0)) * 0.003 * breath;
    const std::pair<double, double> notes[] = {{1.2, 440.0},    {5.4, 349.228}, {9.7, 293.665},
                                               {14.0, 349.228}, {18.0, 440.0},  {21.3, 329.628}};
    for (auto [start, f] : notes) {
        for (auto [delay, gain] : {std::pair{0.0, 0.1}, std::pair{0.42, 0.028}}) {
            int64_t k = int64_t((start + delay) * 22050) + (start == 9.7 ? late : 0);
            int64_t j = ((i - k) % n + n) % n;
            if (j <= 48509) v += bell(double(j) / 22050, f, 2.2) * gain;
        }
    }
    return double(int(std::clamp(v, -1.0, 1.0) * 32767.0));
}

TEST(AdventureSoundTables, MusicNotesStartOnTruncatedSamples) {
    // 9.7 x 22050 is 213884.99999... in doubles: the note starts at 213884, its echo
    // ((9.7 + 0.42) x 22050) at 223145.
    EXPECT_EQ(int64_t(9.7 * 22050), 213884);
    EXPECT_EQ(int64_t((9.7 + 0.42) * 22050), 223145);
    EXPECT_DOUBLE_EQ(bell_value(0.0, 293.665, 2.2), 0.0);
    // The buffer follows the note and its echo from those very samples: one sample later would
    // move the bell's early swing by far more than a rounding step.
    auto music = synthesize_music();
    double worst = 0.0, apart = 0.0;
    for (int64_t first : {int64_t(213884), int64_t(223145)}) {
        for (int64_t i = first - 20; i < first + 1500; ++i) {
            worst = std::max(worst, std::abs(music->samples[size_t(i)] - music_reference(i)));
            apart = std::max(apart, std::abs(music_reference(i, 1) - music_reference(i)));
        }
    }
    EXPECT_LE(worst, 1.0);
    EXPECT_GT(apart, 20.0);
    // And the whole loop agrees with the formula, sampled across both halves of the chord.
    for (int64_t i = 0; i < 529200; i += 997) {
        EXPECT_NEAR(music->samples[size_t(i)], music_reference(i), 1.0) << i;
    }
}

// The noise-free voice of a swept kind, written out again from the formula.
double noise_free(const EffectRow& row, int64_t i, double& phase, double& envelope) {
    std::string kind = row.kind;
    double t = double(i) / 22050;
    double u = t / row.seconds;
    envelope = std::min(t / 0.007, 1.0) * std::pow(1.0 - u, 2.2);
    double f = row.start_hz + (row.end_hz - row.start_hz) * (1.0 - std::exp(-5.0 * u));
    f *= 1.0 + 0.055 * std::sin(TAU * 27.0 * t) * (1.0 - u);
    phase += TAU * f / 22050;
    double v = 0.54 * std::sin(phase) + 0.16 * std::sin(2.03 * phase) * std::exp(-14.0 * t);
    if (kind == "impact" || kind == "blocked") {
        v += 0.2 * std::sin(TAU * 58.0 * t) * std::exp(-12.0 * t);
        v *= 0.82 + 0.18 * std::cos(TAU * 22.0 * t);
    }
    if (kind == "door") v = 0.24 * std::sin(TAU * 587.33 * t) + 0.12 * std::sin(TAU * 880.0 * t);
    return v * envelope;
}

TEST(AdventureSoundTables, SweptKindsStayWithinTheirNoise) {
    for (const char* kind : {"swipe", "impact", "blocked", "door", "undo", "button"}) {
        const EffectRow& row = *effect_row(kind);
        EXPECT_TRUE(effect_melody(kind).empty()) << kind;
        auto a = synthesize_effect(kind);
        auto b = synthesize_effect(kind);
        EXPECT_EQ(a->samples, b->samples) << kind << " differs from run to run";
        EXPECT_EQ(a->samples[0], 0) << kind;
        double phase = 0.0;
        double worst = 0.0;
        bool noisy = false;
        for (int64_t i = 0; i < int64_t(a->samples.size()); ++i) {
            double envelope = 0.0;
            double clean = noise_free(row, i, phase, envelope);
            double t = double(i) / 22050;
            // |filtered| never exceeds 1, so the noise moves a sample by at most its factor.
            double bound = std::string(kind) == "door" ? 0.06 * envelope
                                                       : row.noise * std::exp(-18.0 * t) * envelope;
            double diff = std::abs(a->samples[size_t(i)] / 32767.0 - clean);
            worst = std::max(worst, diff - bound);
            noisy = noisy || diff > 2.0 / 32767.0;
        }
        EXPECT_LE(worst, 2.0 / 32767.0) << kind;
        EXPECT_TRUE(noisy) << kind << " has no noise at all";
    }
}

// The synthesis as first written, one std::sin, std::cos and std::exp a term and sample: the
// fast synthesis must stay within one step of it everywhere.
std::vector<int16_t> reference_pcm(const std::vector<double>& values) {
    std::vector<int16_t> out;
    for (double v : values) out.push_back(int16_t(std::clamp(v, -1.0, 1.0) * 32767.0));
    return out;
}

double reference_bell(double t, double f, double length) {
    double fade = std::max(0.0, 1.0 - t / length);
    return (std::sin(TAU * f * t) + 0.14 * std::sin(2.0 * TAU * f * t) * std::exp(-7.0 * t)) *
           std::min(t / 0.016, 1.0) * std::exp(-2.6 * t) * fade * fade;
}

std::vector<int16_t> reference_effect(const EffectRow& row) {
    const std::string kind = row.kind;
    const int64_t n = int64_t(row.seconds * 22050);
    std::vector<double> out(size_t(n), 0.0);
    const auto& notes = effect_melody(kind);
    if (!notes.empty()) {
        for (const BellNote& note : notes) {
            int64_t k = int64_t(note.start * 22050);
            for (int64_t i = k; i < n; ++i)
                out[size_t(i)] += 0.23 * reference_bell(double(i - k) / 22050, note.frequency,
                                                        row.seconds - note.start);
        }
        return reference_pcm(out);
    }
    vp::Rng noise(vp::Rng::seed_from_text(kind));
    double phase = 0.0, filtered = 0.0;
    for (int64_t i = 0; i < n; ++i) {
        double t = double(i) / 22050;
        double u = t / row.seconds;
        double envelope = std::min(t / 0.007, 1.0) * std::pow(1.0 - u, 2.2);
        double f = row.start_hz + (row.end_hz - row.start_hz) * (1.0 - std::exp(-5.0 * u));
        f *= 1.0 + 0.055 * std::sin(TAU * 27.0 * t) * (1.0 - u);
        phase += TAU * f / 22050;
        filtered += (noise.randf_range(-1.0, 1.0) - filtered) * 0.22;
        double v = 0.54 * std::sin(phase) + 0.16 * std::sin(2.03 * phase) * std::exp(-14.0 * t) +
                   filtered * row.noise * std::exp(-18.0 * t);
        if (kind == "impact" || kind == "blocked") {
            v += 0.2 * std::sin(TAU * 58.0 * t) * std::exp(-12.0 * t);
            v *= 0.82 + 0.18 * std::cos(TAU * 22.0 * t);
        }
        if (kind == "door")
            v = 0.24 * std::sin(TAU * 587.33 * t) + 0.12 * std::sin(TAU * 880.0 * t) +
                0.06 * filtered;
        out[size_t(i)] = v * envelope;
    }
    return reference_pcm(out);
}

std::vector<int16_t> reference_music() {
    const int64_t n = 529200;
    std::vector<double> out(size_t(n), 0.0);
    for (int64_t i = 0; i < n; ++i) {
        double t = double(i) / 22050;
        double breath = 0.5 - 0.5 * std::cos(TAU * t / 12.0);
        double low = t < 12.0 ? 73.416 : 58.27, high = t < 12.0 ? 110.0 : 87.307;
        out[size_t(i)] =
            (std::sin(TAU * low * t) + 0.45 * std::sin(TAU * high * t) +
             0.2 * std::sin(TAU * 174.614 * t)) *
                0.075 * breath +
            std::sin(TAU * 587.33 * t + 1.4 * std::sin(TAU * t / 6.0)) * 0.003 * breath;
    }
    const std::pair<double, double> notes[] = {{1.2, 440.0},    {5.4, 349.228}, {9.7, 293.665},
                                               {14.0, 349.228}, {18.0, 440.0},  {21.3, 329.628}};
    for (auto [start, f] : notes) {
        for (auto [delay, gain] : {std::pair{0.0, 0.1}, std::pair{0.42, 0.028}}) {
            int64_t k = int64_t((start + delay) * 22050);
            for (int64_t j = 0; j < int64_t(2.2 * 22050); ++j)
                out[size_t((k + j) % n)] += reference_bell(double(j) / 22050, f, 2.2) * gain;
        }
    }
    return reference_pcm(out);
}

// Every sample of every effect and of the music, against the formulas sine by sine: the same
// counts, nothing more than one step away, and almost everything exactly equal.
TEST(AdventureSoundTables, EverySampleWithinOneStepOfTheFormula) {
    struct Sound {
        std::string kind;
        std::vector<int16_t> made, reference;
    };
    std::vector<Sound> sounds;
    for (const EffectRow& row : EFFECTS)
        sounds.push_back({row.kind, synthesize_effect(row.kind)->samples, reference_effect(row)});
    sounds.push_back({"music", synthesize_music()->samples, reference_music()});
    for (const Sound& s : sounds) {
        ASSERT_EQ(s.made.size(), s.reference.size()) << s.kind;
        size_t off = 0;
        int worst = 0;
        for (size_t i = 0; i < s.made.size(); ++i) {
            const int d = std::abs(int(s.made[i]) - int(s.reference[i]));
            worst = std::max(worst, d);
            off += d != 0;
        }
        EXPECT_LE(worst, 1) << s.kind;
        // A sample one step off is a value that sat on a rounding edge: a handful at most.
        EXPECT_LE(off, s.made.size() / 1000 + 2) << s.kind;
    }
}

void write_wav(const std::filesystem::path& path, const vp::AudioStream& s) {
    auto u32 = [](std::ofstream& o, uint32_t v) {
        for (int k = 0; k < 4; ++k) o.put(char((v >> (8 * k)) & 0xff));
    };
    auto u16 = [](std::ofstream& o, uint16_t v) {
        o.put(char(v & 0xff));
        o.put(char(v >> 8));
    };
    std::ofstream o(path, std::ios::binary);
    uint32_t data = uint32_t(s.samples.size() * 2);
    o.write("RIFF", 4);
    u32(o, 36 + data);
    o.write("WAVEfmt ", 8);
    u32(o, 16);
    u16(o, 1);  // PCM
    u16(o, 1);  // mono
    u32(o, uint32_t(s.mix_rate));
    u32(o, uint32_t(s.mix_rate * 2));
    u16(o, 2);
    u16(o, 16);
    o.write("data", 4);
    u32(o, data);
    for (int16_t v : s.samples) u16(o, uint16_t(v));
}

TEST(AdventureSoundTables, WavDumps) {
    auto folder = std::filesystem::path(VELLOMAR_BINARY_DIR) / "test_output" / "sounds";
    std::filesystem::create_directories(folder);
    for (const EffectRow& row : EFFECTS) {
        auto path = folder / (std::string(row.kind) + ".wav");
        write_wav(path, *synthesize_effect(row.kind));
        EXPECT_EQ(std::filesystem::file_size(path), 44 + 2 * uint64_t(effect_samples(row.kind)));
    }
    write_wav(folder / "RuinsAtDusk.wav", *synthesize_music());
    EXPECT_EQ(std::filesystem::file_size(folder / "RuinsAtDusk.wav"), 44u + 2u * 529200u);
}

// A sound node that listens on the null device, in a bare tree.
struct Listening {
    explicit Listening(std::optional<bool> silent = false) {
        mixer->on_event = [this](const vp::AudioEvent& e) { events.push_back(e); };
        auto* root = tree.set_root(std::make_unique<vp::Node>("root"));
        sound = root->add_child(std::make_unique<Sound>(mixer, silent));
        sound->set_record_requests(true);
    }
    std::vector<vp::AudioEvent> started(const std::string& player) const {
        std::vector<vp::AudioEvent> out;
        for (const auto& e : events) {
            if (e.kind == Kind::STARTED && e.player == player) out.push_back(e);
        }
        return out;
    }
    std::shared_ptr<vp::AudioMixer> mixer = std::make_shared<vp::AudioMixer>();
    vp::NullAudioOutput output{*mixer};
    vp::SceneTree tree;
    std::vector<vp::AudioEvent> events;
    Sound* sound = nullptr;
};

TEST(AdventureSoundPlayback, NodeMakesItsPlayersOnEntering) {
    Listening l;
    EXPECT_EQ(l.sound->process_mode(), vp::ProcessMode::ALWAYS);
    for (const EffectRow& row : EFFECTS) {
        auto* p = l.sound->effect_player(row.kind);
        ASSERT_TRUE(p) << row.kind;
        EXPECT_EQ(p->polyphony(), 3);
        EXPECT_EQ(int64_t(p->stream()->samples.size()), effect_samples(row.kind));
    }
    ASSERT_TRUE(l.sound->music_player());
    EXPECT_EQ(l.sound->music_player()->name(), "RuinsAtDusk");
    EXPECT_TRUE(l.sound->music_player()->is_playing());
    EXPECT_DOUBLE_EQ(l.sound->music_player()->volume_db(), -13.0);
    EXPECT_EQ(l.sound->effect_player("thunder"), nullptr);
}

TEST(AdventureSoundPlayback, LoudnessAndPitch) {
    Listening l;
    const std::pair<double, double> table[] = {{0.0, -21.4782}, {0.15, -21.4782}, {0.5, -11.0206},
                                               {1.0, -5.0},     {1.5, -1.4782},   {3.0, -1.4782}};
    for (auto [energy, db] : table) {
        EXPECT_NEAR(effect_volume_db(energy), db, 1e-3) << energy;
        l.events.clear();
        l.sound->play("star", energy);
        auto s = l.started("star");
        ASSERT_EQ(s.size(), 1u);
        EXPECT_NEAR(s[0].volume_db, db, 1e-3) << energy;
    }
    EXPECT_NEAR(effect_volume_db(NAN), -21.4782, 1e-3);

    // Melodies at exactly 1.0; the others vary between 0.96 and 1.04 from start to start.
    for (const EffectRow& row : EFFECTS) {
        l.events.clear();
        for (int k = 0; k < 8; ++k) l.sound->play(row.kind);
        auto s = l.started(row.kind);
        ASSERT_EQ(s.size(), 8u) << row.kind;
        std::set<double> pitches;
        for (const auto& e : s) {
            pitches.insert(e.pitch_scale);
            if (!effect_melody(row.kind).empty()) {
                EXPECT_EQ(e.pitch_scale, 1.0) << row.kind;
            } else {
                EXPECT_GE(e.pitch_scale, 0.96) << row.kind;
                EXPECT_LT(e.pitch_scale, 1.04) << row.kind;
            }
        }
        EXPECT_EQ(pitches.size() > 1, effect_melody(row.kind).empty()) << row.kind;
    }
    // An unknown kind is recorded and ignored.
    l.events.clear();
    l.sound->play("thunder", 1.0);
    EXPECT_TRUE(l.events.empty());
    EXPECT_EQ(l.sound->count("thunder"), 1);
}

TEST(AdventureSoundPlayback, VoicesSwitchesAndTheMusic) {
    Listening l;
    auto* swipe = l.sound->effect_player("swipe");
    for (int k = 0; k < 4; ++k) l.sound->play("swipe", 0.5);
    EXPECT_EQ(swipe->voice_count(), 3);  // the fourth start cut the first

    // Effects off silences what sounds and refuses new starts; the music plays on.
    l.sound->set_sound_enabled(false);
    EXPECT_EQ(swipe->voice_count(), 0);
    l.sound->play("swipe", 0.5);
    EXPECT_EQ(swipe->voice_count(), 0);
    EXPECT_TRUE(l.sound->music_player()->is_playing());
    l.sound->set_sound_enabled(true);
    EXPECT_EQ(swipe->voice_count(), 0);  // switching on starts nothing by itself

    // Music off and on restarts it from the beginning.
    l.output.pump(2.0);
    EXPECT_NEAR(l.sound->music_player()->playback_position(), 2.0, 0.01);
    l.sound->set_music_enabled(false);
    EXPECT_FALSE(l.sound->music_player()->is_playing());
    l.sound->set_music_enabled(true);
    EXPECT_TRUE(l.sound->music_player()->is_playing());
    EXPECT_EQ(l.sound->music_player()->playback_position(), 0.0);
    // A held piece counts as playing: a hold and its release continue where it was.
    l.output.pump(1.0);
    l.sound->set_paused(true);
    l.output.pump(1.0);
    l.sound->set_paused(false);
    EXPECT_NEAR(l.sound->music_player()->playback_position(), 1.0, 0.01);
}

TEST(AdventureSoundPlayback, OwnPauseAndAppPauseAreIndependent) {
    Listening l;
    auto* star = l.sound->effect_player("star");
    auto* music = l.sound->music_player();
    l.sound->play("star");
    l.sound->set_paused(true);
    EXPECT_TRUE(star->paused());
    EXPECT_TRUE(music->paused());
    // An app pause and resume under the front-end's hold leave everything held.
    l.tree.notify_all(vp::Notification::APP_PAUSED);
    l.tree.notify_all(vp::Notification::APP_RESUMED);
    EXPECT_TRUE(star->paused());
    EXPECT_TRUE(music->paused());
    // Play is refused, not queued, while held.
    l.sound->play("crystal");
    l.sound->set_paused(false);
    EXPECT_FALSE(star->paused());
    EXPECT_FALSE(music->paused());
    EXPECT_EQ(star->voice_count(), 1);  // continues where it was held
    EXPECT_EQ(l.sound->effect_player("crystal")->voice_count(), 0);
    // An app pause alone is released by its resume.
    l.tree.notify_all(vp::Notification::APP_PAUSED);
    EXPECT_TRUE(star->paused());
    l.sound->play("crystal");
    EXPECT_EQ(l.sound->effect_player("crystal")->voice_count(), 0);
    l.tree.notify_all(vp::Notification::APP_RESUMED);
    EXPECT_FALSE(star->paused());
    EXPECT_FALSE(music->paused());
}

TEST(AdventureSoundPlayback, HeadlessKeepsSilent) {
    // The display flag is process-wide: put it back for the tests that follow.
    const bool was_headless = vp::system_services().headless();
    struct Restore {
        bool value;
        ~Restore() { vp::system_services().set_headless(value); }
    } restore{was_headless};
    vp::system_services().set_headless(true);
    Listening l(std::nullopt);
    EXPECT_TRUE(l.sound->is_silent());
    ASSERT_TRUE(l.sound->effect_player("swipe"));  // the buffers are still made
    EXPECT_FALSE(l.sound->music_player()->is_playing());
    l.sound->play("swipe");
    EXPECT_EQ(l.sound->effect_player("swipe")->voice_count(), 0);
    EXPECT_EQ(l.sound->count("swipe"), 1);
    l.sound->set_music_enabled(true);
    EXPECT_FALSE(l.sound->music_player()->is_playing());
    l.output.pump(1.0);
    EXPECT_EQ(l.output.audible_frames(), 0);
}

// The front-end, as a player, listening: what a move, a pan, an undo and the win ask for, and
// that the frame loop carries the sound to the output.
TEST(AdventureFrontEndSound, PlaybackReachesTheOutputEachFrame) {
    AdventureHarness h("sound_output", HarnessOptions::listening());
    vp::NullAudioOutput output(*h.game->sound()->mixer());
    h.app.tree().register_audio_output(&output);
    ASSERT_TRUE(h.game->sound()->music_player()->is_playing());
    h.step(30);
    EXPECT_EQ(output.frames_played(), int64_t(std::round(30 * FRAME * 22050)));
    EXPECT_GT(output.audible_frames(), 0);
    EXPECT_NEAR(h.game->sound()->music_player()->playback_position(), 30 * FRAME, 0.01);
    h.app.tree().unregister_audio_output(&output);
}

TEST(AdventureFrontEndSound, AppPauseHoldsTheAudio) {
    AdventureHarness h("sound_app_pause", HarnessOptions::listening());
    auto* music = h.game->sound()->music_player();
    h.app.notify_app_paused();
    EXPECT_TRUE(music->paused());
    EXPECT_TRUE(h.game->sound()->is_paused());
    h.app.notify_app_resumed();
    EXPECT_FALSE(music->paused());
    // The settings reach both switches.
    h.act("setting:music_enabled");
    h.act("setting:sound_enabled");
    EXPECT_FALSE(music->is_playing());
    EXPECT_FALSE(h.game->sound()->sound_enabled());
    h.act("setting:music_enabled");
    EXPECT_TRUE(music->is_playing());
    EXPECT_EQ(music->playback_position(), 0.0);
}

TEST(AdventureFrontEndSound, MovesAndPansPlayAtTheirEnergies) {
    auto gate = find_room_route([](const SwipeResult& r) { return !r.crossings.empty(); }, 3);
    ASSERT_TRUE(gate);
    AdventureHarness h("sound_moves", HarnessOptions::listening());
    AdventureGame& g = *h.game;
    h.start_room(gate->room);
    h.forget_sounds();
    for (IntVec d : gate->moves) {
        h.swipe_key(d);
        while (!g.motion().steps().empty()) h.step();
    }
    int swipes = 0, doors = 0;
    for (const Sound::Request& r : h.heard()) {
        SCOPED_TRACE(r.kind);
        if (r.kind == "swipe") {
            ++swipes;
            EXPECT_DOUBLE_EQ(r.energy, 0.5);
        } else if (r.kind == "door") {
            ++doors;
            EXPECT_DOUBLE_EQ(r.energy, 0.65);
        } else if (r.kind == "impact") {
            EXPECT_DOUBLE_EQ(r.energy, 0.8);
        } else if (r.kind == "blocked") {
            EXPECT_DOUBLE_EQ(r.energy, 0.4);
        }
    }
    EXPECT_GE(swipes, 1);
    EXPECT_GE(doors, 1);
    // An undo, by its key.
    h.forget_sounds();
    h.key(vp::Key::Z);
    ASSERT_FALSE(h.heard().empty());
    EXPECT_EQ(h.heard().back().kind, "undo");
    EXPECT_DOUBLE_EQ(h.heard().back().energy, 0.5);
    // Heard, not only asked for: a door voice started on its player.
    EXPECT_GE(g.sound()->effect_player("door")->voice_count(), 1);
}

// The game as it ships keeps no record of its sounds, however long it plays: the sounds are
// still heard.
TEST(AdventureFrontEndSound, TheGameItselfKeepsNoRecordOfItsSounds) {
    HarnessOptions unrecorded = HarnessOptions::listening();
    unrecorded.record_sounds = false;
    AdventureHarness h("sound_unrecorded", unrecorded);
    const Sound* sound = h.game->sound();
    ASSERT_TRUE(sound);
    h.start_room(0);
    for (int i = 0; i < 40; ++i) {
        h.swipe_key(DIRECTIONS[size_t(i % 4)]);
        h.wait_idle();
        if (h.engine().complete || h.engine().dead) break;
    }
    h.act("home");
    EXPECT_TRUE(sound->requests().empty());
    EXPECT_EQ(sound->count("button"), 0);
    EXPECT_GE(sound->effect_player("button")->voice_count(), 1);
}

}  // namespace
}  // namespace vellomar::testing
