// The phases a resolved move is played through, and their timings.
#pragma once

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/puzzle_logic.h"
#include "frontends/classic/move_requests.h"
#include "platform/types.h"

namespace vellomar::classic {

enum class MotionPhase { IDLE, ANTICIPATE, TRAVEL, SCREEN_SHIFT, IMPACT, DEATH, COMPLETE };

inline constexpr double ANTICIPATION_SECONDS = 0.06;
inline constexpr double SCREEN_SHIFT_SECONDS = 0.34;
inline constexpr double IMPACT_SECONDS = 0.18;
inline constexpr double CLAMP_SECONDS = 0.12;
inline constexpr double CLAMP_RECOIL_U = 1.0;
inline constexpr double DEATH_SECONDS = 0.28;
inline constexpr double COMPLETE_SECONDS = 0.42;
inline constexpr double REDUCED_TRAVEL_SECONDS = 0.08;
inline constexpr double REDUCED_IMPACT_SECONDS = 0.05;
inline constexpr double REDUCED_TERMINAL_SECONDS = 0.1;
inline constexpr double DUST_SECONDS = 0.28;
// The incoming section of a paired shift sits one board plus two frame depths away.
inline constexpr double SECTION_PAIR_GAP = 60.0;
// An unpaired shift slides the board this far beyond its own size.
inline constexpr double SECTION_SLIDE_EXTRA = 160.0;

// A leg's travel time for a straight distance in whole units (outside Less motion).
double travel_seconds_for(int distance_u);

// The squash of the anticipation before a slide, at progress p (0..1) along the move's axis.
platform::Vector2 axis_anticipation_scale(double p, IntVec direction);

// The clock of one resolved move as the hero plays it out: the phase and the time spent in it,
// the result being shown, its direction and its legs (one per section it passes through).
class HeroMotion {
  public:
    MotionPhase phase() const { return phase_; }
    bool idle() const { return phase_ == MotionPhase::IDLE; }
    double elapsed() const { return elapsed_; }
    double duration() const { return duration_; }
    // How far the phase has run, 0..1; a phase of no length is over at once.
    double progress() const {
        if (duration_ <= 0.0) return 1.0;
        return std::min(1.0, elapsed_ / duration_);
    }
    bool phase_over() const { return elapsed_ >= duration_; }
    void begin_phase(MotionPhase phase, double duration) {
        phase_ = phase;
        elapsed_ = 0.0;
        duration_ = duration;
    }
    // Runs the phase clock on, never past the phase's length.
    void advance(double delta) { elapsed_ = std::min(duration_, elapsed_ + delta); }

    // Plays `result` along `legs` from the first. A shape change in place (helper_shift) has no
    // legs and no landing dust.
    void start(const SwipeResult& result, IntVec direction, std::vector<MotionLeg> legs,
               bool helper_shift = false) {
        result_ = result;
        direction_ = direction;
        legs_ = std::move(legs);
        leg_index_ = 0;
        helper_shift_ = helper_shift;
    }
    const std::optional<SwipeResult>& result() const { return result_; }
    IntVec direction() const { return direction_; }
    bool helper_shift() const { return helper_shift_; }
    const std::vector<MotionLeg>& legs() const { return legs_; }
    int leg_index() const { return leg_index_; }
    bool has_next_leg() const { return leg_index_ + 1 < int(legs_.size()); }
    // The leg being played (there is at least one while a move travels).
    const MotionLeg& current_leg() const {
        return legs_[size_t(std::clamp(leg_index_, 0, int(legs_.size()) - 1))];
    }
    // Back to the first leg of the same move.
    void restart_legs() { leg_index_ = 0; }
    const MotionLeg& next_leg_ahead() const { return legs_[size_t(leg_index_) + 1]; }
    // Steps onto the next leg (staying on the last) and returns it.
    const MotionLeg& step_leg() {
        leg_index_ = std::min(leg_index_ + 1, int(legs_.size()) - 1);
        return legs_[size_t(leg_index_)];
    }
    // The move has played out: at rest, its result let go (its legs stay until the next).
    void settle() {
        phase_ = MotionPhase::IDLE;
        result_.reset();
    }
    // At rest, keeping what the move was.
    void halt() { phase_ = MotionPhase::IDLE; }
    void drop_legs() {
        legs_.clear();
        leg_index_ = 0;
    }
    // Stops at once and forgets the move.
    void clear() {
        phase_ = MotionPhase::IDLE;
        elapsed_ = 0.0;
        duration_ = 0.0;
        result_.reset();
        helper_shift_ = false;
        legs_.clear();
        leg_index_ = 0;
    }

  private:
    MotionPhase phase_ = MotionPhase::IDLE;
    double elapsed_ = 0.0;
    double duration_ = 0.0;
    std::optional<SwipeResult> result_;
    IntVec direction_;
    std::vector<MotionLeg> legs_;
    int leg_index_ = 0;
    bool helper_shift_ = false;
};

}  // namespace vellomar::classic
