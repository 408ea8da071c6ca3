// The adventure front-end's sound node: synthesis of the effects and the music, and playback.
#include "frontends/adventure/adventure_audio.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/scene_tree.h"
#include "platform/synthesis.h"
#include "platform/system.h"

namespace vellomar {

namespace {

constexpr double TAU = 2.0 * std::numbers::pi;

// The transparent comparator lets effect_melody look up a string_view without building a string.
// Having an entry here is what makes a kind a bell effect rather than a swept one.
const std::map<std::string, std::vector<BellNote>, std::less<>>& melodies() {
    static const std::map<std::string, std::vector<BellNote>, std::less<>> table{
        {"crystal", {{0.0, 880.0}, {0.09, 1174.659}}},
        {"star", {{0.0, 587.33}, {0.13, 880.0}, {0.25, 1174.659}}},
        {"tutorial_confirm", {{0.0, 349.228}, {0.09, 440.0}}},
        {"complete",
         {{0.0, 293.665}, {0.16, 349.228}, {0.32, 440.0}, {0.5, 659.255}, {0.72, 587.33}}},
        {"death", {{0.0, 220.0}, {0.19, 174.614}, {0.38, 146.832}}},
    };
    return table;
}

std::shared_ptr<platform::AudioStream> make_stream(const std::vector<double>& values) {
    auto stream = std::make_shared<platform::AudioStream>();
    stream->mix_rate = SOUND_RATE;
    stream->samples.reserve(values.size());
    for (double v : values) stream->samples.push_back(pcm_sample(v));
    return stream;
}

// bell_value(j / SOUND_RATE, frequency, length) for j = 0, 1, 2, ..., a sample at a time: the
// tone and both decays advance by multiplication (the octave is 2 sin cos of the tone).
class BellVoice {
  public:
    // The arguments are steps per sample: an angle for the tone, an exponent for each decay. The
    // voice therefore holds only at SOUND_RATE, with next() called exactly once per sample.
    BellVoice(double frequency, double length)
        : _length(length),
          _tone(TAU * frequency / SOUND_RATE),
          _ring(-2.6 / SOUND_RATE),
          _overtone(-7.0 / SOUND_RATE) {}
    double value() const {
        const double t = double(_j) / SOUND_RATE;
        // The fade stops at zero, so a voice read past its length stays silent instead of growing
        // again when the negative value is squared.
        const double fade = std::max(0.0, 1.0 - t / _length);
        const double s = _tone.sin();
        // The rise over the first 0.016 s, about 353 samples, starts from exactly zero and so
        // avoids a click.
        return (s + 0.14 * (2.0 * s * _tone.cos()) * _overtone.value()) * std::min(t / 0.016, 1.0) *
               _ring.value() * fade * fade;
    }
    void next() {
        ++_j;
        _tone.next();
        _ring.next();
        _overtone.next();
    }

