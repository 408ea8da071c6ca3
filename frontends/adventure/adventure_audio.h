// The adventure front-end's sound node: effects and a looping ambient piece synthesised once at
// start-up, one player per effect kind and one for the music, and, for tests, a record of the
// requests.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"
#include "platform/node.h"
#include "platform/random.h"

namespace vellomar {

// One effect: its length and, for a swept voice, the sweep and the share of noise.
struct EffectRow {
    const char* kind;
    double seconds;
    double start_hz;
    double end_hz;
    double noise;
};

// One bell note of a melody: when it starts (seconds) and its frequency (Hz).
struct BellNote {
    double start;
    double frequency;
};

// The effect kinds in the order their players are made.
inline constexpr std::array<EffectRow, 11> EFFECTS{{
    {"swipe", 0.22, 310.0, 95.0, 0.19},
    {"impact", 0.34, 225.0, 64.0, 0.28},
    {"blocked", 0.26, 125.0, 62.0, 0.12},
    {"door", 0.66, 0.0, 0.0, 0.0},
    {"undo", 0.32, 587.33, 195.998, 0.04},
    {"death", 1.15, 0.0, 0.0, 0.0},
    {"complete", 2.0, 0.0, 0.0, 0.0},
    {"button", 0.09, 660.0, 390.0, 0.03},
    {"crystal", 0.85, 0.0, 0.0, 0.0},
    {"star", 1.1, 0.0, 0.0, 0.0},
    {"tutorial_confirm", 0.72, 0.0, 0.0, 0.0},
}};

inline constexpr int SOUND_RATE = 22050;
inline constexpr double MUSIC_SECONDS = 24.0;
inline constexpr double MUSIC_VOLUME_DB = -13.0;
inline constexpr int EFFECT_POLYPHONY = 3;

// The row of a kind, or null when there is none.
const EffectRow* effect_row(std::string_view kind);
// The bell notes of a kind made of bells; empty for a swept kind.
const std::vector<BellNote>& effect_melody(std::string_view kind);
// A sample count: the whole part of seconds x rate.
int64_t effect_samples(std::string_view kind);
// The loudness of a start at that energy: 20 log10(clamp(energy, 0.15, 1.5)) - 5 dB.
double effect_volume_db(double energy);

// A bell note's value t seconds after it began, at frequency f, fading to nothing at length.
double bell_value(double t, double frequency, double length);
// Clamped to [-1, 1], scaled by 32767 and cut toward zero.
int16_t pcm_sample(double value);

// Pure: the same kind gives the same samples on every run. Null for a kind without a row.
std::shared_ptr<const platform::AudioStream> synthesize_effect(std::string_view kind);
// Pure: the 24-second loop, looping forward over the whole buffer.
std::shared_ptr<const platform::AudioStream> synthesize_music();

class Sound : public platform::Node {
  public:
    struct Request {
        std::string kind;
        double energy = 0.0;
    };

    // Players go on `mixer`, which the node keeps alive as long as it needs it. `silent`
    // replaces the headless check (tests listen on the null device with false).
    explicit Sound(std::shared_ptr<platform::AudioMixer> mixer,
                   std::optional<bool> silent = std::nullopt);
    ~Sound() override;

    // Starts one voice of that kind, unless effects are off, the node is held, silent, or the
    // kind is unknown. While record_requests is on, every request is recorded all the same.
    void play(const std::string& kind, double energy = 1.0);

    // Off stops every effect voice at once (the music is left alone); on allows later starts.
    void set_sound_enabled(bool enabled);
    bool sound_enabled() const { return _sound_enabled; }
    // Each assignment brings the music in line: off stops it, on starts it when it is not
    // playing (a held piece counts as playing).
    void set_music_enabled(bool enabled);
    bool music_enabled() const { return _music_enabled; }

    // The front-end's hold; the app's pause is a second, independent one.
    void set_paused(bool paused);
    bool is_paused() const { return _paused; }
    bool is_app_paused() const { return _app_paused; }
    bool is_silent() const { return _silent; }

    // Null before the node enters the tree, or for an unknown kind.
    platform::AudioPlayer* effect_player(std::string_view kind) const;
    platform::AudioPlayer* music_player() const { return _music.get(); }
    const std::shared_ptr<platform::AudioMixer>& mixer() const { return _mixer; }

    // Switched on to see what the game asked for; the game itself keeps no record, so a long
    // session does not grow a list of every sound it played.
    void set_record_requests(bool on) { _record_requests = on; }
    // Every request made while recording was on, whether or not it could be heard.
    const std::vector<Request>& requests() const { return _requests; }
    void clear_requests() { _requests.clear(); }
    // How many requests of that kind were made.
    int count(const std::string& kind) const;

    void notification(platform::Notification what) override;

  private:
    void _enter();
    void _sync_pause();
    void _sync_music();
    bool _held() const { return _paused || _app_paused; }

    std::shared_ptr<platform::AudioMixer> _mixer;
    bool _record_requests = false;
    std::vector<Request> _requests;
    std::optional<bool> _silent_override;
    bool _sound_enabled = true;
    bool _music_enabled = true;
    bool _paused = false;
    bool _app_paused = false;
    bool _silent = false;
    platform::Rng _pitch_rng;
    // In table order; the music last.
    std::vector<std::unique_ptr<platform::AudioPlayer>> _effects;
    std::unique_ptr<platform::AudioPlayer> _music;
};

}  // namespace vellomar
