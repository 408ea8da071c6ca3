// The Star Store: one rewarded video on a cooldown. It keeps the cooldown's seconds as last read
// and the clock of its once-a-second refresh, and builds its controls, copy and spoken summary
// from what the game hands it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "frontends/classic/control_plan.h"
#include "frontends/classic/screen_copy.h"

namespace vellomar::classic {

class StoreScreen {
  public:
    // While the store shows: true once a second, when its copy should be read afresh.
    bool tick(double delta);
    void reset_clock() { _clock = 0.0; }

    // The seconds until the video may be watched again (0: now), as last refreshed.
    int64_t seconds_remaining() const { return _seconds; }
    bool ready() const { return _seconds == 0; }
    // Takes the cooldown as read now and fills the store's lines: the reward (or, while the
    // store cue teaches the offer, the cue's text) and the video's status (video_loaded: a video
    // is there to show; it matters only once the cooldown is over).
    void refresh(int64_t seconds_remaining, bool video_loaded,
                 const std::optional<std::string>& cue_text, ScreenCopy& copy);

    ControlPlans controls(const platform::Rect2& bounds) const;
    std::string summary(const ScreenCopy& copy) const;

  private:
    int64_t _seconds = 0;
    double _clock = 0.0;
};

}  // namespace vellomar::classic
