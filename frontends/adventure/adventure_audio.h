// The adventure front-end's sound node. Until the synthesised sounds exist it plays nothing,
// but it keeps every request, which tests read to hear what the game asked for.
#pragma once

#include <string>
#include <vector>

#include "platform/node.h"

namespace vellomar {

class AdventureSound : public platform::Node {
  public:
    struct Request {
        std::string kind;
        double energy = 0.0;
    };

    AdventureSound() : platform::Node("sound") {}

    bool sound_enabled = true;
    bool music_enabled = true;

    // Plays the sound of that kind at that energy (0..1); kinds it does not have are ignored.
    void play(const std::string& kind, double energy);
    void set_paused(bool paused) { _paused = paused; }
    bool is_paused() const { return _paused; }

    // Every request, whether or not it could be heard.
    std::vector<Request> requests;
    // How many requests of that kind were made.
    int count(const std::string& kind) const;

  private:
    bool _paused = false;
};

}  // namespace vellomar
