// Motion phases of the classic game: anticipation, travel per leg, screen shifts, impact,
// death and completion, all driven by counters from the per-frame callback.
#include "frontends/classic/motion_phases.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "frontends/classic/game.h"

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

double travel_seconds_for(int distance_u) {
    const double cells = double(distance_u) / double(UNITS_PER_CELL);
    return std::clamp(0.1 + 0.022 * cells, 0.13, 0.26);
}

void VellomarGame::_begin_phase(MotionPhase phase, double duration) {
    motion_.begin_phase(phase, duration);
}

double VellomarGame::_motion_progress() const {
    return motion_.progress();
}

void VellomarGame::_sample_motion(double p) {
    switch (motion_.phase()) {
        case MotionPhase::ANTICIPATE:
            visual_scale = _anticipation_scale(p);
            break;
        case MotionPhase::TRAVEL:
            visual_anchor =
                travel_from_anchor + (travel_to_anchor - travel_from_anchor) * _ease_out_cubic(p);
            break;
        case MotionPhase::SCREEN_SHIFT:
            _sample_screen_shift(p);
            break;
        case MotionPhase::IMPACT:
            _sample_impact(p);
            break;
        case MotionPhase::DEATH:
            visual_alpha = 1.0 - p;
            visual_scale = {1.0 + 0.34 * p, std::max(0.12, 1.0 - 0.86 * p)};
            break;
        case MotionPhase::COMPLETE: {
            visual_alpha = 1.0 - p;
            const double s = reduced_motion ? 1.0 : 1.0 + 0.14 * std::sin(p * std::numbers::pi);
            visual_scale = {s, s};
            break;
        }
        case MotionPhase::IDLE:
            break;
    }
}

Vector2 axis_anticipation_scale(double p, IntVec direction) {
    const double c = 1.0 - 0.055 * std::sin(std::clamp(p, 0.0, 1.0) * std::numbers::pi);
    if (direction.x != 0) return {c, 1.0 / c};
    return {1.0 / c, c};
}

Vector2 VellomarGame::_anticipation_scale(double p) const {
    if (reduced_motion) return {1, 1};
    return axis_anticipation_scale(p, motion_.direction());
}

double VellomarGame::_travel_duration(int distance_u) const {
    if (reduced_motion && !preview_.hint_preview_active) return REDUCED_TRAVEL_SECONDS;
    return travel_seconds_for(distance_u);
}

