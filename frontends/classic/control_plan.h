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
    // Read aloud in place of the caption, and what the control does (empty: nothing more).
    std::string spoken_name, spoken_description;
    // A compact icon control, which shows no caption; painted dimmed while still pressable.
    bool icon = false, dimmed = false;
    // The form a Shape Shift control shows.
    std::optional<int> shape_form;
};

// A screen's controls in the order it builds them (the order its parts slide in and focus
// moves through).
using ControlPlans = std::vector<ControlPlan>;

inline ControlPlan plan_button(std::string key, std::string caption, platform::Rect2 rect,
                               std::string action, bool disabled = false, bool selected = false) {
    ControlPlan plan;
    plan.key = std::move(key);
    plan.caption = std::move(caption);
    plan.rect = rect;
    plan.action = std::move(action);
    plan.disabled = disabled;
    plan.selected = selected;
    return plan;
}

// An icon control of the play screen: no caption, its name and what it does for screen readers.
inline ControlPlan plan_icon(std::string key, platform::Rect2 rect, std::string name,
                             std::string description, bool dimmed = false) {
    ControlPlan p = plan_button(key, "", rect, key);
    p.spoken_name = std::move(name);
    p.spoken_description = std::move(description);
    p.icon = true;
    p.dimmed = dimmed;
    return p;
}

// A settings switch, keyed and acting by its setting's name.
inline ControlPlan plan_setting_switch(ControlKind which, std::string label, platform::Rect2 rect) {
    ControlPlan plan = plan_button(ControlId{which}.name(), std::move(label), rect, "");
    plan.action = plan.key;
    plan.setting = which;
    return plan;
}

}  // namespace vellomar::classic
