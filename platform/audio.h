// Audio players of in-memory 16-bit mono PCM with polyphony, pitch, volume in dB, holding and
// forward looping, mixed by one mixer onto SDL audio or onto a null device that counts frames.
//
// Nothing here runs on a thread of its own: AudioOutput::pump(delta) mixes on the main thread and
// hands the samples to SDL's queue (or, headless, drops them after counting), so the players need
// no locks. Register the output with SceneTree::register_audio_output and the frame step pumps it
// once per frame; nothing else calls pump (tests may call it by hand).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/variant.h"

namespace vellomar::platform {

constexpr int AUDIO_MIX_RATE = 22050;

// 10^(db / 20): -6.02 dB halves the amplitude; -inf and anything below -200 dB is silence.
double db_to_linear(double db);

struct AudioStream {
    std::vector<int16_t> samples;
    int mix_rate = AUDIO_MIX_RATE;
    bool loop = false;
    // The loop runs forward over [loop_begin, loop_end); a loop_end of 0 (or past the buffer)
    // means the end of the buffer.
    int64_t loop_begin = 0;
    int64_t loop_end = 0;

    // Signed 16-bit little-endian samples, one channel; an odd last byte is dropped.
    static AudioStream from_pcm16_le(const ByteArray& bytes, int mix_rate = AUDIO_MIX_RATE);
    double length_seconds() const;
};

struct AudioEvent {
    // STARTED: a voice began. CUT: the oldest voice gave way to a new one beyond the polyphony.
    // STOPPED: stop() ended the voices. FINISHED: a voice reached the end of its stream.
    // HELD / RELEASED: set_paused changed the player's hold.
    enum class Kind { STARTED, CUT, STOPPED, FINISHED, HELD, RELEASED };
    Kind kind;
    std::string player;
    // The pitch and gain of a STARTED voice.
    double pitch_scale = 1.0;
    double volume_db = 0.0;
};

class AudioPlayer;

// Owns nothing but the list of live players; each player registers itself.
class AudioMixer {
  public:
    explicit AudioMixer(int output_rate = AUDIO_MIX_RATE);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    int output_rate() const { return _output_rate; }
    // Mixes the next frames of every playing voice into out (mono), advancing them.
    void mix(int16_t* out, size_t frames);
    int64_t frames_mixed() const { return _frames_mixed; }

    // Called for every event of every player, on the main thread. Tests read it.
    std::function<void(const AudioEvent&)> on_event;

  private:
    friend class AudioPlayer;
    void _add(AudioPlayer* player);
    void _remove(AudioPlayer* player);
    void _emit(const AudioEvent& event);

    int _output_rate;
    int64_t _frames_mixed = 0;
    std::vector<AudioPlayer*> _players;
    std::vector<float> _scratch;
};

// A plain object: front-ends wrap it in whatever node they like. Must not outlive its mixer.
class AudioPlayer {
  public:
    explicit AudioPlayer(AudioMixer& mixer, std::string name = {});
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    const std::string& name() const { return _name; }
    // A new stream stops the voices of the old one.
    void set_stream(std::shared_ptr<const AudioStream> stream);
    const std::shared_ptr<const AudioStream>& stream() const { return _stream; }

    // How many voices may sound at once (at least 1); a start beyond it cuts the oldest voice.
    void set_polyphony(int voices);
    int polyphony() const { return _polyphony; }
    // Pitch and volume are taken by each voice when it starts, so a new start with another pitch
    // does not bend the voices already sounding.
    void set_pitch_scale(double scale);
    double pitch_scale() const { return _pitch_scale; }
    void set_volume_db(double db);
    double volume_db() const { return _volume_db; }

    // Starts a new voice at from_seconds into the stream. Nothing without a stream.
    void play(double from_seconds = 0.0);
    // Ends every voice.
    void stop();
    // Holds every voice where it is (a held player also starts its new voices held); releasing
    // continues them from there.
    void set_paused(bool held);
    bool paused() const { return _paused; }

    // True while a voice exists, held voices included: a held piece counts as playing, so a
    // caller that restarts what "is not playing" resumes a held piece instead.
    bool is_playing() const { return !_voices.empty(); }
    int voice_count() const { return static_cast<int>(_voices.size()); }
    // Seconds into the stream of each voice, oldest first.
    std::vector<double> voice_positions() const;
    // The newest voice's position, 0 when none.
    double playback_position() const;

  private:
    friend class AudioMixer;
    struct Voice {
        double position = 0.0;  // in stream frames
        double step = 1.0;      // stream frames per output frame
        float gain = 1.0f;
    };
    void _mix(float* out, size_t frames);

    AudioMixer& _mixer;
    std::string _name;
    std::shared_ptr<const AudioStream> _stream;
    int _polyphony = 1;
    double _pitch_scale = 1.0;
    double _volume_db = 0.0;
    bool _paused = false;
    std::vector<Voice> _voices;
};

// Where mixed frames go. pump(delta) is called once per frame by the scene tree the output is
// registered with (SceneTree::register_audio_output), or by hand.
class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    virtual void pump(double delta_seconds) = 0;
    virtual bool is_null_device() const = 0;
    virtual int64_t frames_played() const = 0;
};

// Headless: mixes exactly the frames that delta covers (carrying fractions), so voice positions
// follow the virtual clock, and counts them and the frames that were not silent.
class NullAudioOutput : public AudioOutput {
  public:
    explicit NullAudioOutput(AudioMixer& mixer) : _mixer(mixer) {}
    void pump(double delta_seconds) override;
    bool is_null_device() const override { return true; }
    int64_t frames_played() const override { return _frames; }
    int64_t audible_frames() const { return _audible; }
    int peak() const { return _peak; }

  private:
    AudioMixer& _mixer;
    double _carry = 0.0;
    int64_t _frames = 0;
    int64_t _audible = 0;
    int _peak = 0;
    std::vector<int16_t> _buffer;
};

// An SDL audio device fed through SDL's queue: each pump tops the queue up to a little more
// than LATENCY_SECONDS. SDL converts our mono 22050 Hz to whatever the device wants.
class SdlAudioOutput : public AudioOutput {
  public:
    static constexpr double LATENCY_SECONDS = 0.06;

    // nullptr (and the reason in *error) when no device opens.
    static std::unique_ptr<SdlAudioOutput> open(AudioMixer& mixer, std::string* error = nullptr);
    ~SdlAudioOutput() override;

    void pump(double delta_seconds) override;
    bool is_null_device() const override { return false; }
    int64_t frames_played() const override { return _frames; }
    // The SDL driver in use ("pulseaudio", "dummy", "disk", ...).
    const std::string& driver() const { return _driver; }

  private:
    SdlAudioOutput(AudioMixer& mixer, uint32_t device, std::string driver);
    AudioMixer& _mixer;
    uint32_t _device;
    std::string _driver;
    int64_t _frames = 0;
    std::vector<int16_t> _buffer;
};

// The SDL device, or the null device when headless or when no device opens.
std::unique_ptr<AudioOutput> open_audio_output(AudioMixer& mixer, bool headless);

}  // namespace vellomar::platform
