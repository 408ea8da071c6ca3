/*
 * Turns the HUD's layout and the chamber's spent flags into four icon plans, choosing spoken
 * descriptions to match. Nothing is kept between calls, so the caller rebuilds the plans when a
 * flag changes.
 */
#include "frontends/classic/play_hud_controls.h"

namespace vellomar::classic {

ControlPlans PlayHudControls::controls(const PlayHudInput& in) {
    // Hard is tested first, so its reason wins even if Shape Shift was also used.
    const char* shape_description =
        in.hard_mode ? "Shape Shift is available in Normal mode."
        : in.shape_shift_used
            ? "Shape Shift was already used in this chamber. Restart allows another purchase; "
              "spent stars are not refunded."
            : "Change Glomby's shape for 3 stars.";
    const char* hint_description =
        in.hint_spent ? "Route Hint already played twice. Restart allows another purchase; spent "
                        "stars are not refunded."
                      : "Preview the route through this chamber twice.";
    // Star count is not an input, so these icons do not react to being short of stars.
    return {plan_icon("restart", in.hud.restart, "Restart room",
                      "Restart this room. Spent stars are not refunded."),
            plan_icon("pause", in.hud.pause, "Pause game",
                      "Pause without changing Glomby's position, shape, or move count."),
            plan_icon("shape_shift", in.hud.shape, "Shape Shift", shape_description,
                      in.hard_mode || in.shape_shift_used),
            plan_icon("hint", in.hud.hint, "Route Hint", hint_description, in.hint_spent)};
}

}  // namespace vellomar::classic
