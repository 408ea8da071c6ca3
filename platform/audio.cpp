// The audio mixer, its players and voices, and the two outputs: SDL's queue and the null device.
#include "platform/audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace vellomar::platform {

// Turns decibels into an amplitude factor: 0 dB gives 1, 20 dB gives 10 and -20 dB gives 0.1. NaN
// is tested on its own because it fails every comparison and would otherwise pass through into the
// mix.
double db_to_linear(double db) {
    if (std::isnan(db) || db < -200.0) return 0.0;
    return std::pow(10.0, db / 20.0);
}

AudioStream AudioStream::from_pcm16_le(const ByteArray& bytes, int mix_rate) {
    AudioStream stream;
    stream.mix_rate = mix_rate;
    stream.samples.resize(bytes.size() / 2);
    for (size_t i = 0; i < stream.samples.size(); ++i) {
        auto lo = static_cast<uint16_t>(bytes[2 * i]);
        auto hi = static_cast<uint16_t>(bytes[2 * i + 1]);
        // The two bytes are joined as unsigned and only then read as signed, so the top bit of hi
        // becomes the sign: 0x00, 0x80 gives -32768 and 0xFF, 0xFF gives -1.
        stream.samples[i] = static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
    }
    return stream;
}

double AudioStream::length_seconds() const {
    return mix_rate > 0 ? static_cast<double>(samples.size()) / mix_rate : 0.0;
}

// ---- AudioMixer -------------------------------------------------------------------------------

AudioMixer::AudioMixer(int output_rate) : _output_rate(std::max(1, output_rate)) {}

AudioMixer::~AudioMixer() = default;

void AudioMixer::_add(AudioPlayer* player) {
    _players.push_back(player);
}

void AudioMixer::_remove(AudioPlayer* player) {
    _players.erase(std::remove(_players.begin(), _players.end(), player), _players.end());
}

void AudioMixer::_emit(const AudioEvent& event) {
    if (on_event) on_event(event);
}

void AudioMixer::mix(int16_t* out, size_t frames) {
    // The sum is kept in floats, zeroed on each call, so that several voices may together pass the
    // 16-bit range before the clamp below.
    _scratch.assign(frames, 0.0f);
    // A listener may start or stop voices from a FINISHED event; walking a copy keeps that safe.
    std::vector<AudioPlayer*> players = _players;
    for (AudioPlayer* player : players) {
        // The copy may still name a player that a listener has just destroyed, so its pointer is
        // only compared with the live list before it is used. A player added during the walk is
        // first heard in the next mix.
        if (std::find(_players.begin(), _players.end(), player) != _players.end()) {
            player->_mix(_scratch.data(), frames);
        }
    }
    for (size_t i = 0; i < frames; ++i) {
        // Clamped before the conversion: two voices at 30000 add up to 60000 and come out as 32767
        // instead of wrapping to a negative sample.
        float v = std::clamp(_scratch[i], -32768.0f, 32767.0f);
        out[i] = static_cast<int16_t>(std::lrint(v));
    }
    _frames_mixed += static_cast<int64_t>(frames);
}

// ---- AudioPlayer ------------------------------------------------------------------------------

AudioPlayer::AudioPlayer(AudioMixer& mixer, std::string name)
    : _mixer(mixer), _name(std::move(name)) {
    // The mixer keeps this address until the destructor takes it out again, so a player has to
    // stay where it was built.
    _mixer._add(this);
}

AudioPlayer::~AudioPlayer() {
    _mixer._remove(this);
}

void AudioPlayer::set_stream(std::shared_ptr<const AudioStream> stream) {
    // Voice positions and steps count frames of the old stream and mean nothing in the new one, so
    // the voices go first. STOPPED is sent only if there were some.
    stop();
    _stream = std::move(stream);
}

void AudioPlayer::set_polyphony(int voices) {
    _polyphony = std::max(1, voices);
    // Voices are stored oldest first, so cuts come from the front, with one CUT for each: lowering
    // the limit to 2 with 5 voices sounding sends three.
    while (static_cast<int>(_voices.size()) > _polyphony) {
        _voices.erase(_voices.begin());
        _mixer._emit({AudioEvent::Kind::CUT, _name});
    }
}

