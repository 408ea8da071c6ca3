// The settings screen: its list of switches and links, and the How to Play pages it opens in
// place of the list. It keeps which page is open and builds its controls and spoken summary from
// what the game hands it.
#pragma once

#include <string>
#include <string_view>

#include "frontends/classic/control_plan.h"

namespace vellomar::classic {

// What the settings screen is built from.
struct SettingsInput {
    // The design area the screen lays out in.
    platform::Rect2 bounds;
    // Guidance is on (its button offers to skip it).
    bool guidance_on = true;
    // The privacy choices row is offered.
    bool privacy_options = false;
    // Back returns to a paused room rather than home.
    bool from_pause = false;
};

class SettingsScreen {
  public:
    static constexpr int GUIDE_PAGES = 4;

    // The How to Play page open, or -1 while the list shows.
    int guide_page() const { return _page; }
    bool guide_open() const { return _page >= 0; }
    void open_guide() { _page = 0; }
    void close_guide() { _page = -1; }
    // Turns by pages, stopping at the first and the last.
    void turn_guide(int by);

    ControlPlans controls(const SettingsInput& in) const;
    // The key Escape presses: it closes the guide, or leaves the screen.
    std::string_view escape_key() const { return guide_open() ? "guide_done" : "back"; }
    // What a screen reader says of the screen; a link that failed to open adds its message.
    std::string summary(bool privacy_options, const std::string& privacy_error) const;

  private:
    int _page = -1;
};

}  // namespace vellomar::classic
