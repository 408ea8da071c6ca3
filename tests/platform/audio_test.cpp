// Audio: gain from dB, polyphony, pitch, holding, looping and finishing on the null device, and a
// real SDL device under the dummy and disk drivers.
#include "platform/audio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace vellomar::platform {
namespace {

using Kind = AudioEvent::Kind;

// Every sample has the same value, so a mixed frame depends on gain and voice count but not on
// position or pitch. The sample count is cut to a whole number: 0.09 s at 22050 Hz is 1984.5,
// giving 1984 samples.
std::shared_ptr<AudioStream> constant_stream(int16_t value, double seconds, bool loop = false) {
    auto s = std::make_shared<AudioStream>();
    s->samples.assign(static_cast<size_t>(seconds * AUDIO_MIX_RATE), value);
    s->loop = loop;
    return s;
}

// Collects the mixer's events for assertions.
struct EventLog {
    // The handler captures this, so the log must stay where it was built while the mixer can still
    // report. The tests declare it after the mixer and before the player, so the player is
    // destroyed first. Assigning on_event also replaces a handler set earlier.
    explicit EventLog(AudioMixer& mixer) {
        mixer.on_event = [this](const AudioEvent& e) { events.push_back(e); };
    }
    std::vector<Kind> kinds() const {
        std::vector<Kind> out;
        for (const AudioEvent& e : events) out.push_back(e.kind);
        return out;
    }
    std::vector<AudioEvent> events;
};

TEST(Audio, DecibelsToGain) {
    struct Case {
        double db;
        double gain;
    };
    // The expected gain is 10^(dB/20), so -20 dB gives 0.1. At -1000 dB the result is
    // indistinguishable from 0 within the tolerance, and NaN must become silence instead of
    // spreading into the mix.
    const Case cases[] = {
        {0.0, 1.0},        {-6.0206, 0.5}, {6.0206, 2.0},    {-20.0, 0.1}, {-5.0, 0.56234},
        {-21.48, 0.08433}, {-1000.0, 0.0}, {-INFINITY, 0.0}, {NAN, 0.0},
    };
    for (const Case& c : cases) EXPECT_NEAR(db_to_linear(c.db), c.gain, 1e-4) << c.db;
}

TEST(Audio, VolumeScalesTheMixedSamples) {
    AudioMixer mixer;
    AudioPlayer player(mixer, "tone");
    player.set_stream(constant_stream(16000, 1.0));
    player.set_volume_db(-6.0206);
    player.play();
    int16_t out[64];
    mixer.mix(out, 64);
    EXPECT_NEAR(out[0], 8000, 2);
    EXPECT_NEAR(out[63], 8000, 2);

    // Voices add up and clip at full scale instead of wrapping around.
    player.set_volume_db(6.0);
    // Raised before the two new starts so they can sound together. At 6 dB one voice reaches about
    // 16000 x 1.995 = 31900, still under 32767, so clipping shows only when voices are summed: two
    // already make about 63800.
    player.set_polyphony(3);
    player.play();
    player.play();
    mixer.mix(out, 1);
    EXPECT_EQ(out[0], 32767);
}

TEST(Audio, AFourthStartCutsTheOldestVoice) {
    AudioMixer mixer;
    EventLog log(mixer);
    NullAudioOutput device(mixer);
    AudioPlayer player(mixer, "swipe");
    player.set_stream(constant_stream(1000, 2.0));
    player.set_polyphony(3);
    // The first voice has played 0.3 s when the fourth start cuts it. The pump after each start
    // spaces the voices 0.1 s apart, which is how the positions identify the survivors, listed
    // oldest first.
    for (int i = 0; i < 4; ++i) {
        player.play();
        device.pump(0.1);
    }
    EXPECT_EQ(player.voice_count(), 3);
    std::vector<double> positions = player.voice_positions();
    ASSERT_EQ(positions.size(), 3u);
    // The survivors are the 2nd, 3rd and 4th starts: 0.3, 0.2 and 0.1 s in.
    EXPECT_NEAR(positions[0], 0.3, 1e-9);
    EXPECT_NEAR(positions[1], 0.2, 1e-9);
    EXPECT_NEAR(positions[2], 0.1, 1e-9);
    // The cut is reported before the start that caused it, so a listener never counts more voices
    // than the polyphony allows.
    EXPECT_EQ(log.kinds(), (std::vector<Kind>{Kind::STARTED, Kind::STARTED, Kind::STARTED,
                                              Kind::CUT, Kind::STARTED}));
    player.stop();
    EXPECT_FALSE(player.is_playing());
    EXPECT_EQ(log.kinds().back(), Kind::STOPPED);
}

TEST(Audio, EachVoiceKeepsThePitchAndVolumeOfItsStart) {
    AudioMixer mixer;
    EventLog log(mixer);
    NullAudioOutput device(mixer);
    AudioPlayer player(mixer, "impact");
    player.set_stream(constant_stream(1000, 2.0));
    player.set_polyphony(2);
    player.set_pitch_scale(2.0);
    player.set_volume_db(-3.0);
    player.play();
    // Changed after the first start and before the pump, so a mixer that read the player's current
    // pitch would move both voices at 0.5. Over 0.5 s the first voice must advance 0.5 x 2.0 = 1.0
    // s and the second 0.5 x 0.5 = 0.25 s.
    player.set_pitch_scale(0.5);
    player.set_volume_db(-9.0);
    player.play();
    device.pump(0.5);
    std::vector<double> positions = player.voice_positions();
    EXPECT_NEAR(positions[0], 1.0, 1e-9);
    EXPECT_NEAR(positions[1], 0.25, 1e-9);
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[0].pitch_scale, 2.0);
    EXPECT_EQ(log.events[0].volume_db, -3.0);
    EXPECT_EQ(log.events[1].pitch_scale, 0.5);
    EXPECT_EQ(log.events[1].volume_db, -9.0);
}

