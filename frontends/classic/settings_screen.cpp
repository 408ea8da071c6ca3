/*
 * Builds the settings screen's buttons and its spoken summary from the page index: -1 gives the
 * list, 0 to 3 a guide page. controls() lays out one of the two sets afresh on each call and keeps
 * nothing, so a turned page or a changed input shows once the caller asks again. summary() splits
 * on the same test, so speech and buttons agree.
 */
#include "frontends/classic/settings_screen.h"

#include <algorithm>

#include "frontends/classic/screen_controls.h"
#include "frontends/classic/text_format.h"

namespace vellomar::classic {

namespace {

// The spoken text of each How to Play page.
const char* const GUIDE_PAGE_TEXT[SettingsScreen::GUIDE_PAGES] = {
    "Swipe anywhere. Glomby slides until a wall, floor, ceiling, spike, or doorway stops him. A "
    "side hit makes Glomby tall; another makes him taller. A floor or ceiling hit makes Glomby "
    "flat; another makes him flatter.",
    "Reach the amber exit to finish. Touching a red spike restarts that room; spent stars are "
    "not refunded. Blue doorways continue the level; helpers are bought separately in each "
    "chamber.",
    "Finish at the target for 3 stars, within 25 percent above it for 2 stars, or anywhere above "
    "that for 1 star. Shape Shift previews are free; confirming costs 3 stars and adds 1 move. "
    "Route Hint costs 9 stars or an hourly video and shows the chamber route twice.",
    "Complete each Normal room to unlock the next; Hard opens for that same finished room. In "
    "Hard mode, missing the exact target ends the try, the first win gives 2 stars, and Shape "
    "Shift is unavailable. The Star Store gives 4 stars per video every 6 hours; no purchase is "
    "required.",
};

}  // namespace

void SettingsScreen::turn_guide(int by) {
    // The clamp keeps a step back from page 0 on page 0, so it never reaches -1, the closed state.
    // With the guide closed, a step of 1 gives page 0 and so opens it.
    _page = std::clamp(_page + by, 0, GUIDE_PAGES - 1);
}

ControlPlans SettingsScreen::controls(const SettingsInput& in) const {
    const platform::Rect2& bounds = in.bounds;
    const double left = bounds.position.x + MENU_MARGIN;
    const double right = bounds.end().x - MENU_MARGIN;
    const double bottom = bounds.end().y - 104;
    ControlPlans plans;
    // A guide page returns its own set early, so the switches below are not offered behind it.
    if (guide_open()) {
        plans.push_back(plan_button("guide_done", "Done", {left, bottom, 220, 76}, "guide_done"));
        // Page 0 has no Previous and page 3 no Next; pages 1 and 2 have both.
        if (_page >= 1)
            plans.push_back(
                plan_button("guide_prev", "Previous", {640 - 110, bottom, 220, 76}, "guide_prev"));
        if (_page <= GUIDE_PAGES - 2)
            plans.push_back(plan_button("guide_next", "Next", {right - 220, bottom, 220, 76},
                                        "guide_next", false, true));
        return plans;
    }
    const double block_left = bounds.position.x + 438;
    // Two columns share the block with a gap of 16: a block 776 wide gives columns of 380.
    const double col_w = (right - block_left - 16) / 2;
    // Rows step by 92 with cells 80 high, which leaves 12 between them: row 1 runs from 222 to
    // 302. The heights are fixed; only the columns follow the bounds.
    const auto cell = [&](int row, int col) {
        return platform::Rect2{block_left + col * (col_w + 16), 130.0 + 92.0 * row, col_w, 80};
    };
    plans.push_back(plan_setting_switch(ControlKind::Sound, "Sound", cell(0, 0)));
    plans.push_back(plan_setting_switch(ControlKind::Haptics, "Vibration", cell(0, 1)));
    plans.push_back(plan_setting_switch(ControlKind::Motion, "Less motion", cell(1, 0)));
    plans.push_back(plan_setting_switch(ControlKind::Contrast, "High contrast", cell(1, 1)));
    // Takes the whole of row 2, from 314 to 394, so it does not go through cell().
    plans.push_back(plan_setting_switch(ControlKind::Text, "Larger text",
                                        {block_left, 130.0 + 92.0 * 2, right - block_left, 80}));
    // The extra 12 puts this row at 418, level with the privacy choices button on the left.
    plans.push_back(plan_button("how_to_play", "How to Play",
                                {block_left, 130.0 + 92.0 * 3 + 12, col_w, 76}, "how_to_play"));
    plans.push_back(plan_button(
        "guidance_toggle", in.guidance_on ? "Skip guidance" : "Enable guidance",
        {block_left + col_w + 16, 130.0 + 92.0 * 3 + 12, col_w, 76}, "guidance_toggle"));
    plans.push_back(
        plan_button("privacy_policy", "Privacy policy", {left, 330, 300, 76}, "privacy_policy"));
    // Left out altogether, not disabled, when there are no choices to offer.
    if (in.privacy_options)
        plans.push_back(plan_button("privacy_choices", "Privacy choices", {left, 418, 300, 76},
                                    "privacy_choices"));
    plans.push_back(plan_button("back", in.from_pause ? "Back to room" : "Done",
                                {left, bottom, 260, 76}, "settings_back", false, true));
    return plans;
}

std::string SettingsScreen::summary(bool privacy_options, const std::string& privacy_error) const {
    std::string text =
        guide_open() ? format_text(
                           "How to Play, page %d of %d. %s Guidance review does not change game "
                           "progress.",
                           _page + 1, GUIDE_PAGES, GUIDE_PAGE_TEXT[std::clamp(_page, 0, 3)])
                     : format_text(
                           "Settings. Sound, vibration, motion, contrast, text size, contextual "
                           "guidance, privacy policy%s.",
                           privacy_options ? ", and privacy choices" : "");
    // Joined on outside format_text(), so its length does not count against that buffer.
    if (!privacy_error.empty()) text += " " + privacy_error;
    return text;
}

}  // namespace vellomar::classic
