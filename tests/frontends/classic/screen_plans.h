// What the screen-type tests share: the whole campaign's progress to build screens over, and
// reading a screen's planned controls by key.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frontends/classic/control_plan.h"
#include "frontends/classic/progression.h"

namespace vellomar::classic::test {

// Progress over every level of the campaign, nothing cleared.
inline ClassicProgress campaign_progress() {
    ClassicProgress progress;
    progress.configure(std::vector<LevelMetadataRow>(LEVEL_METADATA.begin(), LEVEL_METADATA.end()));
    return progress;
}

// The keys in build order; with mark_selected, a selected control's key ends in "*".
inline std::vector<std::string> plan_keys(const ControlPlans& plans, bool mark_selected = false) {
    std::vector<std::string> out;
    for (const ControlPlan& p : plans)
        out.push_back(p.key + (mark_selected && p.selected ? "*" : ""));
    return out;
}

// The control planned under key; null when there is none.
inline const ControlPlan* find_plan(const ControlPlans& plans, std::string_view key) {
    for (const ControlPlan& p : plans)
        if (p.key == key) return &p;
    return nullptr;
}

}  // namespace vellomar::classic::test
