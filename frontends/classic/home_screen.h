// The home screen: the way into play (start, continue, resume, or the ending not yet seen), the
// rooms, settings and the store, with the lines that say where play would go on.
#pragma once

#include <optional>
#include <string>

#include "frontends/classic/control_plan.h"
#include "frontends/classic/screen_copy.h"

namespace vellomar::classic {

class ClassicProgress;

// What the home screen is built from.
struct HomeInput {
    platform::Rect2 bounds;
    const ClassicProgress* progress = nullptr;
    // An ending earned but not yet seen, and its mode.
    bool pending_ending = false, pending_ending_hard = false;
    // The level of a room kept to resume, and its mode.
    std::optional<int> attempt_level;
    bool attempt_hard = false;
    // The mode chosen, and whether anything was ever played.
    bool hard_mode = false;
    bool played = false;
};

class HomeScreen {
  public:
    static ControlPlans controls(const HomeInput& in);
    // The play button's lines and the count-ups of rooms done and stars, in the mode play would
    // go on in: the pending ending's, the kept room's, else the one chosen.
    static void fill_copy(const HomeInput& in, ScreenCopy& copy);
    // What a screen reader says of the screen, counting the rooms done in the chosen mode.
    static std::string summary(const HomeInput& in, const ScreenCopy& copy);
};

}  // namespace vellomar::classic
