// The phases a resolved move is played through, and their timings.
#pragma once

#include <algorithm>
#include <cstdint>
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

// How the hero is drawn this frame, in rules-engine units of the section shown: its centre and
// size, how opaque, its squash, and the ring a reshape flashes (0..1).
struct HeroLook {
    platform::Vector2 anchor;
    platform::Vector2 size_u{8, 8};
    double alpha = 1.0;
    platform::Vector2 scale{1, 1};
    double flash = 0.0;
};

// A landing: the body's size before and after, where it touched and where it settles.
struct ImpactShape {
    platform::Vector2 from_size{1, 1}, to_size{1, 1};
    platform::Vector2 contact_anchor, final_anchor;
};

// Both sections of a paired shift (two of the same size, slid side by side), held while it
// slides so the painters can draw the one being left beside the one entered.
struct SectionPair {
    bool active = false;
    int from = -1, to = -1;
    IntVec from_size, to_size;
    std::vector<IntRect> from_walls, to_walls;
    std::vector<SpikeRecord> from_spikes, to_spikes;
    std::vector<GateRecord> from_gates, to_gates;
    std::vector<uint8_t> from_mask, to_mask;
    // Where the entered section lies from the left one (design units), and where the hero
    // leaves and enters (units of each).
    platform::Vector2 origin, from_anchor, to_anchor;
    // The span of the doorway passed through, on the left section's side.
    IntVec gate_span;
};

// The clock of one resolved move as the hero plays it out: the phase and the time spent in it,
// the result being shown, its direction and its legs (one per section it passes through), and
// the hero's look and the world's pan that the phases sample.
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

    // ---- The look the phases sample.
    const HeroLook& look() const { return look_; }
    const ImpactShape& impact() const { return impact_; }
    const SectionPair& pair() const { return pair_; }
    // How far the world layers are slid by a screen shift (design units), and whether the
    // shift has passed the view on to the next section yet.
    platform::Vector2 pan_offset() const { return pan_offset_; }
    bool pan_swapped() const { return pan_swapped_; }

    // At rest where the rules put it: opaque, unsquashed.
    void rest_at(platform::Vector2 anchor, platform::Vector2 size_u);
    // The first leg about to play, from the body at size_u: no pan, no pair, no flash.
    void begin_legs(platform::Vector2 size_u);
    // Travel along the current leg starts: returns its straight length in units.
    int begin_travel();
    // Travel reached the leg's end.
    void arrive() { look_.anchor = travel_to_; }
    // Samples the phase at progress p (0..1) into the look; a screen shift samples apart.
    void sample(double p, bool reduced_motion);
    // Stops at once, forgetting the move, its pan, pair, flash and see-through.
    void cancel();

    // ---- Screen shifts.
    // Takes both sections of the shift about to play when they are of one size; false (and no
    // pair) otherwise. board_size is the shown board's size in design units.
    bool stage_pair(const VellomarPuzzle& puzzle, platform::Vector2 board_size);
    void clear_pair();
    void reset_pan() {
        pan_offset_ = {};
        pan_swapped_ = false;
    }
    // An unpaired shift whose first half has run and whose view has not moved on yet.
    bool leg_due(double p) const { return !pair_.active && p >= 0.5 && !pan_swapped_; }
    // Steps onto the next leg as the view moves on to its section and returns it.
    const MotionLeg& swap_to_next_leg();
    // Samples the shift at p into the pan and the look (units_to_design: design units per rules
    // unit). True once, when a paired shift's view should move on to the entered section.
    bool sample_shift(double p, platform::Vector2 board_size, double units_to_design);
    // An unpaired shift has run: the world back in place and the hero opaque.
    void settle_pan() {
        pan_offset_ = {};
        look_.alpha = 1.0;
    }
    // A paired shift has run: the pair let go and the next leg entered. Returns the section
    // now shown.
    int complete_pair();

    // ---- Landing and the end of a move.
    // The impact of the result being played starts; false for a clamp (no reshape).
    bool begin_impact(bool reduced_motion);
    // The body settled at its landing place and size.
    void end_impact();
    // Death and completion start from the body as it stands.
    void begin_terminal() {
        look_.alpha = 1.0;
        look_.scale = {1, 1};
    }

    // ---- A move asked for while one plays, started when it ends.
    // Keeps direction when no move waits yet and the phase still takes one (until the landing
    // is over); false when it was not kept.
    bool queue(IntVec direction);
    IntVec queued() const { return queued_; }
    // The waiting move, let go.
    IntVec take_queued() {
        const IntVec d = queued_;
        queued_ = {};
        return d;
    }
    void drop_queued() { queued_ = {}; }

  private:
    void enter_leg(const MotionLeg& leg);
    void sample_impact(double p, bool reduced_motion);
    MotionPhase phase_ = MotionPhase::IDLE;
    double elapsed_ = 0.0;
    double duration_ = 0.0;
    std::optional<SwipeResult> result_;
    IntVec direction_;
    std::vector<MotionLeg> legs_;
    int leg_index_ = 0;
    bool helper_shift_ = false;
    HeroLook look_;
    ImpactShape impact_;
    SectionPair pair_;
    platform::Vector2 travel_from_, travel_to_;
    platform::Vector2 pan_offset_;
    bool pan_swapped_ = false;
    IntVec queued_;
};

}  // namespace vellomar::classic
