/*
 * Turns a HomeInput snapshot into the home menu: button plans, written lines with count-up frames,
 * and one spoken summary. The three functions are static and share nothing but the input and the
 * ScreenCopy that fill_copy writes. summary reads the action lines back from that copy, so
 * fill_copy has to run first. An ending still to be seen takes precedence over the other ways into
 * play, in buttons and text alike.
 */
#include "frontends/classic/home_screen.h"

#include <algorithm>

#include "frontends/classic/progression.h"
#include "frontends/classic/screen_controls.h"
#include "frontends/classic/text_format.h"

namespace vellomar::classic {

ControlPlans HomeScreen::controls(const HomeInput& in) {
    const platform::Rect2& b = in.bounds;
    const double right = b.end().x - MENU_MARGIN;
    std::string caption = "Play", action = "play";
    if (in.pending_ending) {
        caption = "See ending";
        action = "show_pending_ending";
    } else if (in.played) {
        caption = "Continue";
    }
    // The right column hangs from the right margin with 16 units between buttons: 300 + 96 + 16 =
    // 412 and 412 + 80 + 16 = 508. A changed height or start has to be carried down by hand.
    return {plan_button("play", caption, {right - 320, 300, 320, 96}, action, false, true),
            plan_button("levels", "Pick a room", {right - 320, 412, 320, 80}, "levels"),
            plan_button("settings", "Settings", {right - 320, 508, 320, 80}, "settings"),
            plan_button("store", "Star Store",
                        {b.position.x + MENU_MARGIN, b.end().y - 108, 260, 80}, "store")};
}

void HomeScreen::fill_copy(const HomeInput& in, ScreenCopy& copy) {
    const ClassicProgress& progress = *in.progress;
    const bool mode_hard = in.pending_ending  ? in.pending_ending_hard
                           : in.attempt_level ? in.attempt_hard
                                              : in.hard_mode;
    // Levels count from zero, so the detail line adds one: a kept level 4 reads ROOM 05. The kept
    // room wins over the first unfinished one.
    const int continue_level =
        in.attempt_level ? *in.attempt_level : progress.first_unfinished_level(mode_hard);
    if (in.pending_ending)
        copy.home_action_text = "See the ending";
    else if (in.attempt_level)
        copy.home_action_text = "Resume your room";
    else if (in.played)
        copy.home_action_text = "Keep playing";
    else
        copy.home_action_text = "Start playing";
    const char* mode_word = mode_hard ? "HARD" : "NORMAL";
    copy.home_action_detail = in.pending_ending
                                  ? format_text("%s · THE WAY OUT", mode_word)
                                  : format_text("%s · ROOM %02d", mode_word, continue_level + 1);
    copy.home_rooms_text = format_text("OF %d · %s", progress.level_count(), mode_word);
    const std::vector<bool>& cleared = progress.cleared_levels(mode_hard);
    const int cleared_count = int(std::count(cleared.begin(), cleared.end(), true));
    const int stars = mode_hard ? progress.hard_stars_earned() : progress.normal_stars_earned();
    copy.home_cleared_frames.resize(CHAPTER_COPY_STEPS);
    copy.home_at_par_frames.resize(CHAPTER_COPY_STEPS);
    for (int i = 0; i < CHAPTER_COPY_STEPS; ++i) {
        copy.home_cleared_frames[size_t(i)] =
            std::to_string(eased_count(cleared_count, i, CHAPTER_COPY_STEPS));
        copy.home_at_par_frames[size_t(i)] =
            std::to_string(eased_count(stars, i, CHAPTER_COPY_STEPS));
    }
}

std::string HomeScreen::summary(const HomeInput& in, const ScreenCopy& copy) {
    // The count uses the chosen mode while the detail line may name another: a kept Hard room with
    // Normal chosen reads HARD beside the Normal count.
    const std::vector<bool>& cleared = in.progress->cleared_levels(in.hard_mode);
    return format_text("%s. %s. %d of %d rooms completed.", copy.home_action_text.c_str(),
                       copy.home_action_detail.c_str(),
                       int(std::count(cleared.begin(), cleared.end(), true)),
                       in.progress->level_count());
}

}  // namespace vellomar::classic
