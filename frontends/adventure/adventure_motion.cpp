// How a swipe is cut into animated steps and how long each one lasts.
#include "frontends/adventure/adventure_motion.h"

#include <algorithm>

namespace vellomar {

using platform::Vector2;

namespace {

Vector2 real(IntVec v) {
    return {double(v.x), double(v.y)};
}

double distance(Vector2 a, Vector2 b) {
    return (b - a).length();
}

}  // namespace

// Carries cursor and section through the crossings, so each travel starts where the last pan
// landed. The closing travel is added even when it has no length, so a plan holds at least one
// step and current() is valid right after it.
void MotionPlayer::plan(Vector2 start, int start_section, const SwipeResult& result,
                        IntVec direction, Vector2 from_size, Vector2 to_size, bool reduced_motion) {
    pending_ = result.switch_events;
    steps_.clear();
    Vector2 cursor = start;
    int section = start_section;
    for (const GateCrossing& crossing : result.crossings) {
        add_travel(cursor, real(crossing.at), section, reduced_motion);
        MotionStep pan;
        pan.kind = MotionStep::Kind::PAN;
        pan.from = real(crossing.at);
        pan.to = real(crossing.entry);
        pan.section = section;
        pan.next_section = crossing.to;
        pan.direction = direction;
        pan.duration = reduced_motion ? 0.0 : 0.28;
        steps_.push_back(pan);
        cursor = real(crossing.entry);
        section = crossing.to;
    }
    // After a contact the travel ends where the body struck, and the impact step covers the rest
    // to the final anchor.
    Vector2 destination = result.has_contact() ? real(result.contact_anchor) : real(result.anchor);
    add_travel(cursor, destination, section, reduced_motion);
    if (result.collision) {
        MotionStep impact;
        impact.kind = MotionStep::Kind::IMPACT;
        impact.from = destination;
        impact.to = real(result.anchor);
        impact.section = section;
        impact.from_size = from_size;
        impact.to_size = to_size;
        impact.duration = reduced_motion ? 0.045 : 0.115;
        steps_.push_back(impact);
    }
    index_ = 0;
    elapsed_ = 0.0;
}

void MotionPlayer::add_travel(Vector2 from, Vector2 to, int section, bool reduced_motion) {
    // Events leave only from the front and the first that does not fit ends the loop, which keeps
    // the switches in swipe order. One marked after_impact gets no travel of its own.
    while (!pending_.empty()) {
        const SwitchEvent event = pending_.front();
        Vector2 at = real(event.at);
        // A point lies on the stretch when going through it adds no length; 0.01 absorbs rounding.
        // From 0 to 16, a switch at 8 gives 8 + 8 = 16 and fits; one at 24 gives 24 + 8 = 32 and
        // does not.
        bool on_stretch = distance(from, at) + distance(at, to) <= distance(from, to) + 0.01;
        if (event.section != section || event.after_impact || !on_stretch) break;
        append_travel(from, at, section, event.mask, reduced_motion);
        pending_.erase(pending_.begin());
        from = at;
    }
    append_travel(from, to, section, -1, reduced_motion);
}

void MotionPlayer::append_travel(Vector2 from, Vector2 to, int section, int mask,
                                 bool reduced_motion) {
    MotionStep step;
    step.kind = MotionStep::Kind::TRAVEL;
    step.from = from;
    step.to = to;
    step.section = section;
    step.mask = mask;
    double d = distance(from, to);
    if (reduced_motion) {
        step.duration = 0.07;
    } else if (d <= 0.0) {
        step.duration = 0.0;
    } else {
        // A length of 8 gives 0.104, raised to 0.11; 40 gives 0.16; from 80 on the 0.23 cap holds.
        step.duration = std::clamp(0.09 + (d / 8.0) * 0.014, 0.11, 0.23);
    }
    steps_.push_back(step);
}

void MotionPlayer::reset() {
    steps_.clear();
    index_ = 0;
    elapsed_ = 0.0;
    pending_.clear();
}

double MotionPlayer::advance(double delta) {
    elapsed_ += delta;
    const MotionStep& step = steps_[size_t(index_)];
    // A step without duration is complete at once, and is never divided by.
    return step.duration <= 0.0 ? 1.0 : std::min(1.0, elapsed_ / step.duration);
}

bool MotionPlayer::next_step() {
    ++index_;
    // On false the index is past the last step, so current() is invalid until the next plan.
    return index_ < int(steps_.size());
}

}  // namespace vellomar
