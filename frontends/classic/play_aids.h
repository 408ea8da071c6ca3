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

    // ---- The Shape Shift modal's choice: the form the hero previews in place, and why the
    // last pick was refused (empty: it was not). Picking a form clears the refusal.
    int shape_candidate() const { return shape_candidate_; }
    const std::string& shape_refusal() const { return shape_refusal_; }
    void pick_shape(int form);
    void refuse_shape(std::string why) { shape_refusal_ = std::move(why); }

    // ---- The bought route as it plays out, and the video that may buy it.
    const RoutePreview& route_preview() const { return preview_; }
    bool previewing() const { return preview_.hint_preview_active; }
    // Starts the preview along the prepared route (which has steps).
    void begin_preview();
    // A pass starts from its first step; `hint_state` is the number of passes still to play.
    void start_pass(int hint_state);
    // The step the hero walks now, or null past the last one or outside a preview.
    const HintStep* current_step() const;
    // On to the next step: false when the pass has walked its last one.
    bool advance_step();
    // The fade back to where the hint was bought, between passes.
    void start_fade();
    enum class Fade { Idle, Running, Dark, Done };
    // Idle: no fade runs. Dark: the room is fully veiled (the camera goes back now). Done: the
    // fade is over and the next pass or the end follows.
    Fade advance_fade(double delta);
    // Ends the preview and drops the route.
    void end_preview();
    // A new attempt stops any preview, and a video still on screen can no longer grant it.
    void stop_for_new_attempt();
    // The program left the foreground mid-preview: the pass restarts when it comes back. False
    // when there was nothing to interrupt, or it was already.
    bool interrupt_preview();
    // True once when an interrupted preview may resume.
    bool take_interrupted_preview();

    // The hint video: the room it was started for, whether one is on screen, and whether the
    // earned hint plays as soon as the video closes.
    bool hint_video_in_flight() const { return preview_.hint_video_in_flight; }
    void hold_purchase_room(PuzzleSnapshot room) {
        preview_.hint_purchase_snapshot = std::move(room);
    }
    void hint_video_shown() { preview_.hint_video_in_flight = true; }
    void hint_video_refused();
    // Whether `now` is the room the video started for (null: none); the room is dropped.
    bool take_purchase_room_matching(const PuzzleSnapshot* now);
    void set_hint_autoplay(bool pending) { preview_.hint_reward_autoplay_pending = pending; }
    // The video closed: none is in flight. Returns whether the earned hint was waiting to play.
    bool hint_video_closed();
    // Once a second while the hint offer is open, its video button follows the cooldown.
    void rest_offer_clock() { preview_.hint_offer_clock = 0.0; }
    // True when a second of the open offer has gone by.
    bool tick_offer_clock(double delta);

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
    int shape_candidate_ = 0;
    std::string shape_refusal_;
    RoutePreview preview_;
};

}  // namespace vellomar::classic
