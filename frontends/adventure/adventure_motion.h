// The animated move: a resolved swipe cut into travel, pan and impact steps, and the clock that
// plays them one after another. What a step does to the picture when it begins or ends is the
// game's business; this only knows the steps and their timing.
#pragma once

#include <vector>

#include "engine/puzzle_logic.h"
#include "platform/canvas.h"

namespace vellomar {

// One step of an animated move.
struct MotionStep {
    enum class Kind { TRAVEL, PAN, IMPACT };
    Kind kind = Kind::TRAVEL;
    // Anchor at the step's start; for a pan, at the gate in the section left (engine units).
    platform::Vector2 from;
    // Anchor at the step's end; for a pan, the landing anchor in the section entered.
    platform::Vector2 to;
    // The section "from" is given in, drawn as the current one while the step plays.
    int section = 0;
    double duration = 0.0;
    // Travel: switch mask to light when the step ends; -1 for none.
    int mask = -1;
    // Pan: the section entered, the swipe's direction and the entered section's drawn offset
    // (design units, set when the step begins).
    int next_section = -1;
    IntVec direction;
    platform::Vector2 shift;
    // Impact: body sizes before and after the move (engine units).
    platform::Vector2 from_size, to_size;

    static const char* kind_name(Kind kind);
};

class MotionPlayer {
  public:
    // Cuts a swipe that changed the position into steps: a travel to each gate crossed and a pan
    // into the next section, the travel to the contact, then the impact when it struck. The body
    // starts at start (engine units, in start_section) with the size of from_size and ends with
    // to_size. Travels are split where a switch lights on their way.
    void plan(platform::Vector2 start, int start_section, const SwipeResult& result,
              IntVec direction, platform::Vector2 from_size, platform::Vector2 to_size,
              bool reduced_motion);
    // A travel along a stretch, split at each pending switch on it.
    void add_travel(platform::Vector2 from, platform::Vector2 to, int section, bool reduced_motion);
    // One travel step, timed by its length (a fixed short time under less motion).
    void append_travel(platform::Vector2 from, platform::Vector2 to, int section, int mask,
                       bool reduced_motion);
    // A step as it stands (a move set up part-way).
    void add(const MotionStep& step) { steps_.push_back(step); }

    // Drops the steps (the position shown stays as it is).
    void stop() { steps_.clear(); }
    // Drops the steps, the clock and the switches still waiting to light.
    void reset();

    bool playing() const { return !steps_.empty(); }
    const std::vector<MotionStep>& steps() const { return steps_; }
    int index() const { return index_; }
    double elapsed() const { return elapsed_; }

    // The step playing; only while playing().
    MotionStep& current() { return steps_[size_t(index_)]; }
    // Restarts the clock for the current step.
    void begin_step() { elapsed_ = 0.0; }
    // Runs the clock by delta; the current step's progress, 0 to 1.
    double advance(double delta);
    // On to the next step; false when the one that ended was the last.
    bool next_step();

  private:
    std::vector<MotionStep> steps_;
    int index_ = 0;
    double elapsed_ = 0.0;
    // Switches the swipe lights, in order, not yet placed on a travel.
    std::vector<SwitchEvent> pending_;
};

}  // namespace vellomar
