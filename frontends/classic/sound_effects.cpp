// Sound and haptic requests of the classic front-end: the seven players, their mixer and
// output, playing and stopping effects, and vibration, each announced on feedback_requested.
#include "frontends/classic/sound_effects.h"

#include "frontends/classic/game.h"
#include "frontends/classic/sound_synthesis.h"
#include "platform/scene_tree.h"
#include "platform/system.h"

namespace vellomar::classic {

// Members initialize in declaration order. The base gets name before _player moves from it, and
// _player reads *_mixer from the member because the parameter has been moved from by then. The
// mixer must not be null; _setup_audio() creates it before the first player.
EffectPlayer::EffectPlayer(std::string name, std::string kind,
                           std::shared_ptr<platform::AudioMixer> mixer)
    : platform::Node(name),
      _kind(std::move(kind)),
      _mixer(std::move(mixer)),
      _player(*_mixer, std::move(name)) {
    // One voice: a replay starts the effect over, and each effect has its own player, so
    // replaying one never cuts another.
    _player.set_polyphony(1);
}

platform::AudioStream VellomarGame::_make_sound(const std::string& kind) {
    return make_sound(kind);
}

// Asked after the request has been announced, so listeners of feedback_requested_ hear of effects
// that are not played. Outside a tree nothing plays.
bool VellomarGame::_feedback_plays() const {
    return tree() && (!tree()->is_headless() || play_feedback_when_headless);
}

// Can run again: the mixer, each player slot and the output are made only where they are still
// null. The mixer comes first because the players and the output are built on it. Without a tree
// the output waits for a later call.
void VellomarGame::_setup_audio() {
    if (!audio_mixer) audio_mixer = std::make_shared<platform::AudioMixer>();
    for (size_t i = 0; i < SOUND_EFFECTS.size(); ++i) {
        if (effect_players[i]) continue;
        const SoundEffectRow& row = SOUND_EFFECTS[i];
        effect_players[i] = _make_audio_player(row.node_name, row.kind, row.volume_db);
    }
    if (!audio_output && tree()) {
        audio_output = platform::open_audio_output(*audio_mixer, tree()->is_headless());
        // Remembers which tree was given the raw pointer, so that _release_audio_output()
        // unregisters from that same tree.
        audio_tree = tree();
        audio_tree->register_audio_output(audio_output.get());
    }
}

EffectPlayer* VellomarGame::_make_audio_player(const std::string& node_name,
                                               const std::string& sound_kind, double volume_db) {
    auto node = std::make_unique<EffectPlayer>(node_name, sound_kind, audio_mixer);
    node->player().set_volume_db(volume_db);
    node->player().set_stream(
        std::make_shared<const platform::AudioStream>(_make_sound(sound_kind)));
    // Ownership goes to add_child(); effect_players keeps only the raw pointer returned here.
    return add_child(std::move(node));
}

EffectPlayer* VellomarGame::_effect_player(const std::string& kind) const {
    for (EffectPlayer* p : effect_players)
        if (p && p->kind() == kind) return p;
    return nullptr;
}

void VellomarGame::_play_effect(const std::string& kind) {
    EffectPlayer* p = _effect_player(kind);
    // With sound off or an unknown kind, nothing is announced either.
    if (!sound_enabled || !p) return;
    feedback_requested_.emit("sound:" + kind);
    if (_feedback_plays()) p->player().play();
}

void VellomarGame::_stop_effect(const std::string& kind) {
    if (EffectPlayer* p = _effect_player(kind)) p->player().stop();
}

void VellomarGame::_stop_effects() {
    for (EffectPlayer* p : effect_players)
        if (p) p->player().stop();
}

void VellomarGame::_haptic(const std::string& kind, int duration_ms, double amplitude) {
    if (!haptics_enabled) return;
    feedback_requested_.emit("haptic:" + kind);
    if (_feedback_plays()) platform::system_services().vibrate(duration_ms, amplitude);
}

void VellomarGame::_shutdown_audio() {
    for (EffectPlayer* p : effect_players) {
        if (!p) continue;
        p->player().stop();
        p->player().set_stream(nullptr);
    }
    _release_audio_output();
}

void VellomarGame::_release_audio_output() {
    if (audio_tree && audio_output) audio_tree->unregister_audio_output(audio_output.get());
    // Clearing the tree makes a second call do nothing.
    audio_tree = nullptr;
}

}  // namespace vellomar::classic
