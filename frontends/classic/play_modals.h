// The play modals: Shape Shift, Route Hint's offer, and those that end or halt a room's play
// (pause, death and win). Each is a value built
// from what the game hands it, and gives its controls (rows of the modal panel) and its copy.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/service_records.h"
#include "frontends/classic/control_plan.h"

namespace vellomar::classic {

// Shape Shift: the rung's five forms to look at in place, a cancel and a confirm for three stars.
struct ShapeModal {
    // Normal mode only; used in this chamber already; three stars or more to spend.
    bool hard = false, used = false, stars_enough = false;
    // The hero's form now and the one it previews.
    int current_form = 0, candidate_form = 0;
    // Why the last pick was refused (empty: it was not); the Shape Shift cue's text while it
    // teaches.
    std::string refusal;
    std::optional<std::string> cue_text;
    // Where the five forms stand, in rung order, and where the cancel and the confirm stand.
    std::array<platform::Rect2, 5> option_rects{};
    platform::Rect2 cancel_rect, confirm_rect;

    // The engine's answer for each form, in rung order.
    using Answers = std::array<ShapeShiftQuery, 5>;
    ControlPlans controls(const Answers& answers) const;
    // The copy beside the rung, given the candidate's answer.
    std::string text(const ShapeShiftQuery& candidate) const;
    bool can_confirm(const ShapeShiftQuery& candidate) const;
    // Why a form with this answer cannot be picked; none when it can.
    std::optional<std::string> pick_refusal(const ShapeShiftQuery& pick) const;

  private:
    bool pickable(const ShapeShiftQuery& pick) const { return !hard && !used && pick.available; }
    std::string refusal_reason(const ShapeShiftQuery& pick) const;
};

// Route Hint's offer: nine stars, or a video once its cooldown is over.
struct HintModal {
    bool stars_enough = false;
    // Seconds until the video may be watched again (0: now).
    int64_t video_wait = 0;
    // The route hint cue's text while it teaches the offer, and the latest video message.
    std::optional<std::string> cue_text;
    std::string video_message;

    ControlPlans controls() const;
    std::string text() const;
};

// Route Hint refused here: a restart, or back to the room.
struct HintBlockedModal {
    ControlPlans controls() const;
};

// Back to the room, a restart, settings, or leaving the room.
struct PauseModal {
    // The last save really wrote the file.
    bool saved = true;

    ControlPlans controls() const;
    std::string text() const;
};

// Try again; in Hard, with the room open in Normal, a way back to Normal; or the rooms.
struct DeadModal {
    // Hard's move limit ran out (otherwise a spike caught the hero).
    bool hard_limit = false;
    bool normal_offered = false;

    ControlPlans controls() const;
    std::string heading() const;
    std::string text() const;
};

// Where to go on from a cleared room.
struct WinModal {
    // The last room of the campaign; the room's chapter is now complete; there is a next room
    // open in this mode; the chapter this win opened (0: none); the stars cue is teaching.
    bool campaign_ending = false;
    bool chapter_done = false;
    bool can_continue = true;
    int opened_chapter = 0;
    bool stars_cue = false;

    ControlPlans controls() const;
    std::string text() const;
};

}  // namespace vellomar::classic
