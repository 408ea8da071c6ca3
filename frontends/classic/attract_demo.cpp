// The attract demo behind the home menu: a second rules engine replays the shortest solutions
// of a few early levels through a small phase machine, painted dimmed on the Background layer.
#include "frontends/classic/attract_demo.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "frontends/classic/easing.h"
#include "frontends/classic/game.h"
#include "frontends/classic/world_painter.h"
#include "frontends/classic/world_palette.h"
#include "frontends/common/grid_geometry.h"

namespace vellomar::classic {

namespace {

using P = WorldPalette;

Vector2 real(IntVec v) {
    return {double(v.x), double(v.y)};
}

// A rectangle in the demo room's units, drawn over a room whose cells are cell design units.
Rect2 demo_rect(const IntRect& units, const Rect2& room, double cell) {
    // Walls, spikes and the hero all get their scale from points_per_unit of the same cell size,
    // which keeps them aligned with the floor squares.
    return frontend::grid_rect(units, room.position, frontend::points_per_unit(cell));
}

}  // namespace

// No time is passed on outside Home, while flow_ is active or under reduced motion. The demo isn't
// reset by this, so the current phase keeps its elapsed time and goes on from there.
void VellomarGame::_advance_attract(double delta) {
    if (flow_.screen() != Screen::Home || flow_.active() || reduced_motion) return;
    attract_.advance(delta);
}

void AttractDemo::_setup_attract() {
    // The engine has to exist before the room is loaded, since _load_attract_room returns at once
    // without one.
    _puzzle = std::make_unique<VellomarPuzzle>(0, false);
    _load_attract_room();
}

// Level numbers outside the table are dropped before the modulo, so the cycle runs over the usable
// ones only. With the default list all in range, cycle_index 4 gives level 7 and 5 wraps round to
// level 0. An empty list falls back to level 0.
int AttractDemo::_attract_level() const {
    const int count = int(VellomarPuzzle::LEVELS.size());
    std::vector<int> candidates;
    for (int level : _levels)
        if (level >= 0 && level < count) candidates.push_back(level);
    if (candidates.empty()) return 0;
    return candidates[size_t(_state.cycle_index % int(candidates.size()))];
}

void AttractDemo::_load_attract_room() {
    if (!_puzzle) return;
    const int level = _attract_level();
    if (_definition_override)
        _puzzle->load_definition(*_definition_override, level);
    else
        _puzzle->load_level(level);
    // Solutions are kept by level number, so a level that comes round again is replayed from the
    // map without another search. A first visit solves the room just loaded, which is why this
    // comes after the load.
    auto kept = _paths.find(level);
    if (kept == _paths.end()) {
        kept = _paths.emplace(level, _puzzle->solve().path).first;
        ++_solve_count;
    }
    _state.path = kept->second;
    _state.path_index = 0;
    _state.result.reset();
    // Loading leaves the room fully visible and waiting. A caller that wants another phase or
    // alpha must set them after this call, as the end of FADE_OUT does.
    _begin_attract_wait();
    _state.alpha = 1.0;
    _sync_attract_visual();
}

void AttractDemo::_sync_attract_visual() {
    if (!_puzzle) return;
    _state.visual_anchor = real(_puzzle->anchor);
    _state.visual_size = real(_puzzle->body_size());
    _state.visual_scale = {1, 1};
}

void AttractDemo::_stage_static_attract() {
    if (!_puzzle) return;
    _load_attract_room();
    // Two moves in, but never the last move: after a winning move the engine's anchor lies
    // beyond the exit, and the still picture must show the hero in the room.
    const int moves = std::min(2, std::max(0, int(_state.path.size()) - 1));
    // Five moves in the path play two, two play one, and a path of one or none plays nothing. Each
    // step also stores its direction, so the eyes look along the last move played.
    for (int k = 0; k < moves; ++k) {
        _state.direction = _state.path[size_t(_state.path_index)];
        ++_state.path_index;
        _puzzle->swipe(_state.direction);
    }
    // The swipes above moved only the engine, and this brings the drawn hero to where they left
    // it.
    _sync_attract_visual();
    _state.result.reset();
    _state.alpha = 1.0;
    _begin_attract_wait();
}

void AttractDemo::_begin_attract_phase(AttractPhase phase, double duration) {
    _state.phase = phase;
    _state.elapsed = 0.0;
    _state.duration = duration;
}

void AttractDemo::_begin_attract_wait() {
    _begin_attract_phase(AttractPhase::WAIT, ATTRACT_PAUSE_SECONDS);
}

double AttractDemo::_attract_travel_duration(int distance_u) {
    const double cells = double(distance_u) / double(UNITS_PER_CELL);
    return std::clamp(0.1 + 0.022 * cells, 0.13, 0.26);
}

// Samples the current phase at its progress p, then ends it once its time is used up. Time beyond
// the end of a phase is dropped rather than carried over, so one long frame finishes at most one
// phase and no move is skipped.
void AttractDemo::advance(double delta) {
    if (!_puzzle) return;
    _state.elapsed = std::min(_state.duration, _state.elapsed + delta);
    // A phase without duration counts as finished at once, which also avoids dividing by zero.
    const double p = _state.duration > 0.0 ? _state.elapsed / _state.duration : 1.0;
    switch (_state.phase) {
        case AttractPhase::WAIT:
            break;
        case AttractPhase::ANTICIPATE:
            _state.visual_scale = axis_anticipation_scale(p, _state.direction);
            break;
        case AttractPhase::TRAVEL:
            _state.visual_anchor =
                _state.from_anchor + (_state.to_anchor - _state.from_anchor) * ease_out_cubic(p);
            break;
        case AttractPhase::IMPACT:
            _sample_attract_impact(p);
            break;
        case AttractPhase::COMPLETE: {
            // One swell and back: the scale is 1.0 at p = 0, 1.1 at p = 0.5 and 1.0 again at p =
            // 1.
            const double s = 1.0 + 0.1 * std::sin(p * std::numbers::pi);
            _state.visual_scale = {s, s};
            break;
        }
        case AttractPhase::FADE_OUT:
            _state.alpha = 1.0 - ease_sine(p);
            break;
        case AttractPhase::FADE_IN:
            _state.alpha = ease_sine(p);
            break;
    }
    if (_state.elapsed >= _state.duration) _finish_attract_phase();
}

// Puts the drawn values exactly on the phase's end and picks the next phase. A move runs WAIT,
// ANTICIPATE, TRAVEL and, on a collision, IMPACT before waiting again. A finished room runs
// COMPLETE, FADE_OUT and FADE_IN, with the room changed between the two fades.
void AttractDemo::_finish_attract_phase() {
    switch (_state.phase) {
        case AttractPhase::WAIT:
            _begin_attract_move();
            break;
        case AttractPhase::ANTICIPATE:
            _state.visual_scale = {1, 1};
            _begin_attract_phase(
                AttractPhase::TRAVEL,
                _attract_travel_duration(_state.result ? _state.result->distance : 0));
            break;
        case AttractPhase::TRAVEL:
            _state.visual_anchor = _state.to_anchor;
            if (_state.result && _state.result->collision)
                _begin_attract_phase(AttractPhase::IMPACT,
                                     _state.result->reshaped ? IMPACT_SECONDS : CLAMP_SECONDS);
            else if (_state.result && _state.result->complete)
                _begin_attract_phase(AttractPhase::COMPLETE, ATTRACT_COMPLETE_SECONDS);
            else
                _begin_attract_wait();
            break;
        case AttractPhase::IMPACT:
            // TRAVEL stopped at the contact anchor. The final anchor can differ from it when the
            // body has taken a new shape, so position and size are both settled here.
            _state.visual_anchor = _state.final_anchor;
            _state.visual_size = _state.to_size;
            _state.visual_scale = {1, 1};
            _begin_attract_wait();
            break;
        case AttractPhase::COMPLETE:
            _state.visual_scale = {1, 1};
            _begin_attract_phase(AttractPhase::FADE_OUT, ATTRACT_FADE_SECONDS);
            break;
        case AttractPhase::FADE_OUT:
            // The index must rise before the load, because _attract_level picks the room from it.
            ++_state.cycle_index;
            _load_attract_room();
            _begin_attract_phase(AttractPhase::FADE_IN, ATTRACT_FADE_SECONDS);
            // The load has just set alpha to 1, so it is put back to 0 here, or the new room would
            // flash at full strength before fading in.
            _state.alpha = 0.0;
            break;
        case AttractPhase::FADE_IN:
            _state.alpha = 1.0;
            _begin_attract_wait();
            break;
    }
}

void AttractDemo::_begin_attract_move() {
    // Reached with no moves left, after a win, or with an empty path. In each case the room closes
    // through COMPLETE and the cycle moves on.
    if (_state.path_index >= int(_state.path.size()) || _puzzle->complete) {
        _begin_attract_phase(AttractPhase::COMPLETE, ATTRACT_COMPLETE_SECONDS);
        return;
    }
    _state.direction = _state.path[size_t(_state.path_index)];
    // Counted before the result is known, so a refused step isn't tried again.
    ++_state.path_index;
    // The engine makes the whole move at once. The phases that follow only act it out from the
    // anchors and sizes stored below.
    _state.result = _puzzle->swipe(_state.direction);
    const SwipeResult& r = *_state.result;
    if (!r.changed) {
        // A refused step: wait, then try the next one.
        _begin_attract_wait();
        return;
    }
    const Vector2 anchor = real(r.anchor);
    _state.from_anchor = r.path.empty() ? _state.visual_anchor : real(r.path.front());
    // With a contact, the slide ends where the body struck and IMPACT covers the rest of the way
    // to the final anchor. Without one, both are the same point.
    _state.contact_anchor = r.has_contact() ? real(r.contact_anchor) : anchor;
    _state.to_anchor = _state.contact_anchor;
    _state.final_anchor = anchor;
    _state.from_size = real(FORM_SIZES[r.from_form]);
    _state.to_size = real(FORM_SIZES[r.form]);
    if (r.complete) {
        // The engine puts a winner beyond the exit; the slide ends with the whole body in the
        // room, against the exit edge.
        const Vector2 room{double(_puzzle->width * UNITS_PER_CELL),
                           double(_puzzle->height * UNITS_PER_CELL)};
        // Anchors are centres, so half the body is kept clear of each edge. In a room 64 units
        // wide, a body 8 wide with its anchor at x = 70 ends its slide at x = 60.
        const Vector2 half = _state.to_size * 0.5;
        _state.to_anchor = {std::clamp(anchor.x, half.x, room.x - half.x),
                            std::clamp(anchor.y, half.y, room.y - half.y)};
    }
    _state.visual_anchor = _state.from_anchor;
    _state.visual_size = _state.from_size;
    _state.visual_scale = {1, 1};
    _begin_attract_phase(AttractPhase::ANTICIPATE, ANTICIPATION_SECONDS);
}

// Without a new shape the size holds, and the body recoils against its direction by up to
// CLAMP_RECOIL_U at p = 0.5, then returns. With one, the width eases to the new form while the
// struck edge stays put.
void AttractDemo::_sample_attract_impact(double p) {
    const Vector2 dir = real(_state.direction);
    if (!_state.result || !_state.result->reshaped) {
        _state.visual_size = _state.from_size;
        _state.visual_anchor =
            _state.final_anchor - dir * (std::sin(p * std::numbers::pi) * CLAMP_RECOIL_U);
        return;
    }
    const double e = ease_back_out(p);
    // The floor keeps the width positive if the ease passes 1: going from 16 to 1 at e = 1.1 would
    // give -0.5. The height is derived from the width, so the drawn area stays at BODY_AREA
    // throughout.
    const double width =
        std::max(0.25, _state.from_size.x + (_state.to_size.x - _state.from_size.x) * e);
    const double height = double(BODY_AREA) / width;
    _state.visual_size = {width, height};
    // The edge that struck the wall stays on it while the body settles sideways.
    const Vector2 b_pos = _state.contact_anchor - _state.from_size * 0.5;
    const Vector2 b_end = b_pos + _state.from_size;
    // Both axes ease towards the final anchor, then the one along the move is replaced to hold the
    // struck edge. Moving right with contact at x = 60 and a body 8 wide, the edge is at 64, so a
    // width of 4 puts the centre at 62.
    Vector2 c =
        _state.contact_anchor + (_state.final_anchor - _state.contact_anchor) * ease_out_cubic(p);
    if (_state.direction == LEFT)
        c.x = b_pos.x + width / 2.0;
    else if (_state.direction == RIGHT)
        c.x = b_end.x - width / 2.0;
    else if (_state.direction == UP)
        c.y = b_pos.y + height / 2.0;
    else if (_state.direction == DOWN)
        c.y = b_end.y - height / 2.0;
    _state.visual_anchor = c;
}

// ---- Painting ---------------------------------------------------------------------------------

void WorldPainter::paint_attract_field(platform::Canvas& canvas, const WorldView& v) {
    if (!v.attract || !v.attract->puzzle()) return;
    const VellomarPuzzle& demo = *v.attract->puzzle();
    const AttractState& st = v.attract->state();
    const int w = std::max(1, demo.width), h = std::max(1, demo.height);
    // The largest whole cell size that fits both ways. A room of 16 by 9 cells allows 77 across
    // and 72.4 down, so cells are 72 and the room, 1152 by 648, is centred at (64, 36).
    const double c = std::floor(std::min(ATTRACT_FIELD_W / w, ATTRACT_FIELD_H / h));
    const Vector2 room_size{w * c, h * c};
    const Rect2 room{Vector2{ATTRACT_FIELD_X + 0.5 * (ATTRACT_FIELD_W - room_size.x),
                             ATTRACT_FIELD_Y + 0.5 * (ATTRACT_FIELD_H - room_size.y)},
                     room_size};
    const double a = ATTRACT_WORLD_ALPHA * st.alpha;
    const double u = frontend::points_per_unit(c);
    WorldBuffers& b = buffers_;

    paint_rounded_rect(canvas, b, room.grow(14.0), Color::hex(0x05090d).with_alpha(0.9 * a), 8.0);
    canvas.draw_rect(room, P::FLOOR_LIT.with_alpha(a));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Integer division gives each block of 3 by 3 cells one shade, and the level index
            // varies the pattern from room to room.
            const double t = 0.22 + 0.18 * hash01(x / 3, y / 3, demo.level_index + 31);
            canvas.draw_rect({room.position.x + x * c, room.position.y + y * c, c, c},
                             mixed(P::FLOOR_LIT, P::FLOOR_LIT_ALT, t).with_alpha(a));
        }
    }
    // All shadows go down before any wall, so no wall is darkened by its neighbour's shadow.
    for (const IntRect& wall : demo.walls) {
        const Rect2 r = demo_rect(wall, room, c);
        canvas.draw_rect({r.position + SHADOW_DIRECTION * 5.0, r.size}, black(0.42 * a));
    }
    for (const IntRect& wall : demo.walls) {
        const Rect2 r = demo_rect(wall, room, c);
        canvas.draw_rect(r, P::WALL.with_alpha(a));
        canvas.draw_rect({r.position, {r.size.x, std::min(4.0, r.size.y)}},
                         P::WALL_EDGE.with_alpha(0.9 * a));
        const double strip = std::min(3.0, r.size.x);
        canvas.draw_rect({{r.end().x - strip, r.position.y}, {strip, r.size.y}},
                         darkened(P::WALL, 0.32).with_alpha(a));
    }
    for (const SpikeRecord& spike : demo.spikes)
        paint_spike(canvas, demo_rect(spike.rect, room, c), spike.symbol, a, v);
    paint_attract_portal(canvas, demo, room, c, a, v);

    const Vector2 size =
        Vector2{st.visual_size.x * st.visual_scale.x, st.visual_size.y * st.visual_scale.y} * u;
    const Vector2 centre = frontend::grid_point(st.visual_anchor, room.position, u);
    const Rect2 hero{centre - size * 0.5, size};
    paint_slime_body(canvas, hero, a, 0.0, false, v);
    paint_simple_eyes(canvas, hero, a, st.direction, false, 0.0, false, v);

    // The veil covers the whole design area at a fixed alpha, so it stays even while the room is
    // faded out.
    canvas.draw_rect({0, 0, DESIGN_SIZE.x, DESIGN_SIZE.y}, P::BG.with_alpha(ATTRACT_VEIL_ALPHA));
}

void WorldPainter::paint_attract_portal(platform::Canvas& canvas, const VellomarPuzzle& demo,
                                        const Rect2& room, double cell, double alpha,
                                        const WorldView& v) {
    const IntVec dir = demo.exit_direction();
    if (dir == IntVec{}) return;
    const IntVec bounds = demo.exit_cross_bounds();
    const double u = frontend::points_per_unit(cell);
    // The bounds are a start and an end along the exit's wall, not a point, so their difference is
    // the opening's length.
    const double from = bounds.x * u, span = (bounds.y - bounds.x) * u;
    Rect2 corridor;
    if (dir.x != 0) {
        // The aperture is 20 thick and straddles the room's edge, with 18 outside and 2 inside on
        // whichever side the exit lies.
        const double x = dir.x < 0 ? room.position.x - 18.0 : room.end().x - 2.0;
        corridor = {x, room.position.y + from, 20.0, span};
    } else {
        const double y = dir.y < 0 ? room.position.y - 18.0 : room.end().y - 2.0;
        corridor = {room.position.x + from, y, span, 20.0};
    }
    paint_portal_aperture(canvas, corridor, dir, alpha, 0.78, v);
}

}  // namespace vellomar::classic