TEST(Audio, HeldVoicesStayWhereTheyWereAndCountAsPlaying) {
    AudioMixer mixer;
    EventLog log(mixer);
    NullAudioOutput device(mixer);
    AudioPlayer player(mixer, "music");
    player.set_stream(constant_stream(1000, 2.0));
    player.play();
    device.pump(0.5);
    player.set_paused(true);
    device.pump(1.0);
    EXPECT_NEAR(player.playback_position(), 0.5, 1e-9);
    EXPECT_TRUE(player.is_playing());

    // A voice started while held waits too.
    player.set_polyphony(2);
    // The argument is the start offset in seconds. The voice is created and reported as STARTED
    // although the player is held, and it stays at 0.25 s through the next pump.
    player.play(0.25);
    device.pump(0.5);
    EXPECT_EQ(player.voice_positions(), (std::vector<double>{0.5, 0.25}));

    player.set_paused(false);
    device.pump(0.5);
    EXPECT_NEAR(player.voice_positions()[0], 1.0, 1e-9);
    EXPECT_NEAR(player.voice_positions()[1], 0.75, 1e-9);
    // Holding belongs to the player, not to each voice: the second voice brings no HELD of its
    // own, and letting both go gives a single RELEASED.
    EXPECT_EQ(log.kinds(),
              (std::vector<Kind>{Kind::STARTED, Kind::HELD, Kind::STARTED, Kind::RELEASED}));
}

