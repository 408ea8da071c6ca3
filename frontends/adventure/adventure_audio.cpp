// The adventure front-end's sound node: records each request until real sounds play.
#include "frontends/adventure/adventure_audio.h"

#include <algorithm>

namespace vellomar {

void AdventureSound::play(const std::string& kind, double energy) {
    requests.push_back({kind, energy});
}

int AdventureSound::count(const std::string& kind) const {
    return int(std::count_if(requests.begin(), requests.end(),
                             [&](const Request& r) { return r.kind == kind; }));
}

}  // namespace vellomar
