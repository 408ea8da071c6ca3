/*
 * Builds the buttons and copy of the play modals from plain values, without drawing or changing
 * the game. Each modal's controls() gives plans with an id, a label, a place and an action name,
 * while text() picks the copy from the same fields, so the two agree as long as they are called on
 * the same value. Shape Shift is the most involved: the engine's answers decide which forms can be
 * looked at, and stars matter only when confirming.
 */
#include "frontends/classic/play_modals.h"

#include <cctype>

#include "frontends/classic/play_aids.h"
#include "frontends/classic/screen_controls.h"
#include "frontends/classic/text_format.h"

namespace vellomar::classic {

namespace {

constexpr const char* SHAPE_HARD_WHY = "Shape Shift is available in Normal mode.";
constexpr const char* SHAPE_USED_WHY =
    "Shape Shift was already used in this chamber. Restart allows another purchase; "
    "spent stars are not refunded.";

}  // namespace

// The order ranks the reasons: the mode first, then the earlier use, then the engine's own answer.
// An empty engine reason becomes "unavailable", so there is always a key to look up.
std::string ShapeModal::refusal_reason(const ShapeShiftQuery& pick) const {
    return hard ? "hard" : used ? "used" : pick.reason.empty() ? "unavailable" : pick.reason;
}

// Stars play no part here, so a player who cannot pay may still preview a form.
std::optional<std::string> ShapeModal::pick_refusal(const ShapeShiftQuery& pick) const {
    if (pickable(pick)) return std::nullopt;
    return shape_unavailable_copy(refusal_reason(pick));
}

// Confirming needs everything a pick needs and the stars as well.
bool ShapeModal::can_confirm(const ShapeShiftQuery& candidate) const {
    return !hard && !used && stars_enough && candidate.available;
}

ControlPlans ShapeModal::controls(const Answers& answers) const {
    ControlPlans plans;
    // Points into the caller's answers, which outlive this call. It stays null if the candidate is
    // not one of the five forms, and a default query stands in for it below.
    const ShapeShiftQuery* candidate = nullptr;
    for (int i = 0; i < 5; ++i) {
        const int form = RUNG_FORMS[i];
        const ShapeShiftQuery& q = answers[size_t(i)];
        if (form == candidate_form) candidate = &q;
        const bool available = pickable(q);
        const std::string why = available ? "" : shape_unavailable_copy(refusal_reason(q));
        std::string name(RUNG_NAMES[i]);
        // Starting at 1 keeps the first letter as it is, so "ABC" is spoken as "Abc". The cast
        // matters because tolower is undefined for negative char values.
        for (size_t k = 1; k < name.size(); ++k)
            name[k] = char(std::tolower(static_cast<unsigned char>(name[k])));
        // The id and action carry the position on the rung, 0 to 4, not the form's value; the form
        // itself travels in shape_form.
        ControlPlan plan =
            plan_button("shape_form_" + std::to_string(i), "", option_rects[size_t(i)],
                        "shape_select_" + std::to_string(i), false, form == candidate_form);
        plan.shape_form = form;
        // A form that cannot be picked is dimmed and speaks its reason, so the player can learn
        // why.
        plan.dimmed = !available;
        plan.spoken_name = name + ", " + (available ? "available" : why);
        plan.spoken_description = available ? "Preview this shape without moving Glomby." : why;
        plans.push_back(std::move(plan));
    }
    ControlPlan cancel = plan_button("shape_cancel", "", cancel_rect, "shape_cancel");
    cancel.icon = true;
    cancel.spoken_name = "Cancel Shape Shift";
    cancel.spoken_description = "Close Shape Shift without changing Glomby or spending stars.";
    plans.push_back(std::move(cancel));

    const ShapeShiftQuery none;
    const ShapeShiftQuery& q = candidate ? *candidate : none;
    const bool can = can_confirm(q);
    ControlPlan confirm =
        plan_button("shape_confirm", "", confirm_rect, "shape_confirm", !can, can);
    confirm.icon = true;
    confirm.spoken_name = "Confirm Shape Shift, cost 3 stars";
    // The reasons follow the same order as text(), so the spoken and written explanations match.
    // The current form is tested before the engine's answer, which gives "choose a different
    // shape" rather than a claim that it does not fit.
    if (hard)
        confirm.spoken_description = SHAPE_HARD_WHY;
    else if (used)
        confirm.spoken_description = SHAPE_USED_WHY;
    else if (!stars_enough)
        confirm.spoken_description = "Three stars are required to apply the previewed shape.";
    else if (candidate_form == current_form)
        confirm.spoken_description = "Choose a different available shape before confirming.";
    else if (!q.available)
        confirm.spoken_description =
            shape_unavailable_copy(q.reason.empty() ? "unavailable" : q.reason);
    else
        confirm.spoken_description = "Apply the previewed shape, spend 3 stars, and add one move.";
    plans.push_back(std::move(confirm));
    return plans;
}

std::string ShapeModal::text(const ShapeShiftQuery& candidate) const {
    // A fresh refusal outranks the cue, and the cue outranks the standing copy, so the answer to
    // the player's last pick is not hidden by teaching text.
    if (!refusal.empty()) return refusal;
    if (cue_text) return *cue_text;
    if (hard) return "Normal mode only.";
    if (used) return "Already used here. Restart to use again.";
    if (!stars_enough) return "Look free.\nNeed 3 stars\nto check.\n+1 move.";
    if (candidate_form == current_form)
        return "Pick a lit shape.\nLook free.\nCheck:\n3 stars\n+1 move.";
    if (candidate.available) return "Look at Glomby.\nX cancels.\nCheck:\n3 stars\n+1 move.";
    return "This shape does not fit here.";
}

ControlPlans HintModal::controls() const {
    // The star offer depends on the balance and the video on its wait alone, so either can be open
    // while the other is not.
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
    // Restart and Settings share row 1 as two columns, which keeps four buttons within three rows.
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
    // Rooms moves up to row 1 when Normal is not offered, so no gap is left.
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
    // The first button takes the first case that holds. A win that both completes its chapter and
    // opens another therefore shows the results, not "Enter chapter".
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
    // When the first button leads into the new chapter, the way on through the unfinished one
    // would be lost, so it takes the place of "Play again".
    if (opened && !chapter_done)
        plans.push_back(plan_button("replay", "Finish chapter", row(1, 0, 2), "next"));
    else
        plans.push_back(plan_button("replay", "Play again", row(1, 0, 2), "replay"));
    // Whenever the first button is already "Rooms", both tests here hold, and this one becomes
    // "Home" instead of repeating it.
    if (!can_continue && !chapter_done)
        plans.push_back(plan_button("win_levels", "Home", row(1, 1, 2), "home"));
    else
        plans.push_back(plan_button("win_levels", "Rooms", row(1, 1, 2), "levels"));
    return plans;
}

std::string WinModal::text() const {
    // The stars cue outranks the chapter news. Otherwise opening chapter 3 gives "CHAPTER 03
    // OPEN", and 0 gives no note.
    if (stars_cue) return "3 TARGET · 2 +25% · 1 FINISH";
    return opened_chapter > 0 ? format_text("CHAPTER %02d OPEN", opened_chapter) : "";
}

}  // namespace vellomar::classic
