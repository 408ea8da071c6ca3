// A control a screen asks for, as a plain record the game mounts: screens decide what they show
// and where, the game makes the buttons.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frontends/classic/control_id.h"
#include "platform/types.h"

namespace vellomar::classic {

// Its key, caption, rect in design units and action, whether it is disabled or the selected
// one; for a settings switch, the setting it shows (the caption is then its label); what a
// screen reader says of it, when that is not its caption.
struct ControlPlan {
    std::string key, caption;
    platform::Rect2 rect;
    std::string action;
    bool disabled = false, selected = false;
    std::optional<ControlKind> setting;
    std::string spoken;
};

// A screen's controls in the order it builds them (the order its parts slide in and focus
// moves through).
using ControlPlans = std::vector<ControlPlan>;

inline ControlPlan plan_button(std::string key, std::string caption, platform::Rect2 rect,
                               std::string action, bool disabled = false, bool selected = false) {
    return {std::move(key), std::move(caption), rect, std::move(action),
            disabled,       selected,           {},   {}};
}

// A settings switch, keyed and acting by its setting's name.
inline ControlPlan plan_setting_switch(ControlKind which, std::string label, platform::Rect2 rect) {
    const std::string key = ControlId{which}.name();
    return {key, std::move(label), rect, key, false, false, which, {}};
}

}  // namespace vellomar::classic