TEST(Audio, AVoiceFinishesAtTheEndOfItsStream) {
    AudioMixer mixer;
    EventLog log(mixer);
    NullAudioOutput device(mixer);
    AudioPlayer player(mixer, "button");
    player.set_stream(constant_stream(500, 0.09));  // 1984 samples
    player.play();
    // Each pump is about 1102 frames, so the first ends inside the 1984 samples and the second,
    // reaching about 2205, passes their end.
    device.pump(0.05);
    EXPECT_TRUE(player.is_playing());
    device.pump(0.05);
    EXPECT_FALSE(player.is_playing());
    EXPECT_EQ(log.kinds(), (std::vector<Kind>{Kind::STARTED, Kind::FINISHED}));
    // Only the frames that carried sound count as audible; the silent rest of the second pump is
    // left out.
    EXPECT_EQ(device.audible_frames(), 1984);
    EXPECT_EQ(device.peak(), 500);
}

TEST(Audio, LoopsForwardAtTheLoopEnd) {
    AudioMixer mixer;
    EventLog log(mixer);
    NullAudioOutput device(mixer);
    AudioPlayer player(mixer, "music");
    auto stream = std::make_shared<AudioStream>();
    // Sample i holds i, so a mixed frame tells which sample played.
    for (int i = 0; i < 1000; ++i) stream->samples.push_back(static_cast<int16_t>(i));
    stream->loop = true;
    stream->loop_begin = 100;
    // The loop end is exclusive: samples 100 to 799 repeat, 700 in each round. The first 100
    // samples are heard once, as a lead-in.
    stream->loop_end = 800;
    player.set_stream(stream);
    player.play();

    std::vector<int16_t> out(2000);
    mixer.mix(out.data(), out.size());
    EXPECT_EQ(out[799], 799);
    EXPECT_EQ(out[800], 100) << "sample 800 is past the loop end";
    // The second round starts at frame 800 and its 700 samples end at frame 1499, so frame 1500 is
    // sample 100 again.
    EXPECT_EQ(out[1499], 799);
    EXPECT_EQ(out[1500], 100);
    EXPECT_TRUE(player.is_playing());
    // The position is within the stream, not the total time played: 1200 frames follow the first
    // wrap, 1200 % 700 = 500, so the voice stands at sample 600.
    EXPECT_NEAR(player.playback_position() * AUDIO_MIX_RATE, 100 + (2000 - 800) % 700, 1e-6);

    // Without a loop end the whole buffer loops.
    stream->loop_begin = 0;
    stream->loop_end = 0;
    player.stop();
    player.play();
    mixer.mix(out.data(), 1001);
    EXPECT_EQ(out[999], 999);
    EXPECT_EQ(out[1000], 0);
    // The three events are STARTED, STOPPED and STARTED.
    EXPECT_EQ(log.kinds().size(), 3u) << "no FINISHED while looping";
}

TEST(Audio, NullDeviceFollowsTheVirtualClockExactly) {
    AudioMixer mixer;
    NullAudioOutput device(mixer);
    // One pump is 22050 / 60 = 367.5 frames, so the half frame must carry over to the next pump.
    // Dropping it each time would give 600 x 367 = 220200 frames instead of 220500.
    for (int i = 0; i < 600; ++i) device.pump(1.0 / 60.0);
    EXPECT_EQ(device.frames_played(), 10 * AUDIO_MIX_RATE);
    EXPECT_EQ(device.audible_frames(), 0);
    // A zero or negative step must neither mix frames nor take back those already counted.
    device.pump(0.0);
    device.pump(-1.0);
    EXPECT_EQ(mixer.frames_mixed(), 10 * AUDIO_MIX_RATE);
}

TEST(Audio, PlayWithoutAStreamDoesNothing) {
    AudioMixer mixer;
    EventLog log(mixer);
    AudioPlayer player(mixer, "empty");
    player.play();
    // A stream that exists but has no samples is treated like no stream: no voice and no event.
    player.set_stream(std::make_shared<AudioStream>());
    player.play();
    EXPECT_FALSE(player.is_playing());
    EXPECT_TRUE(log.events.empty());
}