void VellomarGame::_finish_motion_phase() {
    const MotionPhase ended = motion_.phase();
    switch (ended) {
        case MotionPhase::ANTICIPATE:
            _begin_travel();
            break;
        case MotionPhase::TRAVEL: {
            visual_anchor = travel_to_anchor;
            _stop_effect("swipe");
            const bool more_legs = motion_.has_next_leg();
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
            if (section_pair_active) {
                _complete_section_pair();
            } else {
                if (!section_pan_swapped) _advance_to_next_leg();
                section_pan_offset = {};
                visual_alpha = 1.0;
                _apply_world_layer_offset();
                _begin_travel();
            }
            break;
        case MotionPhase::IMPACT:
            visual_anchor = impact_final_anchor;
            visual_size_u = impact_to_size;
            impact_flash = 0.0;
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
            if (preview_.hint_preview_active)
                _finish_hint_step();
            else
                _complete_level();
            break;
        case MotionPhase::IDLE:
            break;
    }
}

void VellomarGame::_begin_travel() {
    const MotionLeg& leg = motion_.current_leg();
    travel_from_anchor = leg.from;
    travel_to_anchor = leg.to;
    const int distance = int((leg.to - leg.from).length());
    _begin_phase(MotionPhase::TRAVEL, _travel_duration(distance));
    visual_scale = {1, 1};
    if (!preview_.hint_preview_active) _play_effect("swipe");
}

void VellomarGame::_begin_screen_shift() {
    _begin_phase(MotionPhase::SCREEN_SHIFT, reduced_motion ? 0.0 : SCREEN_SHIFT_SECONDS);
    section_pan_swapped = false;
    section_pan_offset = {};
    if (!preview_.hint_preview_active) {
        _play_effect("door");
        _haptic("door", 22, 0.5);
    }
    if (reduced_motion) {
        _advance_to_next_leg();
        _finish_motion_phase();
        return;
    }
    if (_stage_section_pair()) _queue_all_redraw();
}

void VellomarGame::_clear_section_pair() {
    section_pair_active = false;
    section_pair_from = section_pair_to = -1;
    section_pair_from_size = section_pair_to_size = {};
    section_pair_from_walls.clear();
    section_pair_to_walls.clear();
    section_pair_from_spikes.clear();
    section_pair_to_spikes.clear();
    section_pair_from_gates.clear();
    section_pair_to_gates.clear();
    section_pair_from_mask.clear();
    section_pair_to_mask.clear();
    section_pair_origin = section_pair_from_anchor = section_pair_to_anchor = {};
    section_pair_gate_span = {};
}

bool VellomarGame::_stage_section_pair() {
    if (!motion_.has_next_leg()) return false;
    const MotionLeg& current = motion_.current_leg();
    const MotionLeg& next = motion_.next_leg_ahead();
    const IntVec from_size = puzzle->section_size(current.section);
    const IntVec to_size = puzzle->section_size(next.section);
    if (!(from_size == to_size)) {
        _clear_section_pair();
        return false;
    }
    section_pair_from = current.section;
    section_pair_to = next.section;
    section_pair_from_size = from_size;
    section_pair_to_size = to_size;
    section_pair_from_walls = puzzle->section_walls(current.section);
    section_pair_to_walls = puzzle->section_walls(next.section);
    section_pair_from_spikes = puzzle->section_spikes(current.section);
    section_pair_to_spikes = puzzle->section_spikes(next.section);
    section_pair_from_gates = puzzle->section_gates(current.section);
    section_pair_to_gates = puzzle->section_gates(next.section);
    section_pair_from_mask = build_wall_mask(from_size.x, from_size.y, section_pair_from_walls);
    section_pair_to_mask = build_wall_mask(to_size.x, to_size.y, section_pair_to_walls);
    section_pair_origin = to_real(motion_.direction()) *
                          (board_design_rect.size + Vector2{SECTION_PAIR_GAP, SECTION_PAIR_GAP});
    section_pair_from_anchor = current.to;
    section_pair_to_anchor = next.from;
    section_pair_gate_span = {};
    for (const GateRecord& gate : section_pair_from_gates) {
        if (gate.dir == motion_.direction() && gate.to == next.section) {
            section_pair_gate_span = gate.span;
            break;
        }
    }
    section_pair_active = true;
    return true;
}

void VellomarGame::_sample_screen_shift(double p) {
    if (section_pair_active) {
        const double e = _ease_sine(p);
        section_pan_offset = section_pair_origin * -e;
        const double k = std::max(_units_to_design(), 1e-6);
        const Vector2 target = section_pair_to_anchor + section_pair_origin / k;
        visual_anchor = section_pair_from_anchor + (target - section_pair_from_anchor) * e;
        visual_alpha = 1.0;
        if (p >= 0.5 && !section_pan_swapped) {
            section_pan_swapped = true;
            puzzle->set_view_section(section_pair_to);
            _refresh_play_copy();
            _refresh_accessibility_summary();
            queue_redraw();
        }
        _apply_world_layer_offset();
        return;
    }
    const Vector2 span = board_design_rect.size + Vector2{SECTION_SLIDE_EXTRA, SECTION_SLIDE_EXTRA};
    const Vector2 a = to_real(motion_.direction());
    if (p < 0.5) {
        const double o = _ease_out_cubic(2.0 * p);
        section_pan_offset = a * span * -o;
        visual_alpha = 1.0 - o;
    } else {
        if (!section_pan_swapped) _advance_to_next_leg();
        const double i = _ease_out_cubic(2.0 * (p - 0.5));
        section_pan_offset = a * span * (1.0 - i);
        visual_alpha = i;
    }
    _apply_world_layer_offset();
}

void VellomarGame::_advance_to_next_leg() {
    section_pan_swapped = true;
    const MotionLeg& leg = motion_.step_leg();
    puzzle->set_view_section(leg.section);
    _layout_ui();
    _rebuild_wall_mask();
    travel_from_anchor = leg.from;
    travel_to_anchor = leg.to;
    visual_anchor = leg.from;
    _refresh_play_copy();
    _refresh_accessibility_summary();
    _queue_all_redraw();
}

void VellomarGame::_complete_section_pair() {
    const int incoming = section_pair_to;
    _clear_section_pair();
    const MotionLeg& leg = motion_.step_leg();
    puzzle->set_view_section(incoming >= 0 ? incoming : leg.section);
    _layout_ui();
    _rebuild_wall_mask();
    travel_from_anchor = leg.from;
    travel_to_anchor = leg.to;
    visual_anchor = leg.from;
    section_pan_offset = {};
    visual_alpha = 1.0;
    _refresh_play_copy();
    _refresh_accessibility_summary();
    _queue_all_redraw();
    _apply_world_layer_offset();
    _begin_travel();
}

Color VellomarGame::_impact_surface_color(IntVec direction) const {
    if (direction == DOWN) return WALL_EDGE;
    if (direction == RIGHT) return WALL;
    return {WALL.r * 0.8, WALL.g * 0.8, WALL.b * 0.8, WALL.a};
}

void VellomarGame::_begin_impact() {
    const SwipeResult& r = *motion_.result();
    impact_from_size = to_real(FORM_SIZES[r.from_form]);
    impact_to_size = to_real(FORM_SIZES[r.form]);
    impact_contact_anchor = to_real(r.contact_anchor);
    impact_final_anchor = to_real(r.anchor);
    const bool clamp = !r.reshaped;
    impact_flash = (!clamp && !reduced_motion) ? 1.0 : 0.0;
    const double duration =
        reduced_motion ? REDUCED_IMPACT_SECONDS : (clamp ? CLAMP_SECONDS : IMPACT_SECONDS);
    _begin_phase(MotionPhase::IMPACT, duration);
    if (!reduced_motion && !motion_.helper_shift() && !preview_.hint_preview_active) {
        dust_elapsed = 0.0;
        dust_anchor = impact_contact_anchor;
        dust_direction = motion_.direction();
        dust_color = _impact_surface_color(motion_.direction());
    }
    if (preview_.hint_preview_active) return;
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

void VellomarGame::_sample_impact(double p) {
    const bool clamp = motion_.result() && !motion_.result()->reshaped;
    const Vector2 dir = to_real(motion_.direction());
    if (clamp) {
        visual_size_u = impact_from_size;
        const double recoil =
            reduced_motion ? 0.0 : std::sin(p * std::numbers::pi) * CLAMP_RECOIL_U;
        visual_anchor = impact_final_anchor - dir * recoil;
        impact_flash = 0.0;
        return;
    }
    const double e = reduced_motion ? p : _ease_back_out(p);
    const double width =
        std::max(0.25, impact_from_size.x + (impact_to_size.x - impact_from_size.x) * e);
    const double height = double(BODY_AREA) / width;
    visual_size_u = {width, height};
    impact_flash = reduced_motion ? 0.0 : 1.0 - p;
    if (motion_.helper_shift()) {
        visual_anchor = impact_final_anchor;
        return;
    }
    // The struck edge stays where it touched while the body settles sideways.
    const Vector2 b_pos = impact_contact_anchor - impact_from_size * 0.5;
    const Vector2 b_end = b_pos + impact_from_size;
    Vector2 c =
        impact_contact_anchor + (impact_final_anchor - impact_contact_anchor) * _ease_out_cubic(p);
    if (motion_.direction() == LEFT)
        c.x = b_pos.x + width / 2.0;
    else if (motion_.direction() == RIGHT)
        c.x = b_end.x - width / 2.0;
    else if (motion_.direction() == UP)
        c.y = b_pos.y + height / 2.0;
    else if (motion_.direction() == DOWN)
        c.y = b_end.y - height / 2.0;
    visual_anchor = c;
}

void VellomarGame::_begin_death() {
    queued_move_direction = {};
    result_.death_cause =
        motion_.result() && motion_.result()->hard_failed ? "hard_limit" : "spike";
    _begin_phase(MotionPhase::DEATH, reduced_motion ? REDUCED_TERMINAL_SECONDS : DEATH_SECONDS);
    visual_alpha = 1.0;
    visual_scale = {1, 1};
    _play_effect("death");
    _haptic("death", 42, 0.9);
}

void VellomarGame::_begin_complete() {
    queued_move_direction = {};
    _begin_phase(MotionPhase::COMPLETE,
                 reduced_motion ? REDUCED_TERMINAL_SECONDS : COMPLETE_SECONDS);
    visual_alpha = 1.0;
    visual_scale = {1, 1};
    if (!preview_.hint_preview_active) {
        _play_effect("complete");
        _haptic("complete", 24, 0.52);
    }
}

void VellomarGame::_complete_level() {
    _commit_completed_move();
    _guidance_at_level_end();
    _show_modal(Modal::Win);
}

void VellomarGame::_finish_move() {
    // A route preview's step ends the preview's way: the real body never moved.
    if (preview_.hint_preview_active) {
        _finish_hint_step();
        return;
    }
    const IntVec queued = queued_move_direction;
    queued_move_direction = {};
    motion_.settle();
    idle_elapsed = 0.0;
    _sync_visual_to_puzzle();
    _apply_world_layer_offset();
    _queue_dynamic_redraw();
    _take_pending_guidance();
    if (!(queued == IntVec{})) _request_move(queued);
}

void VellomarGame::_cancel_motion() {
    queued_move_direction = {};
    motion_.clear();
    impact_flash = 0.0;
    dust_elapsed = -1.0;
    section_pan_offset = {};
    section_pan_swapped = false;
    _clear_section_pair();
    visual_alpha = 1.0;
    _stop_effect("swipe");
    if (puzzle) {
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

void VellomarGame::_sync_visual_to_puzzle() {
    if (!puzzle) return;
    visual_anchor = to_real(puzzle->anchor);
    visual_size_u = to_real(puzzle->body_size());
    visual_alpha = 1.0;
    visual_scale = {1, 1};
}

}  // namespace vellomar::classic
