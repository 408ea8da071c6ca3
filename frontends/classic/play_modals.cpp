#include "frontends/classic/play_modals.h"

#include "frontends/classic/play_aids.h"
#include "frontends/classic/screen_controls.h"
#include "frontends/classic/text_format.h"

namespace vellomar::classic {

ControlPlans HintModal::controls() const {
    return {plan_button("hint_stars", "Use 9 stars", modal_row_rect(0), "hint_stars", !stars_enough,
                        stars_enough),
            plan_button("hint_ad",
                        video_wait == 0 ? "Watch video" : "Video in " + cooldown_text(video_wait),
                        modal_row_rect(1), "hint_ad", video_wait != 0),
            plan_button("hint_back", "Back", modal_row_rect(2), "close_play_modal")};
}

std::string HintModal::text() const {
    std::string text = cue_text ? *cue_text : "Two views · 9 stars or one hourly video.";
    // The latest video message stands under the offer's copy until the offer closes.
    if (!video_message.empty()) text += "\n" + video_message;
    return text;
}

ControlPlans HintBlockedModal::controls() const {
    return {plan_button("hint_restart", "Restart room", modal_row_rect(0), "restart", false, true),
            plan_button("hint_back", "Back", modal_row_rect(1), "close_play_modal")};
}

ControlPlans PauseModal::controls() const {
    return {plan_button("resume", "Resume", modal_row_rect(0), "resume"),
            plan_button("pause_restart", "Restart", modal_row_rect(1, 0, 2), "restart"),
            plan_button("pause_settings", "Settings", modal_row_rect(1, 1, 2), "pause_settings"),
            plan_button("pause_leave", "Leave room", modal_row_rect(2), "leave_room")};
}

std::string PauseModal::text() const {
    // Said only when the last save really wrote the file.
    return saved ? "Your room is saved." : "This room could not be saved.";
}

ControlPlans DeadModal::controls() const {
    ControlPlans plans{plan_button("retry", "Try again", modal_row_rect(0), "restart")};
    if (normal_offered)
        plans.push_back(
            plan_button("try_normal", "Try in Normal", modal_row_rect(1), "try_normal"));
    plans.push_back(
        plan_button("dead_levels", "Rooms", modal_row_rect(normal_offered ? 2 : 1), "levels"));
    return plans;
}

std::string DeadModal::heading() const {
    return hard_limit ? "NO MOVES LEFT" : "SPIKES GOT GLOMBY";
}

std::string DeadModal::text() const {
    return hard_limit ? "The target is the move limit in Hard." : "A spike caught Glomby.";
}

ControlPlans WinModal::controls() const {
    // The win's rows sit lower than the other modals', under its stars.
    const auto row = [](int r, int column = 0, int columns = 1) {
        Rect2 rect = modal_row_rect(r, column, columns);
        rect.position.y += WIN_ROW_DROP;
        return rect;
    };
    const bool opened = opened_chapter > 0;
    ControlPlans plans;
    if (campaign_ending)
        plans.push_back(plan_button("next", "See ending", row(0), "chapter_complete"));
    else if (chapter_done)
        plans.push_back(plan_button("next", "See results", row(0), "chapter_complete"));
    else if (opened)
        plans.push_back(plan_button("enter_chapter",
                                    format_text("Enter chapter %02d", opened_chapter), row(0),
                                    "enter_unlocked_chapter"));
    else if (!can_continue)
        plans.push_back(plan_button("next", "Rooms", row(0), "levels"));
    else
        plans.push_back(plan_button("next", "Next room", row(0), "next"));
    if (opened && !chapter_done)
        plans.push_back(plan_button("replay", "Finish chapter", row(1, 0, 2), "next"));
    else
        plans.push_back(plan_button("replay", "Play again", row(1, 0, 2), "replay"));
    if (!can_continue && !chapter_done)
        plans.push_back(plan_button("win_levels", "Home", row(1, 1, 2), "home"));
    else
        plans.push_back(plan_button("win_levels", "Rooms", row(1, 1, 2), "levels"));
    return plans;
}

std::string WinModal::text() const {
    if (stars_cue) return "3 TARGET · 2 +25% · 1 FINISH";
    return opened_chapter > 0 ? format_text("CHAPTER %02d OPEN", opened_chapter) : "";
}

}  // namespace vellomar::classic
