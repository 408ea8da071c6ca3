// Level starts, input and move requests of the classic game: from a finger, a drag or a key to
// a resolved, recorded move cut into legs.
#include "frontends/classic/move_requests.h"

#include <algorithm>
#include <cmath>

#include "ads/ad_manager.h"
#include "frontends/classic/game.h"
#include "platform/scene_tree.h"

namespace vellomar::classic {

using platform::Vector2;

namespace {

Vector2 to_real(IntVec v) {
    return {double(v.x), double(v.y)};
}

}  // namespace

IntVec swipe_direction_for(Vector2 screen_delta, double layout_scale) {
    return frontend::swipe_direction(screen_delta, layout_scale, SWIPE_RULE);
}

IntVec key_direction_for(platform::Key key) {
    switch (key) {
        case platform::Key::LEFT:
        case platform::Key::A:
            return LEFT;
        case platform::Key::RIGHT:
        case platform::Key::D:
            return RIGHT;
        case platform::Key::UP:
        case platform::Key::W:
            return UP;
        case platform::Key::DOWN:
        case platform::Key::S:
            return DOWN;
        default:
            return {};
    }
}

std::vector<MotionLeg> build_motion_legs(const SwipeResult& result, int current_section,
                                         Vector2 last_leg_end) {
    std::vector<MotionLeg> legs;
    MotionLeg leg;
    leg.section = result.changed ? result.from_section : current_section;
    leg.from = result.path.empty() ? to_real(result.anchor) : to_real(result.path.front());
    for (const GateCrossing& crossing : result.crossings) {
        leg.to = to_real(crossing.at);
        legs.push_back(leg);
        leg.section = crossing.to;
        leg.from = to_real(crossing.entry);
    }
    leg.section = result.section;
    leg.to = last_leg_end;
    legs.push_back(leg);
    return legs;
}

Vector2 completion_staging_anchor(Vector2 final_anchor, IntVec drawn_size, IntVec direction,
                                  IntVec section_units, double hop_u) {
    const Vector2 p = to_real(drawn_size) * (0.5 * 1.14);
    const double w = section_units.x, h = section_units.y;
    Vector2 at = final_anchor;
    if (direction == LEFT)
        at.x = p.x;
    else if (direction == RIGHT)
        at.x = w - p.x;
    else if (direction == UP)
        at.y = p.y + hop_u;
    else
        at.y = h - p.y;
    at.x = std::clamp(at.x, p.x, std::max(p.x, w - p.x));
    at.y = std::clamp(at.y, p.y + hop_u, std::max(p.y + hop_u, h - p.y));
    return at;
}

// ---- VellomarGame: level start ------------------------------------------------------------

void VellomarGame::_start_fresh_level(int index, bool transition_to_play) {
    const uint64_t serial = _level_start_serial;
    const platform::WeakLife alive = life();
    auto start = [this, alive, serial, index, transition_to_play] {
        if (alive.expired()) return;
        // An interstitial may hold this start for a while; a level started in the meantime
        // (a restart, another room) wins, and this late start must not replace it.
        if (_level_start_serial != serial) return;
        if (transition_to_play)
            _begin_screen_transition(Screen::Play, index);
        else
            _start_level(index);
    };
    if (ad_manager)
        ad_manager->start_with_interstitial(start);
    else
        start();
}

void VellomarGame::_start_level(int index) {
    ++_level_start_serial;
    aids_.stop_for_new_attempt();
    _cancel_motion();
    newly_unlocked_chapter = 0;
    chapter_.set_ending(false);
    result_.completion_committed = false;
    result_.result_star_rating = 0;
    result_.result_star_delta = 0;
    result_.result_hard_star_reward = 0;
    copy_.result_reward_text.clear();
    result_.death_cause.clear();
    idle_elapsed = 0.0;
    painter_.stop_dust();
    last_swipe_direction = {};
    cues_.clear_play_notice();

    int level = std::clamp(index, 0, std::max(0, progress_.level_count() - 1));
    // A level locked in the current mode is never played: Hard falls back to Normal, and a
    // level still locked there gives way to the first one open.
    if (!progress_.is_level_unlocked(level, hard_mode)) {
        hard_mode = false;
        if (!progress_.is_level_unlocked(level, false))
            level = progress_.first_unfinished_level(false);
    }
    selected_level = level;
    puzzle->hard_mode = hard_mode;
    if (level_definition_override) {
        if (!puzzle->load_definition(*level_definition_override, level)) puzzle->load_level(level);
    } else {
        puzzle->load_level(level);
    }
    _reset_attempt_helpers();
    hud_previous_moves = 0;
    hud_move_elapsed = UI_CHANGE_SECONDS;
    _sync_visual_to_puzzle();
    flow_.show(Screen::Play, Modal::None);
    // A room starts with no control focused, whatever button started it.
    if (tree())
        if (platform::Control* focus = tree()->focus_owner()) focus->release_focus();
    _cancel_gesture();
    _start_room_guidance();
    _layout_ui();
    _refresh_play_copy();
    _rebuild_ui();
    _capture_active_attempt();
    _save_progress();
}

// ---- Input ----------------------------------------------------------------------------------

void VellomarGame::_cancel_gesture() {
    touch_id = -1;
    mouse_swiping = false;
}

bool VellomarGame::_swipe_refused_now() const {
    return !pending_button_action.empty() || flow_.active() || flow_.screen() != Screen::Play ||
           flow_.modal() != Modal::None || aids_.previewing();
}

void VellomarGame::input(platform::InputEvent& event) {
    using platform::InputKind;
    // Arrows and WASD steer the hero on the play screen before any control sees them: a focused
    // button would otherwise spend the arrows on focus moves and the hero would never move.
    if (event.kind == InputKind::KEY && event.pressed && flow_.screen() == Screen::Play &&
        flow_.modal() == Modal::None && !(_key_direction(event.key) == IntVec{})) {
        event.handled = true;
        // Playing by keys: the modal this move may open hands its first button the focus.
        keyboard_navigation = true;
        if (_swipe_refused_now()) {
            _cancel_gesture();
            return;
        }
        if (!event.echo) _submit_or_queue_move(_key_direction(event.key));
        return;
    }
    // Escape, and a first key with nothing focused; the platform moves focus from there.
    if (_handle_navigation_key(event)) return;
    if (event.is_pointer_press()) keyboard_navigation = false;
    if (flow_.screen() != Screen::Levels || reduced_motion) {
        menu_parallax_target = {};
        return;
    }
    const bool pointer_moves = event.kind == InputKind::MOUSE_MOTION ||
                               event.kind == InputKind::TOUCH_DRAG ||
                               (event.kind == InputKind::TOUCH && event.pressed);
    if (!pointer_moves) return;
    const Vector2 p = (event.position - design_origin) / std::max(layout_scale, 0.001);
    menu_parallax_target = {std::clamp((p.x - 640.0) / 640.0, -1.0, 1.0),
                            std::clamp((p.y - 360.0) / 360.0, -1.0, 1.0)};
}

void VellomarGame::unhandled_input(platform::InputEvent& event) {
    using platform::InputKind;
    if (_swipe_refused_now()) {
        _cancel_gesture();
        return;
    }
    if (event.kind == InputKind::KEY) {
        if (!event.pressed || event.echo) return;
        const IntVec direction = _key_direction(event.key);
        if (!(direction == IntVec{})) {
            _submit_or_queue_move(direction);
            event.handled = true;
        }
        return;
    }
    if (motion_.phase() == MotionPhase::DEATH || motion_.phase() == MotionPhase::COMPLETE) {
        _cancel_gesture();
        return;
    }
    if (event.kind == InputKind::TOUCH) {
        if (event.pressed) {
            // A press of the finger already tracked means its release was lost (the app was
            // sent away mid-swipe): start over from here rather than ignore the finger.
            if (touch_id < 0 || touch_id == event.index) {
                touch_id = event.index;
                touch_start = event.position;
            }
            return;
        }
        if (event.index != touch_id) return;
        const IntVec direction = _swipe_direction(event.position - touch_start);
        _cancel_gesture();
        if (!(direction == IntVec{})) _submit_or_queue_move(direction);
        event.handled = true;
        return;
    }
    // Mouse events made up from touches are the same finger again, never a second swipe.
    if (event.kind == InputKind::MOUSE_BUTTON && !event.emulated_from_touch &&
        event.button == platform::MouseButton::LEFT) {
        if (event.pressed) {
            mouse_swiping = true;
            mouse_start = event.position;
            return;
        }
        if (!mouse_swiping) return;
        const IntVec direction = _swipe_direction(event.position - mouse_start);
        _cancel_gesture();
        if (!(direction == IntVec{})) _submit_or_queue_move(direction);
        event.handled = true;
    }
}

// ---- Move requests ------------------------------------------------------------------------

void VellomarGame::_submit_or_queue_move(IntVec direction) {
    if (direction == IntVec{}) return;
    if (motion_.phase() == MotionPhase::IDLE) {
        _request_move(direction);
        return;
    }
    motion_.queue(direction);
}

SwipeResult VellomarGame::_request_move(IntVec direction) {
    if (!puzzle || _swipe_refused_now() || motion_.phase() != MotionPhase::IDLE) return {};
    const int moves_before = puzzle->moves;
    SwipeResult result = puzzle->swipe(direction);
    if (!result.changed) return result;
    hud_previous_moves = moves_before;
    hud_move_elapsed = reduced_motion ? UI_CHANGE_SECONDS : 0.0;
    first_successful_move = true;
    cues_.handle_guidance_move(result);
    // The outcome is on disk before anything moves, so closing the app mid-animation keeps it.
    if (result.complete) {
        _commit_completed_move();
    } else if (result.dead) {
        _clear_active_attempt();
        _save_progress();
    } else {
        _capture_active_attempt();
        _save_progress();
    }
    last_swipe_direction = direction;
    idle_elapsed = 0.0;
    motion_.start(result, direction, _build_motion_legs(result, direction));
    _begin_motion_legs(result.from_form);
    _queue_dynamic_redraw();
    return result;
}

void VellomarGame::_begin_motion_legs(int from_form) {
    motion_.reset_pan();
    motion_.clear_pair();
    if (puzzle->view_section != motion_.legs().front().section) {
        puzzle->set_view_section(motion_.legs().front().section);
        _layout_ui();
    }
    _rebuild_wall_mask();
    _refresh_play_copy();
    _refresh_accessibility_summary();
    motion_.begin_legs(to_real(FORM_SIZES[from_form]));
    if (reduced_motion)
        _begin_travel();
    else
        _begin_phase(MotionPhase::ANTICIPATE, ANTICIPATION_SECONDS);
}

std::vector<MotionLeg> VellomarGame::_build_motion_legs(const SwipeResult& result,
                                                        IntVec direction) {
    Vector2 end = to_real(result.anchor);
    if (result.complete) {
        // The hero is drawn at its form from before the move until the end of the completion,
        // so it is staged with that size: a form squeezed at a gate would otherwise cross the
        // board's edge.
        end = _completion_staging_anchor(to_real(result.anchor), result.from_form, direction);
    } else if (result.collision) {
        end = to_real(result.contact_anchor);
    }
    return build_motion_legs(result, puzzle ? puzzle->section : 0, end);
}

Vector2 VellomarGame::_completion_staging_anchor(Vector2 final_anchor, int staged_form,
                                                 IntVec direction) const {
    const IntVec cells = puzzle ? puzzle->section_size(puzzle->section) : IntVec{20, 12};
    const double k = std::max(_units_to_design(), 1e-6);
    return completion_staging_anchor(final_anchor, FORM_SIZES[staged_form], direction,
                                     cells * UNITS_PER_CELL, 12.0 / k);
}

}  // namespace vellomar::classic