void AudioPlayer::set_pitch_scale(double scale) {
    // A step of zero would never reach the end of the stream and a negative one would walk out of
    // its front, so anything but a finite positive scale becomes 1.
    _pitch_scale = (std::isfinite(scale) && scale > 0.0) ? scale : 1.0;
}

void AudioPlayer::set_volume_db(double db) {
    _volume_db = db;
}

void AudioPlayer::play(double from_seconds) {
    // Returns before the polyphony check, so a start that can't sound cuts no older voice and
    // sends no event.
    if (!_stream || _stream->samples.empty()) return;
    if (static_cast<int>(_voices.size()) >= _polyphony) {
        _voices.erase(_voices.begin());
        _mixer._emit({AudioEvent::Kind::CUT, _name});
    }
    Voice voice;
    // Seconds become stream frames: 0.5 s at 22050 Hz starts at frame 11025. Negative, infinite
    // and NaN starts count as 0.
    voice.position =
        std::max(0.0, std::isfinite(from_seconds) ? from_seconds : 0.0) * _stream->mix_rate;
    // The step covers both pitch and rate conversion: a 44100 Hz stream at pitch 1.5 on a 22050 Hz
    // mixer moves 3 stream frames per output frame.
    voice.step = _pitch_scale * _stream->mix_rate / _mixer.output_rate();
    voice.gain = static_cast<float>(db_to_linear(_volume_db));
    _voices.push_back(voice);
    _mixer._emit({AudioEvent::Kind::STARTED, _name, _pitch_scale, _volume_db});
}

void AudioPlayer::stop() {
    if (_voices.empty()) return;
    // The voices are gone before the event goes out, so a listener already sees is_playing() as
    // false.
    _voices.clear();
    _mixer._emit({AudioEvent::Kind::STOPPED, _name});
}

void AudioPlayer::set_paused(bool held) {
    if (held == _paused) return;
    _paused = held;
    _mixer._emit({held ? AudioEvent::Kind::HELD : AudioEvent::Kind::RELEASED, _name});
}

std::vector<double> AudioPlayer::voice_positions() const {
    std::vector<double> out;
    for (const Voice& v : _voices) out.push_back(_stream ? v.position / _stream->mix_rate : 0.0);
    return out;
}

double AudioPlayer::playback_position() const {
    if (_voices.empty() || !_stream) return 0.0;
    // play() appends and cuts at the front, so the last voice is the newest.
    return _voices.back().position / _stream->mix_rate;
}

// Adds this player's voices into out by linear interpolation, then drops the ones that ran out. A
// held player returns before any position moves, which is why releasing it continues at the same
// frame.
void AudioPlayer::_mix(float* out, size_t frames) {
    if (_paused || _voices.empty() || !_stream) return;
    const std::vector<int16_t>& s = _stream->samples;
    const auto size = static_cast<double>(s.size());
    const bool loop = _stream->loop;
    double loop_end = size;
    if (_stream->loop_end > 0 && static_cast<double>(_stream->loop_end) < size) {
        loop_end = static_cast<double>(_stream->loop_end);
    }
    double loop_begin = std::clamp(static_cast<double>(_stream->loop_begin), 0.0, size);
    // An empty or reversed range loops from the start instead: begin 500 with end 400 becomes [0,
    // 400). This also keeps loop_length above 0 for the fmod below.
    if (loop_begin >= loop_end) loop_begin = 0.0;
    const double loop_length = loop_end - loop_begin;
    const auto last = static_cast<size_t>(s.size() - 1);

    int finished = 0;
    for (Voice& v : _voices) {
        for (size_t i = 0; i < frames; ++i) {
            if (loop && v.position >= loop_end) {
                // The overshoot is carried over the seam to keep the pitch steady: in a loop over
                // [100, 200), position 201.5 becomes 101.5. The fmod also copes with a step longer
                // than the whole loop.
                v.position = loop_begin + std::fmod(v.position - loop_begin, loop_length);
            }
            if (v.position >= size) break;
            auto index = static_cast<size_t>(v.position);
            double frac = v.position - static_cast<double>(index);
            double a = s[index];
            double b = a;
            if (frac > 0.0) {
                size_t next = index + 1;
                if (loop && static_cast<double>(next) >= loop_end) {
                    // The last frame of the loop blends towards the first one, not towards the
                    // sample stored after the loop.
                    next = static_cast<size_t>(loop_begin);
                }
                // Past the last sample the blend runs towards silence: a final sample of 1000 at
                // fraction 0.25 gives 750.
                b = next <= last ? s[next] : 0.0;
            }
            out[i] += static_cast<float>((a + (b - a) * frac) * v.gain);
            v.position += v.step;
        }
        if (!loop && v.position >= size) ++finished;
    }
    if (finished == 0) return;
    _voices.erase(std::remove_if(_voices.begin(), _voices.end(),
                                 [&](const Voice& v) { return v.position >= size; }),
                  _voices.end());
    // The events wait until _voices is no longer being walked, since a listener may call play() or
    // stop() on this player.
    for (int i = 0; i < finished; ++i) _mixer._emit({AudioEvent::Kind::FINISHED, _name});
}

