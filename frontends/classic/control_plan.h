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
// screen reader says of it, when that is not its caption. An icon control shows no caption,
// names itself by `spoken` and explains itself by `description`; a dimmed one still works but
// shows it offers nothing now.
struct ControlPlan {
    std::string key, caption;
    platform::Rect2 rect;
    std::string action;
    bool disabled = false, selected = false;
    std::optional<ControlKind> setting;
    std::string spoken;
    std::string description;
    bool icon = false, dimmed = false;
};

// A screen's controls in the order it builds them (the order its parts slide in and focus
// moves through).
using ControlPlans = std::vector<ControlPlan>;

inline ControlPlan plan_button(std::string key, std::string caption, platform::Rect2 rect,
                               std::string action, bool disabled = false, bool selected = false) {
    ControlPlan p;
    p.key = std::move(key);
    p.caption = std::move(caption);
    p.rect = rect;
    p.action = std::move(action);
    p.disabled = disabled;
    p.selected = selected;
    return p;
}

// An icon control of the play screen: no caption, its name and what it does for screen readers.
inline ControlPlan plan_icon(std::string key, platform::Rect2 rect, std::string name,
                             std::string description, bool dimmed = false) {
    ControlPlan p = plan_button(key, "", rect, key);
    p.spoken = std::move(name);
    p.description = std::move(description);
    p.icon = true;
    p.dimmed = dimmed;
    return p;
}

// A settings switch, keyed and acting by its setting's name.
inline ControlPlan plan_setting_switch(ControlKind which, std::string label, platform::Rect2 rect) {
    const std::string key = ControlId{which}.name();
    ControlPlan p = plan_button(key, std::move(label), rect, key);
    p.setting = which;
    return p;
}

}  // namespace vellomar::classic
