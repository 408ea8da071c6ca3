// Keyboard focus across a rebuild. Both games rebuild a screen's controls whenever its state
// changes; a keyboard player must not lose their place when that happens, so the control that
// had focus gets it back by its id, and when it is gone or cannot take focus, the next one after
// it in the old build order does. Which control a screen offers first is each game's own rule:
// the caller passes it as an order of preferences.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vellomar::platform {
class Control;
}

namespace vellomar::frontend {

// One control of a built screen under its id, in build order.
struct FocusEntry {
    std::string_view id;
    platform::Control* control = nullptr;
};

using FocusTest = std::function<bool(const platform::Control&)>;

// Visible in the tree and taking focus from keys (the platform's FocusMode::ALL). A game adds
// its own conditions (a disabled button) through the test it passes below.
bool takes_focus(const platform::Control& control);

// The control that gets focus back after a rebuild: the one now under `focused` when `can_focus`
// holds for it; else the first after `focused` in `previous_order` (the ids in the order they
// were built before) for which it holds; else null. Null too when `focused` is empty.
platform::Control* restore_focus_by_id(std::span<const FocusEntry> now, std::string_view focused,
                                       std::span<const std::string> previous_order,
                                       const FocusTest& can_focus);

// The first control, in build order (or from the end), that can take focus and passes the
// earliest preference that any control passes: {selected, primary} tries the selected control,
// then a primary one, then, with `or_any`, any that can take focus. Null when none can.
platform::Control* first_focusable(std::span<const FocusEntry> now, const FocusTest& can_focus,
                                   std::span<const FocusTest> preferences = {}, bool or_any = true,
                                   bool backwards = false);

// The ids of `now` in build order, to hand back to restore_focus_by_id after the next rebuild.
std::vector<std::string> focus_order(std::span<const FocusEntry> now);

}  // namespace vellomar::frontend