TEST(Audio, PcmBytesAreLittleEndianSigned) {
    // Bytes pair up low byte first: 01 00 is 1, ff 7f is 32767 and 00 80 is -32768. The seventh
    // byte has no partner and is dropped.
    AudioStream s = AudioStream::from_pcm16_le(ByteArray{0x01, 0x00, 0xff, 0x7f, 0x00, 0x80, 0xff});
    EXPECT_EQ(s.samples, (std::vector<int16_t>{1, 32767, -32768}));
    EXPECT_NEAR(s.length_seconds(), 3.0 / 22050, 1e-12);
}

// Runs body with an SDL audio driver forced through the environment.
class SdlAudioDriver {
  public:
    explicit SdlAudioDriver(const char* driver) {
        const char* old = std::getenv("SDL_AUDIODRIVER");
        // Kept apart from the value so that the destructor can tell an unset variable from one set
        // to an empty string.
        _had = old != nullptr;
        // Copied, because the pointer from getenv may no longer be valid once setenv changes the
        // variable.
        if (old) _old = old;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~SdlAudioDriver() {
        if (_had) {
            setenv("SDL_AUDIODRIVER", _old.c_str(), 1);
        } else {
            unsetenv("SDL_AUDIODRIVER");
        }
    }

  private:
    bool _had = false;
    std::string _old;
};

TEST(SdlAudio, OpensUnderTheDummyDriver) {
    // Declared before the output, so the output is destroyed while the forced driver is still in
    // the environment.
    SdlAudioDriver driver("dummy");
    AudioMixer mixer;
    std::string error;
    std::unique_ptr<SdlAudioOutput> out = SdlAudioOutput::open(mixer, &error);
    ASSERT_NE(out, nullptr) << error;
    EXPECT_EQ(out->driver(), "dummy");
    EXPECT_FALSE(out->is_null_device());
    AudioPlayer player(mixer, "tone");
    player.set_stream(constant_stream(3000, 0.5));
    player.play();
    out->pump(1.0 / 60.0);
    EXPECT_GE(out->frames_played(), 1);
}

TEST(SdlAudio, MixedSamplesReachTheDiskDriver) {
    std::filesystem::path file =
        std::filesystem::path(VELLOMAR_BINARY_DIR) / "test_output" / "sdl_disk_audio.raw";
    std::filesystem::create_directories(file.parent_path());
    // Bytes left by an earlier run would satisfy the size check without the device writing
    // anything.
    std::filesystem::remove(file);
    // Both variables are set before the device is opened, which is when SDL's disk driver looks
    // them up.
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    {
        // The inner scope closes the output before the file is read back below.
        SdlAudioDriver driver("disk");
        AudioMixer mixer;
        std::string error;
        std::unique_ptr<SdlAudioOutput> out = SdlAudioOutput::open(mixer, &error);
        ASSERT_NE(out, nullptr) << error;
        EXPECT_EQ(out->driver(), "disk");
        AudioPlayer player(mixer, "tone");
        player.set_stream(constant_stream(12345, 1.0));
        player.play();
        // Pump the way a frame loop does until the device has taken some of the queue.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The error_code overload reports a file that does not exist yet as an error instead of
        // throwing, and the loop then counts it as 0 bytes.
        auto written = [&] {
            std::error_code ec;
            uintmax_t size = std::filesystem::file_size(file, ec);
            return ec ? uintmax_t(0) : size;
        };
        // The deadline keeps a stalled device from hanging the test. Running out of time is not a
        // failure by itself; the size check after the scope decides.
        while (written() < 4096 && std::chrono::steady_clock::now() < until) {
            out->pump(0.016);
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
    ASSERT_GE(std::filesystem::file_size(file), 4096u);
    // The device may run at another rate or format than ours; SDL converted, so look only for
    // sound where silence would be.
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find_first_not_of('\0'), std::string::npos);
}

TEST(Audio, HeadlessOutputIsTheNullDevice) {
    AudioMixer mixer;
    EXPECT_TRUE(open_audio_output(mixer, true)->is_null_device());
}

}  // namespace
}  // namespace vellomar::platform
