// The play screen's own controls while a room runs: restart, pause, Shape Shift and Route Hint,
// each an icon whose spoken description follows what it can still do in this chamber.
#pragma once

#include "frontends/classic/control_plan.h"
#include "frontends/classic/layout.h"

namespace vellomar::classic {

// What the controls are built from: where the HUD put them, the mode, and whether this
// chamber's Shape Shift and both Route Hint plays are spent.
struct PlayHudInput {
    PlayHud hud;
    bool hard_mode = false;
    bool shape_shift_used = false;
    bool hint_spent = false;
};

class PlayHudControls {
  public:
    static ControlPlans controls(const PlayHudInput& in);
};

}  // namespace vellomar::classic