// ---- Outputs ----------------------------------------------------------------------------------

void NullAudioOutput::pump(double delta_seconds) {
    // Written as a negation so that NaN is turned away along with zero and negative deltas.
    if (!(delta_seconds > 0.0)) return;
    // The fraction left over is kept for the next call: 1/60 s at 22050 Hz is 367.5 frames, so
    // pumps alternate between 367 and 368 and the total doesn't drift from the clock.
    double total = delta_seconds * _mixer.output_rate() + _carry;
    auto frames = static_cast<int64_t>(std::floor(total));
    _carry = total - static_cast<double>(frames);
    // Long deltas are mixed in pieces to keep the buffer small: one second at 22050 Hz takes five
    // full chunks and one of 1570 frames.
    constexpr int64_t CHUNK = 4096;
    _buffer.resize(CHUNK);
    while (frames > 0) {
        int64_t n = std::min(frames, CHUNK);
        _mixer.mix(_buffer.data(), static_cast<size_t>(n));
        for (int64_t i = 0; i < n; ++i) {
            // Widened to int before abs, because the magnitude of -32768 doesn't fit in 16 bits.
            int v = std::abs(static_cast<int>(_buffer[i]));
            if (v) ++_audible;
            _peak = std::max(_peak, v);
        }
        _frames += n;
        frames -= n;
    }
}

SdlAudioOutput::SdlAudioOutput(AudioMixer& mixer, uint32_t device, std::string driver)
    : _mixer(mixer), _device(device), _driver(std::move(driver)) {}

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::open(AudioMixer& mixer, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = mixer.output_rate();
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = nullptr;  // we push through SDL_QueueAudio from the main thread
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts our format to the device's behind the queue.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        if (error) *error = SDL_GetError();
        // SDL counts subsystem starts, so the successful one above is undone here, or by the
        // destructor once an output exists. The error text is copied first, before another SDL
        // call can replace it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    // SDL opens a device paused; this starts it.
    SDL_PauseAudioDevice(device, 0);
    return std::unique_ptr<SdlAudioOutput>(new SdlAudioOutput(mixer, device, driver ? driver : ""));
}

SdlAudioOutput::~SdlAudioOutput() {
    SDL_CloseAudioDevice(_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The delta is ignored: how much to mix follows from what the device has used up, so voices
// advance at the device's pace.
void SdlAudioOutput::pump(double) {
    // At 22050 Hz the target is 1323 frames; with 900 still queued, this pump mixes 423.
    const auto target = static_cast<int64_t>(LATENCY_SECONDS * _mixer.output_rate());
    const auto queued = static_cast<int64_t>(SDL_GetQueuedAudioSize(_device) / sizeof(int16_t));
    if (queued >= target) return;
    const int64_t frames = target - queued;
    _buffer.resize(static_cast<size_t>(frames));
    _mixer.mix(_buffer.data(), _buffer.size());
    // SDL copies the samples into its queue, so _buffer is free for the next pump.
    SDL_QueueAudio(_device, _buffer.data(),
                   static_cast<uint32_t>(_buffer.size() * sizeof(int16_t)));
    _frames += frames;
}

std::unique_ptr<AudioOutput> open_audio_output(AudioMixer& mixer, bool headless) {
    if (!headless) {
        // A device that doesn't open is no error here: the reason is dropped and the null output
        // below takes over.
        if (std::unique_ptr<SdlAudioOutput> sdl = SdlAudioOutput::open(mixer)) return sdl;
    }
    return std::make_unique<NullAudioOutput>(mixer);
}

}  // namespace vellomar::platform
