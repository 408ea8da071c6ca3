// What the play screen's aids keep: Shape Shift's and Route Hint's uses in each section of the
// running attempt, when each rewarded video was last earned, Shape Shift's answers for one engine
// state, and the route a bought hint shows.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/puzzle_logic.h"
#include "frontends/classic/resume_attempt.h"

namespace vellomar::classic {

// A video's wait as its button shows it: whole minutes rounded up, with hours past the first
// ("5h 00m", "59m").
std::string cooldown_text(int64_t seconds);

// A bought Route Hint as it plays out (a plain record): the hero walks the route's steps in a
// pass, the room fades back to where the hint was bought, and the second pass follows. Also the
// rewarded video that may buy it.
struct RoutePreview {
    bool hint_preview_active = false;
    std::vector<HintStep> hint_preview_steps;
    int hint_preview_pass_number = 1;
    int hint_preview_step_index = 0;
    std::string hint_preview_label;
    // The fade between passes: its stage (0: none), how dark it is and how long it has run.
    int hint_reset_stage = 0;
    double hint_reset_alpha = 0.0;
    double hint_reset_elapsed = 0.0;
    bool hint_restart_pending = false;
    // The room as it stood when the hint video started: a reward for a room that changed
    // during the video is refused.
    std::optional<PuzzleSnapshot> hint_purchase_snapshot;
    // A hint video is on screen; a second press waits for it instead of dropping its snapshot.
    bool hint_video_in_flight = false;
    bool hint_reward_autoplay_pending = false;
    // Once a second while the hint offer is open, its video button follows the cooldown.
    double hint_offer_clock = 0.0;
};

class PlayAids {
  public:
    // ---- The running attempt's uses, by the section that holds the body.
    const AttemptHelpers& attempt() const { return attempt_; }
    void set_attempt(AttemptHelpers attempt) { attempt_ = std::move(attempt); }
    // Fresh uses for a level of `section_count` sections; none at all outside a level.
    void reset_attempt(int section_count) { attempt_.reset(section_count); }
    void clear_attempt() { attempt_ = {}; }
    bool shape_shift_used_at(int section) const { return attempt_.shape_shift_used_at(section); }
    int hint_state_at(int section) const { return attempt_.hint_state_at(section); }
    // Both ignore a section outside the attempt.
    void mark_shape_shift_used(int section);
    void set_hint_state(int section, int state);

    // ---- When each rewarded video was last earned, in Unix seconds (0: never); both saved.
    int64_t hint_ad_earned_unix() const { return hint_ad_earned_unix_; }
    int64_t store_ad_earned_unix() const { return store_ad_earned_unix_; }
    void set_hint_ad_earned_unix(int64_t at) { hint_ad_earned_unix_ = at; }
    void set_store_ad_earned_unix(int64_t at) { store_ad_earned_unix_ = at; }

    // ---- Shape Shift's answers for the five forms, kept for one engine state and dropped when
    // any of level start, level, mode, section, anchor, form, switch mask, dead or complete
    // changes: a search per form at most, however often the modal rebuilds. `level_start` tells
    // two starts of the same level apart.
    ShapeShiftQuery shape_query(const VellomarPuzzle& puzzle, uint64_t level_start, int form) const;
    // Off: every question asks the engine afresh.
    void set_answers_kept(bool kept) { answers_kept_ = kept; }
    // Engine searches the questions ran.
    int shape_query_searches() const { return searches_; }

    // ---- The route a bought hint shows, while one is prepared.
    const std::optional<HintRoute>& route() const { return route_; }
    void set_route(std::optional<HintRoute> route) { route_ = std::move(route); }

  private:
    struct ShapeQueryKey {
        uint64_t level_start = 0;
        int level = -1;
        bool hard = false;
        int section = -1;
        IntVec anchor;
        int form = 0;
        int switch_mask = 0;
        bool dead = false;
        bool complete = false;
        bool operator==(const ShapeQueryKey&) const = default;
    };

    AttemptHelpers attempt_;
    int64_t hint_ad_earned_unix_ = 0;
    int64_t store_ad_earned_unix_ = 0;
    bool answers_kept_ = true;
    mutable std::optional<ShapeQueryKey> key_;
    mutable std::array<std::optional<ShapeShiftQuery>, 5> answers_;
    mutable int searches_ = 0;
    std::optional<HintRoute> route_;
};

}  // namespace vellomar::classic
