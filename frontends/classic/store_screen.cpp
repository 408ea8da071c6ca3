/*
 * Holds the cooldown's seconds and turns them into copy, buttons and speech. refresh() comes
 * first: it stores the seconds that ready() tests and writes the lines into the ScreenCopy that
 * summary() reads back. tick() only tells the caller that a second has passed; the caller then
 * reads the cooldown and calls refresh().
 */
#include "frontends/classic/store_screen.h"

#include <cmath>
#include <cstdio>

#include "ads/ad_pacing.h"
#include "frontends/classic/play_aids.h"
#include "frontends/classic/screen_controls.h"
#include "frontends/classic/text_format.h"

namespace vellomar::classic {

bool StoreScreen::tick(double delta) {
    _clock += delta;
    if (_clock < 1.0) return false;
    // Drops the whole seconds and keeps the fraction: a slow frame that brings the clock to 2.3
    // reports once and leaves 0.3, so the rhythm does not drift.
    _clock -= std::floor(_clock);
    return true;
}

void StoreScreen::refresh(int64_t seconds_remaining, bool video_loaded,
                          const std::optional<std::string>& cue_text, ScreenCopy& copy) {
    _seconds = seconds_remaining;
    char buf[96];
    std::snprintf(buf, sizeof buf, "Watch one ad to earn %d stars.\nAvailable every 6 hours.",
                  int(VellomarAdPacing::STORE_STAR_REWARD));
    copy.store_reward_text = cue_text ? *cue_text : buf;
    if (_seconds > 0)
        copy.store_status_text = "Available again in " + cooldown_text(_seconds);
    else if (video_loaded)
        copy.store_status_text = "Video ready";
    else
        copy.store_status_text = "Video is loading. Try again soon.";
}

ControlPlans StoreScreen::controls(const platform::Rect2& bounds) const {
    const double left = bounds.position.x + MENU_MARGIN;
    const double right = bounds.end().x - MENU_MARGIN;
    return {plan_button("back", "Back", {left, bounds.end().y - 104, 220, 76}, "back"),
            plan_button("store_watch", ready() ? "Watch ad" : "Cooling down",
                        {right - 300, bounds.end().y - 112, 300, 84}, "store_watch", !ready(),
                        ready())};
}

std::string StoreScreen::summary(const ScreenCopy& copy) const {
    return format_text("Star Store. %s available stars. %s. %s", copy.star_balance_text.c_str(),
                       copy.store_status_text.c_str(), copy.store_reward_text.c_str());
}

}  // namespace vellomar::classic