  private:
    double _length;
    int64_t _j = 0;
    platform::Tone _tone;
    platform::Decay _ring, _overtone;
};

std::vector<double> swept_values(const EffectRow& row) {
    const bool thump =
        std::string_view(row.kind) == "impact" || std::string_view(row.kind) == "blocked";
    const bool door = std::string_view(row.kind) == "door";
    const int64_t n = effect_samples(row.kind);
    std::vector<double> out(size_t(n), 0.0);
    // Seeding from the kind's own text gives each effect the same noise on every run.
    platform::Rng noise(platform::Rng::seed_from_text(row.kind));
    double phase = 0.0;
    double filtered = 0.0;
    // The steady parts of the voice: exp(-5u), the 27 Hz vibrato and the decays of the overtone
    // and the grit; a thump's 58 Hz hum, its 22 Hz flutter and its decay; the door's chord.
    platform::Decay sweep(-5.0 / (row.seconds * SOUND_RATE));
    platform::Tone vibrato(TAU * 27.0 / SOUND_RATE);
    platform::Decay overtone(-14.0 / SOUND_RATE), grit(-18.0 / SOUND_RATE);
    platform::Tone hum(TAU * 58.0 / SOUND_RATE), flutter(TAU * 22.0 / SOUND_RATE);
    platform::Decay thud(-12.0 / SOUND_RATE);
    platform::Tone door_low(TAU * 587.33 / SOUND_RATE), door_high(TAU * 880.0 / SOUND_RATE);
    for (int64_t i = 0; i < n; ++i) {
        double t = double(i) / SOUND_RATE;
        double u = t / row.seconds;
        // The sample count is cut to whole samples, so u stays below 1 and the power never gets a
        // negative base, which would give a NaN.
        double envelope = std::min(t / 0.007, 1.0) * std::pow(1.0 - u, 2.2);
        // The glide is fast at first and levels off just short of its target. For "swipe", 310 Hz
        // falls to about 113 Hz halfway through and about 96 Hz at the end, against an end_hz of
        // 95.
        double frequency = row.start_hz + (row.end_hz - row.start_hz) * (1.0 - sweep.value());
        frequency *= 1.0 + 0.055 * vibrato.sin() * (1.0 - u);
        // The phase is summed step by step because the frequency keeps changing; multiplying the
        // current frequency by t would make the phase jump.
        phase += TAU * frequency / SOUND_RATE;
        // A simple low-pass: each sample moves 22% of the way towards a new random value, which
        // takes the harshness off the noise. The state carries over from sample to sample.
        filtered += (noise.randf_range(-1.0, 1.0) - filtered) * 0.22;
        double voice = 0.54 * platform::table_sin(phase) +
                       0.16 * platform::table_sin(2.03 * phase) * overtone.value() +
                       filtered * row.noise * grit.value();
        if (thump) {
            voice += 0.2 * hum.sin() * thud.value();
            voice *= 0.82 + 0.18 * flutter.cos();
        }
        // The door discards the swept voice built above, so the zeros in its row do not silence
        // it. Its noise share is the fixed 0.06, not row.noise, and the common envelope still
        // applies.
        if (door) voice = 0.24 * door_low.sin() + 0.12 * door_high.sin() + 0.06 * filtered;
        out[size_t(i)] = voice * envelope;
        // Every oscillator and decay advances once per sample, including those this kind does not
        // use. One left out would stay frozen at its starting value.
        sweep.next();
        vibrato.next();
        overtone.next();
        grit.next();
        hum.next();
        flutter.next();
        thud.next();
        door_low.next();
        door_high.next();
    }
    return out;
}

std::vector<double> bell_values(const EffectRow& row, const std::vector<BellNote>& notes) {
    const int64_t n = effect_samples(row.kind);
    std::vector<double> out(size_t(n), 0.0);
    for (const BellNote& note : notes) {
        int64_t k = int64_t(note.start * SOUND_RATE);
        // Each note's length runs to the end of the effect, so all of them fade out together. The
        // second "crystal" note starts at 0.09 s, sample 1984, and has 0.76 s to ring.
        BellVoice bell(note.frequency, row.seconds - note.start);
        // Notes are added over one another. The 0.23 gain leaves room for the overlap, and
        // pcm_sample clamps whatever still exceeds full scale.
        for (int64_t i = k; i < n; ++i, bell.next()) out[size_t(i)] += 0.23 * bell.value();
    }
    return out;
}

}  // namespace

const EffectRow* effect_row(std::string_view kind) {
    for (const EffectRow& row : EFFECTS) {
        // Comparing through the string_view matches the text, not the pointer. The returned row
        // lies in the constant table, so it stays valid for the whole program.
        if (kind == row.kind) return &row;
    }
    return nullptr;
}

const std::vector<BellNote>& effect_melody(std::string_view kind) {
    // A static empty list lets the function return a reference in every case. Unknown kinds get it
    // too, so an empty melody alone does not prove that a kind exists.
    static const std::vector<BellNote> none;
    auto it = melodies().find(kind);
    return it == melodies().end() ? none : it->second;
}

int64_t effect_samples(std::string_view kind) {
    const EffectRow* row = effect_row(kind);
    // The fraction is dropped: "button" lasts 0.09 s, or 1984.5 samples, and gets 1984.
    return row ? int64_t(row->seconds * SOUND_RATE) : 0;
}

double effect_volume_db(double energy) {
    // A value that is not a number plays as quietly as the floor allows.
    if (!std::isfinite(energy)) energy = energy > 0 ? 1.5 : 0.15;
    return 20.0 * std::log10(std::clamp(energy, 0.15, 1.5)) - 5.0;
}

double bell_value(double t, double frequency, double length) {
    // This is the direct form of what BellVoice computes by steps, so the constants in the two
    // must change together.
    double fade = std::max(0.0, 1.0 - t / length);
    return (std::sin(TAU * frequency * t) +
            0.14 * std::sin(2.0 * TAU * frequency * t) * std::exp(-7.0 * t)) *
           std::min(t / 0.016, 1.0) * std::exp(-2.6 * t) * fade * fade;
}

int16_t pcm_sample(double value) {
    // The clamp has to precede the cast, since converting an out-of-range double to int16_t is
    // undefined. The lowest result is -32767, and 0.5 becomes 16383.
    return int16_t(std::clamp(value, -1.0, 1.0) * 32767.0);
}

std::shared_ptr<const platform::AudioStream> synthesize_effect(std::string_view kind) {
    const EffectRow* row = effect_row(kind);
    if (!row) return nullptr;
    const auto& notes = effect_melody(kind);
    // The melody alone picks the synthesis. Bell kinds take only their length from the row; the
    // door has no melody and so goes through the swept path.
    return make_stream(notes.empty() ? swept_values(*row) : bell_values(*row, notes));
}

std::shared_ptr<const platform::AudioStream> synthesize_music() {
    const int64_t n = int64_t(MUSIC_SECONDS * SOUND_RATE);
    std::vector<double> out(size_t(n), 0.0);
    // The chord of each half, its fifth above, the slow breath and the shimmer's wobble are
    // steady tones; only the shimmer's own phase wanders and takes a table sine.
    platform::Tone breath_tone(TAU / 12.0 / SOUND_RATE);
    platform::Tone low_first(TAU * 73.416 / SOUND_RATE), high_first(TAU * 110.0 / SOUND_RATE);
    platform::Tone low_second(TAU * 58.27 / SOUND_RATE), high_second(TAU * 87.307 / SOUND_RATE);
    platform::Tone fifth(TAU * 174.614 / SOUND_RATE);
    platform::Tone wobble(TAU / 6.0 / SOUND_RATE);
    for (int64_t i = 0; i < n; ++i) {
        double t = double(i) / SOUND_RATE;
        // The breath has a 12-second period and is zero at 0, 12 and 24 s. The chord change at 12
        // s and the loop's seam therefore both fall where the drone and shimmer are silent.
        double breath = 0.5 - 0.5 * breath_tone.cos();
        bool first = t < 12.0;
        double low = first ? low_first.sin() : low_second.sin();
        double high = first ? high_first.sin() : high_second.sin();
        double drone = (low + 0.45 * high + 0.2 * fifth.sin()) * 0.075 * breath;
        double shimmer =
            platform::table_sin(TAU * 587.33 * t + 1.4 * wobble.sin()) * 0.003 * breath;
        out[size_t(i)] = drone + shimmer;
        breath_tone.next();
        low_first.next();
        high_first.next();
        low_second.next();
        high_second.next();
        fifth.next();
        wobble.next();
    }
    static constexpr BellNote NOTES[] = {{1.2, 440.0},    {5.4, 349.228}, {9.7, 293.665},
                                         {14.0, 349.228}, {18.0, 440.0},  {21.3, 329.628}};
    // Each pair is a delay in seconds and a gain: the note itself, then a quieter echo 0.42 s
    // later.
    static constexpr std::pair<double, double> SOUNDINGS[] = {{0.0, 0.1}, {0.42, 0.028}};
    const int64_t ring = int64_t(2.2 * SOUND_RATE);
    // A note and its echo ring alike, and two notes come back later: each pitch's ring is
    // made once, then laid in at each of its soundings, wrapping past the loop's end.
    std::vector<std::pair<double, std::vector<double>>> rings;
    for (const BellNote& note : NOTES) {
        auto made = std::find_if(rings.begin(), rings.end(),
                                 [&](const auto& r) { return r.first == note.frequency; });
        if (made == rings.end()) {
            std::vector<double> wave(static_cast<size_t>(ring));
            // The length given here matches the ring's duration, so the wave has faded to almost
            // nothing by its last sample.
            BellVoice bell(note.frequency, 2.2);
            for (double& v : wave) {
                v = bell.value();
                bell.next();
            }
            made = rings.insert(rings.end(), {note.frequency, std::move(wave)});
        }
        // This reference is taken after the insertion and used only within this pass, because a
        // later insertion may move the elements of rings.
        const std::vector<double>& wave = made->second;
        for (auto [delay, gain] : SOUNDINGS) {
            const int64_t k = int64_t((note.start + delay) * SOUND_RATE) % n;
            // Splits the ring at the loop's end. A note at 23 s would lay its last 1.2 s over the
            // start of the loop. The latest sounding now is the echo at 21.72 s, which ends by
            // 23.92 s, so the second loop has nothing to do until a note moves later.
            const int64_t before_end = std::min(ring, n - k);
            for (int64_t j = 0; j < before_end; ++j) out[size_t(k + j)] += wave[size_t(j)] * gain;
            for (int64_t j = before_end; j < ring; ++j)
                out[size_t(k + j - n)] += wave[size_t(j)] * gain;
        }
    }
    auto stream = make_stream(out);
    stream->loop = true;
    stream->loop_begin = 0;
    // The loop end is exclusive: the whole buffer loops, and both of its ends are silent.
    stream->loop_end = n;
    return stream;
}

Sound::Sound(std::shared_ptr<platform::AudioMixer> mixer, std::optional<bool> silent)
    : platform::Node("sound"), _mixer(std::move(mixer)), _silent_override(silent) {
    // A null mixer is replaced by a private one, so _enter can always dereference it when making
    // the players.
    if (!_mixer) _mixer = std::make_shared<platform::AudioMixer>();
}

// The players go first: they must not outlive the mixer they are registered with.
Sound::~Sound() {
    _effects.clear();
    _music.reset();
}

void Sound::notification(platform::Notification what) {
    switch (what) {
        case platform::Notification::ENTER_TREE:
            _enter();
            break;
        case platform::Notification::APP_PAUSED:
            _app_paused = true;
            _sync_pause();
            break;
        case platform::Notification::APP_RESUMED:
            // Only the app's own flag is cleared. If the front-end still holds the node, _held()
            // remains true and the sound stays paused.
            _app_paused = false;
            _sync_pause();
            break;
        default:
            break;
    }
}

void Sound::_enter() {
    set_process_mode(platform::ProcessMode::ALWAYS);
    if (_music) return;  // entering again keeps the buffers made the first time
    // The headless check needs the tree, so it waits until entry, and an explicit override wins
    // over it. A silent node still builds all its streams and players.
    _silent = _silent_override ? *_silent_override : tree()->is_headless();
    platform::ByteArray seed = platform::system_services().random().bytes(8);
    // Packs the eight random bytes into one 64-bit seed. It affects only the pitch variation in
    // play(), never the synthesised samples.
    uint64_t value = 0;
    for (uint8_t b : seed) value = (value << 8) | b;
    _pitch_rng.set_seed(value);
    for (const EffectRow& row : EFFECTS) {
        // Players must be added in EFFECTS order, one per row, because effect_player pairs the two
        // lists by index.
        auto player = std::make_unique<platform::AudioPlayer>(*_mixer, row.kind);
        player->set_stream(synthesize_effect(row.kind));
        player->set_polyphony(EFFECT_POLYPHONY);
        // A hold may have been set before the node entered the tree, so new players take on the
        // current state.
        player->set_paused(_held());
        _effects.push_back(std::move(player));
    }
    // The music player is made last, and its presence is what marks the node as already set up for
    // a later entry.
    _music = std::make_unique<platform::AudioPlayer>(*_mixer, "RuinsAtDusk");
    _music->set_stream(synthesize_music());
    _music->set_volume_db(MUSIC_VOLUME_DB);
    _sync_music();
}

platform::AudioPlayer* Sound::effect_player(std::string_view kind) const {
    // The bound is the player list, not the table, so before entry the loop does not run and the
    // result is null.
    for (size_t i = 0; i < _effects.size(); ++i) {
        if (kind == EFFECTS[i].kind) return _effects[i].get();
    }
    return nullptr;
}

void Sound::play(const std::string& kind, double energy) {
    if (_record_requests) _requests.push_back({kind, energy});
    // A request refused here is dropped, not queued: releasing the hold does not play it later.
    if (!_sound_enabled || _held() || _silent) return;
    platform::AudioPlayer* player = effect_player(kind);
    if (!player) return;
    // Swept effects vary by up to 4% either way so that repeats do not sound identical. Bell
    // melodies keep their exact pitch, and so stay in tune.
    double pitch = effect_melody(kind).empty() ? _pitch_rng.randf_range(0.96, 1.04) : 1.0;
    player->set_pitch_scale(pitch);
    player->set_volume_db(effect_volume_db(energy));
    player->play(0.0);
}

void Sound::set_sound_enabled(bool enabled) {
    _sound_enabled = enabled;
    if (!enabled) {
        for (auto& player : _effects) player->stop();
    }
}

void Sound::set_music_enabled(bool enabled) {
    _music_enabled = enabled;
    _sync_music();
}

void Sound::set_paused(bool paused) {
    _paused = paused;
    _sync_pause();
}

void Sound::_sync_pause() {
    // This may run before entry, when there are no effect players yet and _sync_music returns at
    // once. The flags are kept and applied when the players are made.
    for (auto& player : _effects) player->set_paused(_held());
    _sync_music();
}

void Sound::_sync_music() {
    if (!_music) return;
    if (!_music_enabled || _silent) {
        _music->stop();
        return;
    }
    // Starting comes before pausing, so music enabled during a hold is started but held, ready for
    // the release. The is_playing test keeps repeated calls from restarting the piece; after a
    // stop it begins again from 0.0.
    if (!_music->is_playing()) _music->play(0.0);
    _music->set_paused(_held());
}

int Sound::count(const std::string& kind) const {
    // Counts only what was recorded since the last clear_requests(), including requests that
    // play() then refused.
    return int(std::count_if(_requests.begin(), _requests.end(),
                             [&](const Request& r) { return r.kind == kind; }));
}

}  // namespace vellomar
