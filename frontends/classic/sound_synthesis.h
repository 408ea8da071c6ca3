// The seven synthesised sound effects: their table of players and volumes, and the sample maker.
#pragma once

#include <array>
#include <string_view>

#include "platform/audio.h"

namespace vellomar::classic {

struct SoundEffectRow {
    const char* node_name;
    const char* kind;
    double volume_db;
    double length_seconds;
};

inline constexpr std::array<SoundEffectRow, 7> SOUND_EFFECTS{{
    {"ButtonPlayer", "button", -13.0, 0.07},
    {"SwipePlayer", "swipe", -15.0, 0.5},
    {"ImpactPlayer", "impact", -8.0, 0.16},
    {"ClampPlayer", "clamp", -11.0, 0.12},
    {"DoorPlayer", "door", -9.0, 0.38},
    {"DeathPlayer", "death", -9.0, 0.32},
    {"CompletePlayer", "complete", -10.0, 0.42},
}};

// The length of an unknown kind, which is silence.
inline constexpr double SILENT_SOUND_SECONDS = 0.12;

// ceil(length x mix rate), robust to the product landing a hair above a whole number.
int sound_sample_count(double length_seconds);

// The effect's samples: mono at AUDIO_MIX_RATE, played once. Every value is a pure function of
// the sample index, so every run gives the same bytes; any other kind gives 0.12 s of silence.
platform::AudioStream make_sound(std::string_view kind);

}  // namespace vellomar::classic
