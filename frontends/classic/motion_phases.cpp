// Motion phases of the classic game: anticipation, travel per leg, screen shifts, impact,
// death and completion, all driven by counters from the per-frame callback.
#include "frontends/classic/motion_phases.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "frontends/classic/easing.h"
#include "frontends/classic/game.h"
#include "frontends/classic/layout.h"

namespace vellomar::classic {

using platform::Vector2;

namespace {

Vector2 to_real(IntVec v) {
    return {double(v.x), double(v.y)};
}

// The struck surfaces take the world palette's stone.
constexpr Color WALL = WorldPalette::WALL;
constexpr Color WALL_EDGE = WorldPalette::WALL_EDGE;

}  // namespace

// Works in units but scales by cells, then clamps, so short and long trips stay readable. One cell
// gives 0.122 and is raised to 0.13 seconds, five cells give 0.21, and ten give 0.32, cut to 0.26.
double travel_seconds_for(int distance_u) {
    const double cells = double(distance_u) / double(UNITS_PER_CELL);
    return std::clamp(0.1 + 0.022 * cells, 0.13, 0.26);
}

// ---- HeroMotion: the look the phases sample -----------------------------------------------------

void HeroMotion::rest_at(Vector2 anchor, Vector2 size_u) {
    look_.anchor = anchor;
    look_.size_u = size_u;
    look_.alpha = 1.0;
    look_.scale = {1, 1};
}

// Puts the body at the start of the first leg at full size and opacity. legs_ must hold at least
// one leg, since front() on an empty list is undefined. Pan and pair state go first so that
// nothing from an earlier move shows.
void HeroMotion::begin_legs(Vector2 size_u) {
    reset_pan();
    clear_pair();
    travel_from_ = legs_.front().from;
    travel_to_ = legs_.front().to;
    look_.anchor = travel_from_;
    look_.size_u = size_u;
    look_.alpha = 1.0;
    look_.scale = {1, 1};
    look_.flash = 0.0;
}

// Loads the current leg's endpoints for sample() to interpolate and drops any scale left by the
// anticipation. The returned length is in units, cut to a whole number, and _begin_travel derives
// the duration from it.
int HeroMotion::begin_travel() {
    const MotionLeg& leg = current_leg();
    travel_from_ = leg.from;
    travel_to_ = leg.to;
    look_.scale = {1, 1};
    return int((leg.to - leg.from).length());
}

void HeroMotion::enter_leg(const MotionLeg& leg) {
    travel_from_ = leg.from;
    travel_to_ = leg.to;
    look_.anchor = leg.from;
}

// Turns phase progress p into the look for one frame. Values come from p and the stored endpoints
// rather than from the previous frame, so uneven frame times do not accumulate error.
void HeroMotion::sample(double p, bool reduced_motion) {
    switch (phase_) {
        case MotionPhase::ANTICIPATE:
            look_.scale = reduced_motion ? Vector2{1, 1} : axis_anticipation_scale(p, direction_);
            break;
        case MotionPhase::TRAVEL:
            look_.anchor = travel_from_ + (travel_to_ - travel_from_) * ease_out_cubic(p);
            break;
        case MotionPhase::IMPACT:
            sample_impact(p, reduced_motion);
            break;
        case MotionPhase::DEATH:
            // The body fades while it widens and flattens: halfway through, alpha is 0.5 and the
            // scale is {1.17, 0.57}; at the end they are 0 and {1.34, 0.14}.
            look_.alpha = 1.0 - p;
            look_.scale = {1.0 + 0.34 * p, std::max(0.12, 1.0 - 0.86 * p)};
            break;
        case MotionPhase::COMPLETE: {
            look_.alpha = 1.0 - p;
            // The sine swells the body to 1.14 at the midpoint and brings it back to 1.0 at the
            // end, while alpha falls steadily to 0.
            const double s = reduced_motion ? 1.0 : 1.0 + 0.14 * std::sin(p * std::numbers::pi);
            look_.scale = {s, s};
            break;
        }
        // A screen shift also needs the board size and the unit scale, so _sample_motion routes it
        // to sample_shift instead; an idle body keeps its look.
        case MotionPhase::SCREEN_SHIFT:
        case MotionPhase::IDLE:
            break;
    }
}

void HeroMotion::cancel() {
    clear();
    look_.flash = 0.0;
    reset_pan();
    clear_pair();
    // A shift, death or completion can be cut off while the body is partly faded, so opacity has
    // to be restored here.
    look_.alpha = 1.0;
}

void HeroMotion::clear_pair() {
    pair_.active = false;
    pair_.from = pair_.to = -1;
    pair_.from_size = pair_.to_size = {};
    pair_.from_walls.clear();
    pair_.to_walls.clear();
    pair_.from_spikes.clear();
    pair_.to_spikes.clear();
    pair_.from_gates.clear();
    pair_.to_gates.clear();
    pair_.from_mask.clear();
    pair_.to_mask.clear();
    pair_.origin = pair_.from_anchor = pair_.to_anchor = {};
    pair_.gate_span = {};
}

// Prepares the outgoing and incoming sections to slide as one picture. Returns false when there is
// no further leg or the two sections differ in size; sample_shift then falls back to sliding one
// section out and the next in.
bool HeroMotion::stage_pair(const VellomarPuzzle& puzzle, Vector2 board_size) {
    if (!has_next_leg()) return false;
    const MotionLeg& current = current_leg();
    const MotionLeg& next = next_leg_ahead();
    const IntVec from_size = puzzle.section_size(current.section);
    const IntVec to_size = puzzle.section_size(next.section);
    if (!(from_size == to_size)) {
        clear_pair();
        return false;
    }
    SectionPair& s = pair_;
    s.from = current.section;
    s.to = next.section;
    s.from_size = from_size;
    s.to_size = to_size;
    s.from_walls = puzzle.section_walls(current.section);
    s.to_walls = puzzle.section_walls(next.section);
    s.from_spikes = puzzle.section_spikes(current.section);
    s.to_spikes = puzzle.section_spikes(next.section);
    s.from_gates = puzzle.section_gates(current.section);
    s.to_gates = puzzle.section_gates(next.section);
    s.from_mask = build_wall_mask(from_size.x, from_size.y, s.from_walls);
    s.to_mask = build_wall_mask(to_size.x, to_size.y, s.to_walls);
    // The product is per component, so the incoming section lies one board plus the gap ahead
    // along the move axis and is not displaced on the other axis.
    s.origin = to_real(direction_) * (board_size + Vector2{SECTION_PAIR_GAP, SECTION_PAIR_GAP});
    s.from_anchor = current.to;
    s.to_anchor = next.from;
    // Cleared first, so the span stays empty when no gate of the outgoing section matches both the
    // direction and the next section. The first match wins.
    s.gate_span = {};
    for (const GateRecord& gate : s.from_gates) {
        if (gate.dir == direction_ && gate.to == next.section) {
            s.gate_span = gate.span;
            break;
        }
    }
    s.active = true;
    return true;
}

const MotionLeg& HeroMotion::swap_to_next_leg() {
    // Marks the swap as done, so that _finish_motion_phase does not advance a second time when the
    // shift ends.
    pan_swapped_ = true;
    const MotionLeg& leg = step_leg();
    enter_leg(leg);
    return leg;
}

// Sets the pan offset and the look for shift progress p. Returns true once per staged pair, on the
// first sample at or past the midpoint, to tell the caller to switch the view section; the sliding
// fallback returns false.
bool HeroMotion::sample_shift(double p, Vector2 board_size, double units_to_design) {
    if (pair_.active) {
        const double e = ease_sine(p);
        pan_offset_ = pair_.origin * -e;
        // The origin is in design pixels while anchors are in units, hence the division; the floor
        // keeps a zero scale from dividing by zero.
        const double k = std::max(units_to_design, 1e-6);
        // The destination is written in the outgoing section's frame. With an origin of {410, 0},
        // a scale of 2 and an incoming anchor of {10, 50}, the target is {215, 50}; the full pan
        // of -410 pixels then shows it at {10, 50}.
        const Vector2 target = pair_.to_anchor + pair_.origin / k;
        look_.anchor = pair_.from_anchor + (target - pair_.from_anchor) * e;
        look_.alpha = 1.0;
        if (p >= 0.5 && !pan_swapped_) {
            pan_swapped_ = true;
            return true;
        }
        return false;
    }
    const Vector2 span = board_size + Vector2{SECTION_SLIDE_EXTRA, SECTION_SLIDE_EXTRA};
    const Vector2 a = to_real(direction_);
    // The first half slides the old section a full span backwards as the body fades out. The
    // second half starts a full span ahead and slides to zero as it fades in, so the jump between
    // the two offsets happens while the body is invisible.
    if (p < 0.5) {
        const double o = ease_out_cubic(2.0 * p);
        pan_offset_ = a * span * -o;
        look_.alpha = 1.0 - o;
    } else {
        const double i = ease_out_cubic(2.0 * (p - 0.5));
        pan_offset_ = a * span * (1.0 - i);
        look_.alpha = i;
    }
    return false;
}

int HeroMotion::complete_pair() {
    // Read before clear_pair, which resets the index to -1.
    const int incoming = pair_.to;
    clear_pair();
    const MotionLeg& leg = step_leg();
    // Entering the leg moves the anchor back into the incoming section's own frame, and the pan is
    // zeroed with it. The two changes cancel out on screen, so both must happen before the next
    // draw.
    enter_leg(leg);
    pan_offset_ = {};
    look_.alpha = 1.0;
    return incoming >= 0 ? incoming : leg.section;
}

// Copies the contact and final geometry out of the move result, which must not be null. Returns
// true when the body changes form and false for a clamp, where it keeps its form and just recoils.
bool HeroMotion::begin_impact(bool reduced_motion) {
    const SwipeResult& r = *result_;
    impact_.from_size = to_real(FORM_SIZES[r.from_form]);
    impact_.to_size = to_real(FORM_SIZES[r.form]);
    impact_.contact_anchor = to_real(r.contact_anchor);
    impact_.final_anchor = to_real(r.anchor);
    const bool clamp = !r.reshaped;
    look_.flash = (!clamp && !reduced_motion) ? 1.0 : 0.0;
    return !clamp;
}

// Lands on the exact final anchor and size, whatever progress the last sample was taken at.
void HeroMotion::end_impact() {
    look_.anchor = impact_.final_anchor;
    look_.size_u = impact_.to_size;
    look_.flash = 0.0;
}

void HeroMotion::sample_impact(double p, bool reduced_motion) {
    const bool clamp = result_ && !result_->reshaped;
    const Vector2 dir = to_real(direction_);
    const ImpactShape& m = impact_;
    if (clamp) {
        look_.size_u = m.from_size;
        // The recoil is zero at both ends and peaks at CLAMP_RECOIL_U halfway, pulling the body
        // back against its direction and returning it to the final anchor.
        const double recoil =
            reduced_motion ? 0.0 : std::sin(p * std::numbers::pi) * CLAMP_RECOIL_U;
        look_.anchor = m.final_anchor - dir * recoil;
        look_.flash = 0.0;
        return;
    }
    const double e = reduced_motion ? p : ease_back_out(p);
    // Back easing overshoots, so the width may pass its target for a while; the floor keeps it
    // positive for the division below.
    const double width = std::max(0.25, m.from_size.x + (m.to_size.x - m.from_size.x) * e);
    // Height follows from width so that the area stays constant: doubling the width halves the
    // height.
    const double height = double(BODY_AREA) / width;
    look_.size_u = {width, height};
    look_.flash = reduced_motion ? 0.0 : 1.0 - p;
    // A helper shift is drawn at its final anchor from the first sample, without pinning an edge
    // to the contact point.
    if (helper_shift_) {
        look_.anchor = m.final_anchor;
        return;
    }
    // The struck edge stays where it touched while the body settles sideways.
    const Vector2 b_pos = m.contact_anchor - m.from_size * 0.5;
    const Vector2 b_end = b_pos + m.from_size;
    Vector2 c = m.contact_anchor + (m.final_anchor - m.contact_anchor) * ease_out_cubic(p);
    // The centre is rebuilt from the pinned edge on the move axis, while the other axis keeps the
    // eased value. Moving left with a contact anchor of 50 and a starting width of 20, the edge is
    // at 40; once the width is 10, the centre is 45 and the edge is still at 40.
    if (direction_ == LEFT)
        c.x = b_pos.x + width / 2.0;
    else if (direction_ == RIGHT)
        c.x = b_end.x - width / 2.0;
    else if (direction_ == UP)
        c.y = b_pos.y + height / 2.0;
    else if (direction_ == DOWN)
        c.y = b_end.y - height / 2.0;
    look_.anchor = c;
}

// Holds a single follow-up direction, with the zero vector meaning an empty slot. The first press
// is kept and later ones are refused until it is taken or dropped. Idle, death and completion
// accept none.
bool HeroMotion::queue(IntVec direction) {
    if (!(queued_ == IntVec{})) return false;
    switch (phase_) {
        case MotionPhase::ANTICIPATE:
        case MotionPhase::TRAVEL:
        case MotionPhase::SCREEN_SHIFT:
        case MotionPhase::IMPACT:
            queued_ = direction;
            return true;
        default:
            return false;
    }
}

// ---- The root's side of a move's phases ---------------------------------------------------------

void VellomarGame::_begin_phase(MotionPhase phase, double duration) {
    motion_.begin_phase(phase, duration);
}

double VellomarGame::_motion_progress() const {
    return motion_.progress();
}

void VellomarGame::_sample_motion(double p) {
    if (motion_.phase() == MotionPhase::SCREEN_SHIFT)
        _sample_screen_shift(p);
    else
        motion_.sample(p, reduced_motion);
}

// Squeezes the body along the move axis and stretches it across by the reciprocal, so its area is
// unchanged. At p = 0.5 the factors are 0.945 and about 1.058; both return to 1 at the ends.
Vector2 axis_anticipation_scale(double p, IntVec direction) {
    const double c = 1.0 - 0.055 * std::sin(std::clamp(p, 0.0, 1.0) * std::numbers::pi);
    if (direction.x != 0) return {c, 1.0 / c};
    return {1.0 / c, c};
}

double VellomarGame::_travel_duration(int distance_u) const {
    // A route preview keeps the distance-based timing even under reduced motion.
    if (reduced_motion && !aids_.previewing()) return REDUCED_TRAVEL_SECONDS;
    return travel_seconds_for(distance_u);
}

void VellomarGame::_finish_motion_phase() {
    // Read before the switch, because the handlers below start other phases.
    const MotionPhase ended = motion_.phase();
    switch (ended) {
        case MotionPhase::ANTICIPATE:
            _begin_travel();
            break;
        case MotionPhase::TRAVEL: {
            motion_.arrive();
            _stop_effect("swipe");
            const bool more_legs = motion_.has_next_leg();
            // The order decides the outcome. Remaining legs come before any result, and a
            // collision comes before death, so a fatal collision plays its impact first and
            // reaches _begin_death when the impact ends.
            if (more_legs)
                _begin_screen_shift();
            else if (motion_.result() && motion_.result()->collision)
                _begin_impact();
            else if (motion_.result() && motion_.result()->dead)
                _begin_death();
            else if (motion_.result() && motion_.result()->complete)
                _begin_complete();
            else
                _finish_move();
            break;
        }
        case MotionPhase::SCREEN_SHIFT:
            if (motion_.pair().active) {
                _complete_section_pair();
            } else {
                // Without a staged pair, the leg may still be waiting if no sample triggered the
                // swap; travel must not begin on the old leg.
                if (!motion_.pan_swapped()) _advance_to_next_leg();
                motion_.settle_pan();
                _apply_world_layer_offset();
                _begin_travel();
            }
            break;
        case MotionPhase::IMPACT:
            motion_.end_impact();
            if (motion_.result() && motion_.result()->dead)
                _begin_death();
            else
                _finish_move();
            break;
        case MotionPhase::DEATH:
            motion_.settle();
            _show_modal(Modal::Dead);
            break;
        case MotionPhase::COMPLETE:
            motion_.settle();
            // A preview that reaches the goal ends as a hint step, so the level is not committed
            // or won.
            if (aids_.previewing())
                _finish_hint_step();
            else
                _complete_level();
            break;
        case MotionPhase::IDLE:
            break;
    }
}

void VellomarGame::_begin_travel() {
    const int distance = motion_.begin_travel();
    _begin_phase(MotionPhase::TRAVEL, _travel_duration(distance));
    if (!aids_.previewing()) _play_effect("swipe");
}

void VellomarGame::_begin_screen_shift() {
    // The phase is set before the reduced-motion branch below, because _finish_motion_phase acts
    // on the current phase.
    _begin_phase(MotionPhase::SCREEN_SHIFT, reduced_motion ? 0.0 : SCREEN_SHIFT_SECONDS);
    motion_.reset_pan();
    if (!aids_.previewing()) {
        _play_effect("door");
        _haptic("door", 22, 0.5);
    }
    // Reduced motion skips the slide: it swaps the leg and finishes the phase in the same call,
    // which leads straight into the next travel. No pair is staged on this path.
    if (reduced_motion) {
        _advance_to_next_leg();
        _finish_motion_phase();
        return;
    }
    if (motion_.stage_pair(*puzzle, painter_.board_rect().size)) _queue_all_redraw();
}

void VellomarGame::_sample_screen_shift(double p) {
    // A due leg swap comes before the sampling, because entering a leg overwrites the anchor and
    // the offset for this p must reach the same frame.
    if (motion_.leg_due(p)) _advance_to_next_leg();
    // At the midpoint of a pair, just the view section and its texts change. The leg, layout and
    // wall mask wait for _complete_section_pair, since both sections are still sliding.
    if (motion_.sample_shift(p, painter_.board_rect().size, _units_to_design())) {
        puzzle->set_view_section(motion_.pair().to);
        _refresh_play_copy();
        _refresh_accessibility_summary();
        queue_redraw();
    }
    _apply_world_layer_offset();
}

void VellomarGame::_advance_to_next_leg() {
    const MotionLeg& leg = motion_.swap_to_next_leg();
    puzzle->set_view_section(leg.section);
    _layout_ui();
    _rebuild_wall_mask();
    _refresh_play_copy();
    _refresh_accessibility_summary();
    _queue_all_redraw();
}

void VellomarGame::_complete_section_pair() {
    puzzle->set_view_section(motion_.complete_pair());
    _layout_ui();
    _rebuild_wall_mask();
    _refresh_play_copy();
    _refresh_accessibility_summary();
    _queue_all_redraw();
    _apply_world_layer_offset();
    _begin_travel();
}

Color VellomarGame::_impact_surface_color(IntVec direction) const {
    if (direction == DOWN) return WALL_EDGE;
    if (direction == RIGHT) return WALL;
    // Other directions, left and up among them, get the wall colour darkened by a fifth with its
    // alpha kept; a channel of 0.5 becomes 0.4.
    return {WALL.r * 0.8, WALL.g * 0.8, WALL.b * 0.8, WALL.a};
}

void VellomarGame::_begin_impact() {
    // Must run first: it fills the contact anchor that the dust uses and decides between the clamp
    // and impact durations.
    const bool clamp = !motion_.begin_impact(reduced_motion);
    const double duration =
        reduced_motion ? REDUCED_IMPACT_SECONDS : (clamp ? CLAMP_SECONDS : IMPACT_SECONDS);
    _begin_phase(MotionPhase::IMPACT, duration);
    if (!reduced_motion && !motion_.helper_shift() && !aids_.previewing()) {
        painter_.start_dust(motion_.impact().contact_anchor, motion_.direction(),
                            _impact_surface_color(motion_.direction()));
    }
    if (aids_.previewing()) return;
    // Tested before the clamp, so a helper shift that leaves the form unchanged still sounds like
    // an impact, with a lighter haptic.
    if (motion_.helper_shift()) {
        _play_effect("impact");
        _haptic("impact", 12, 0.38);
    } else if (clamp) {
        _play_effect("clamp");
        _haptic("clamp", 10, 0.28);
    } else {
        _play_effect("impact");
        _haptic("impact", 18, 0.62);
    }
}

void VellomarGame::_begin_death() {
    // A direction queued during the move must not be replayed after death.
    motion_.drop_queued();
    // Without a result, the cause falls back to "spike".
    result_.death_cause =
        motion_.result() && motion_.result()->hard_failed ? "hard_limit" : "spike";
    _begin_phase(MotionPhase::DEATH, reduced_motion ? REDUCED_TERMINAL_SECONDS : DEATH_SECONDS);
    motion_.begin_terminal();
    _play_effect("death");
    _haptic("death", 42, 0.9);
}

void VellomarGame::_begin_complete() {
    motion_.drop_queued();
    _begin_phase(MotionPhase::COMPLETE,
                 reduced_motion ? REDUCED_TERMINAL_SECONDS : COMPLETE_SECONDS);
    motion_.begin_terminal();
    if (!aids_.previewing()) {
        _play_effect("complete");
        _haptic("complete", 24, 0.52);
    }
}

void VellomarGame::_complete_level() {
    _commit_completed_move();
    _guidance_at_level_end();
    _show_modal(Modal::Win);
}

// Closes a move and returns control to the player, or starts the queued move.
void VellomarGame::_finish_move() {
    // A route preview's step ends the preview's way: the real body never moved.
    if (aids_.previewing()) {
        _finish_hint_step();
        return;
    }
    const IntVec queued = motion_.take_queued();
    motion_.settle();
    idle_elapsed = 0.0;
    _sync_visual_to_puzzle();
    _apply_world_layer_offset();
    _queue_dynamic_redraw();
    _take_pending_guidance();
    // Replayed last, since a new move started earlier would have its state overwritten by the
    // settling and syncing above.
    if (!(queued == IntVec{})) _request_move(queued);
}

// Stops a move in any phase and shows the body where the puzzle holds it. Safe to call without a
// puzzle, in which case the section and body sync are skipped.
void VellomarGame::_cancel_motion() {
    motion_.drop_queued();
    motion_.cancel();
    painter_.stop_dust();
    _stop_effect("swipe");
    if (puzzle) {
        // A shift moves the view section ahead while the move is still playing, so a cancel there
        // has to bring the view back and rebuild the layout and wall mask for it.
        if (puzzle->view_section != puzzle->section) {
            puzzle->set_view_section(puzzle->section);
            _layout_ui();
            _rebuild_wall_mask();
            _queue_all_redraw();
        }
        _sync_visual_to_puzzle();
    }
    _apply_world_layer_offset();
}

// Takes anchor and size from the puzzle, and rest_at also restores full opacity and unit scale,
// which clears any leftover distortion from a phase.
void VellomarGame::_sync_visual_to_puzzle() {
    if (!puzzle) return;
    motion_.rest_at(to_real(puzzle->anchor), to_real(puzzle->body_size()));
}

}  // namespace vellomar::classic
