// The node that carries one sound effect's player in the classic front-end's tree.
#pragma once

#include <memory>
#include <string>

#include "platform/audio.h"
#include "platform/node.h"

namespace vellomar::classic {

// An audio player as a child node of the game. It shares the mixer, so the mixer lives at least
// as long as the player whatever order the game's members and children are destroyed in.
class EffectPlayer : public platform::Node {
  public:
    EffectPlayer(std::string name, std::string kind, std::shared_ptr<platform::AudioMixer> mixer);

    const std::string& kind() const { return _kind; }
    platform::AudioPlayer& player() { return _player; }
    const platform::AudioPlayer& player() const { return _player; }

  private:
    std::string _kind;
    // Declared before the player so it is destroyed after it.
    std::shared_ptr<platform::AudioMixer> _mixer;
    platform::AudioPlayer _player;
};

}  // namespace vellomar::classic
