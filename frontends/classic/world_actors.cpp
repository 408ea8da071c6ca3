// The classic world's actors and lights: exit apertures and doorways, spikes, the hero's body,
// eyes and pose, the additive glow, motes, impact dust and the reshape ring.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "frontends/classic/world_painter.h"
#include "frontends/common/grid_geometry.h"

namespace vellomar::classic {

namespace {

using P = WorldPalette;
constexpr double PI = std::numbers::pi;

Vector2 real(IntVec v) {
    return {double(v.x), double(v.y)};
}

Rect2 inset(const Rect2& r, double by) {
    return r.grow(-by);
}

Rect2 moved(Rect2 r, Vector2 by) {
    r.position = r.position + by;
    return r;
}

// The extent of a rectangle along the gate's span (across the direction of travel) and across
// the edge (along it).
double span_extent(const Rect2& r, IntVec dir) {
    // A gate in a left or right wall spans vertically: a corridor 32 by 80 with direction (1, 0)
    // gives 80.
    return dir.x != 0 ? r.size.y : r.size.x;
}

}  // namespace

// ---- Pose helpers -----------------------------------------------------------------------------

bool WorldPainter::hero_at_rest(const WorldView& v) const {
    // The condition for breathing and blinking. v.motion has to point at a motion, while v.puzzle
    // may be null and is tested before its fields are read.
    return !v.reduced_motion && v.play && !v.modal_open && v.motion->phase() == MotionPhase::IDLE &&
           v.puzzle && !v.puzzle->dead && !v.puzzle->complete;
}

Vector2 WorldPainter::idle_breath_scale(const WorldView& v) const {
    if (!hero_at_rest(v)) return {1, 1};
    // Height is the reciprocal of width, so the drawn area stays constant: at the sine's peak the
    // body is 1.03 wide and about 0.971 high. An idle time of 0 gives a scale of exactly 1, so the
    // breath starts without a jump.
    const double w = 1.0 + 0.03 * std::sin(2.0 * PI * v.idle_elapsed / IDLE_BREATH_SECONDS);
    return {w, 1.0 / w};
}

double WorldPainter::blink(const WorldView& v) const {
    if (!hero_at_rest(v)) return 0.0;
    // One blink of 0.12 s in each cycle of 4.8 s. The level index shifts the phase: level 2 starts
    // 0.74 s into the cycle and first blinks after 4.06 s of idling. The value rises to 1 at 0.06
    // s and falls back, and paint_simple_eyes() closes the eyes above 0.72, which is about half of
    // the blink.
    const double phi = std::fmod(v.idle_elapsed + 0.37 * v.puzzle->level_index, 4.8);
    return phi < 0.12 ? std::sin(PI * phi / 0.12) : 0.0;
}

IntVec WorldPainter::eye_look(const WorldView& v) const {
    // After a long enough idle the eyes turn from the last swipe to the exit. This does not go
    // through hero_at_rest(), so an open modal does not turn them back.
    if (!v.reduced_motion && v.motion->phase() == MotionPhase::IDLE &&
        v.idle_elapsed >= IDLE_LOOK_EXIT_SECONDS && v.puzzle)
        return v.puzzle->exit_direction();
    return v.last_swipe;
}

double WorldPainter::eye_scale(const WorldView& v) const {
    const HeroMotion& motion_ = *v.motion;
    if (v.reduced_motion || motion_.phase() != MotionPhase::IMPACT || !motion_.result() ||
        !motion_.result()->reshaped)
        return 1.0;
    // Swells from 1 to 1.5 at half progress and returns to 1, so neither end of the impact phase
    // shows a jump in eye size.
    return 1.0 + 0.5 * std::sin(PI * motion_.progress());
}

bool WorldPainter::happy(const WorldView& v) const {
    return v.motion->phase() == MotionPhase::COMPLETE;
}

Vector2 WorldPainter::win_hop_offset(const WorldView& v) const {
    if (v.motion->phase() != MotionPhase::COMPLETE || v.reduced_motion) return {};
    // Negative y is up. The hop peaks 12 design units above the resting place at half progress and
    // ends back on it.
    return {0.0, -12.0 * std::sin(PI * v.motion->progress())};
}

Vector2 WorldPainter::shake_offset(const WorldView& v) const {
    const HeroMotion& motion_ = *v.motion;
    if (v.hint_preview || v.reduced_motion || motion_.phase() != MotionPhase::IMPACT ||
        !motion_.result())
        return {};
    const double p = motion_.progress();
    const double cells = double(motion_.result()->distance) / UNITS_PER_CELL;
    // Strength grows with the cells travelled until the cap: a slide of 5 cells asks for 0.6 +
    // 0.24 * 5 = 1.8. An impact that leaves the shape alone keeps 38 percent of it.
    double strength = std::min(IMPACT_SHAKE_MAX, 0.6 + 0.24 * cells);
    if (!motion_.result()->reshaped) strength *= 0.38;
    // One and a half sine waves under a linear fade. The minus sign makes the first swing go
    // against the direction of travel: at p = 1/6 the offset is 5/6 of the strength backwards. At
    // p = 1 it is back to zero.
    return real(motion_.direction()) * (-std::sin(3.0 * PI * p) * (1.0 - p) * strength);
}

bool WorldPainter::hero_drawn(const WorldView& v) const {
    // A dead hero stays drawn while its motion is still in some other phase and disappears once
    // that returns to idle.
    return v.puzzle && (!v.puzzle->dead || v.motion->phase() != MotionPhase::IDLE);
}

double WorldPainter::completion_accent(const WorldView& v) const {
    if (v.hint_preview || v.motion->phase() != MotionPhase::COMPLETE) return 0.0;
    // at_par is tested first, so a run that also beats the best counts as 1.0. At half progress
    // the three cases give 0.5, 0.325 and 0.15. The result tints the hero toward gold and
    // strengthens the exit's pulse.
    const double k = v.at_par ? 1.0 : v.beat_best ? 0.65 : 0.3;
    return v.motion->progress() * k;
}

double WorldPainter::doors_shut(const WorldView& v) const {
    if (v.motion->phase() != MotionPhase::SCREEN_SHIFT) return 0.0;
    // The leaves stay open for the first 55 percent of the shift, close over the next 35 and stay
    // shut for the last 10: progress 0.725 gives 0.175 / 0.35 = 0.5.
    return std::clamp((v.motion->progress() - 0.55) / 0.35, 0.0, 1.0);
}

Rect2 WorldPainter::hero_rect(const WorldView& v) const {
    const HeroMotion& motion_ = *v.motion;
    const double k = units_to_design();
    // While the shape modal is open the body takes the candidate form's size at the hero's present
    // anchor. The form indexes FORM_SIZES directly, so it has to be a valid index whenever
    // shape_modal is set.
    const Vector2 size_u =
        v.shape_modal ? real(FORM_SIZES[v.shape_candidate_form]) : motion_.look().size_u;
    // Scaling changes only the size, and the rectangle is then built around the centre, so the
    // body grows evenly to both sides of its anchor. The hop is added after the grid conversion
    // because it is already in design units.
    const Vector2 size = size_u * motion_.look().scale * idle_breath_scale(v) * k;
    const Vector2 centre =
        frontend::grid_point(motion_.look().anchor, board_.position, k) + win_hop_offset(v);
    return {centre - size * 0.5, size};
}

Rect2 WorldPainter::hero_rect_at(Vector2 anchor_u, Vector2 size_u, Vector2 origin) const {
    const double k = units_to_design();
    // origin is in design units and moves the board's corner; the anchor and the size are in
    // puzzle units and are scaled by k.
    const Vector2 centre = frontend::grid_point(anchor_u, board_.position + origin, k);
    const Vector2 size = size_u * k;
    return {centre - size * 0.5, size};
}

Rect2 WorldPainter::real_hero_rect(const WorldView& v) const {
    if (!v.puzzle) return {};
    const VellomarPuzzle* puzzle = v.puzzle;
    const HeroMotion& motion_ = *v.motion;
    // Places the hero where the puzzle has it, without breath, hop or slide. While a pair of
    // sections is active, the incoming one lies at the pair's origin and the outgoing one at zero.
    // A puzzle in neither of them, or outside the viewed section when no pair is active, gives an
    // empty rectangle, which paint_real_hero() takes as nothing to draw.
    Vector2 origin;
    if (motion_.pair().active) {
        if (puzzle->section == motion_.pair().to)
            origin = motion_.pair().origin;
        else if (puzzle->section != motion_.pair().from)
            return {};
    } else if (puzzle->section != puzzle->view_section) {
        return {};
    }
    return hero_rect_at(real(puzzle->anchor), real(puzzle->body_size()), origin);
}

Rect2 WorldPainter::gate_corridor_rect_at(IntVec direction, IntVec span, Vector2 origin,
                                          IntVec section_size) const {
    const Rect2 room = room_rect_at(section_size, origin);
    const double k = units_to_design();
    // span holds the gate's start and end along the wall in puzzle units, so a span of (4, 10) is
    // 6 units long. Each corridor is 32 deep and straddles the wall line, 4 inside the room and 28
    // outside: a room ending at x = 500 puts its right gate from 496 to 528. A direction that
    // matches none of the three tests is laid out on the top wall.
    const double a = span.x * k, len = (span.y - span.x) * k;
    if (direction == RIGHT) return {room.end().x - 4.0, room.position.y + a, 32.0, len};
    if (direction == LEFT) return {room.position.x - 28.0, room.position.y + a, 32.0, len};
    if (direction == DOWN) return {room.position.x + a, room.end().y - 4.0, len, 32.0};
    return {room.position.x + a, room.position.y - 28.0, len, 32.0};
}

Rect2 WorldPainter::gate_corridor_rect(const VellomarPuzzle& puzzle, IntVec direction,
                                       IntVec span) const {
    return gate_corridor_rect_at(direction, span, {}, {puzzle.width, puzzle.height});
}

Rect2 WorldPainter::exit_corridor_rect(const VellomarPuzzle& puzzle) const {
    return gate_corridor_rect(puzzle, puzzle.exit_direction(), puzzle.exit_cross_bounds());
}

// ---- Entities ---------------------------------------------------------------------------------

void WorldPainter::paint_entities(Canvas& canvas, const WorldView& v) {
    if (!v.play || !v.puzzle) return;
    std::array<PaintedSection, 2> sections;
    const int n = painted_sections(v, sections);
    // Sections are finished before either hero is painted, so spikes and doorways of a second
    // section cannot cover the body.
    for (int i = 0; i < n; ++i) {
        const PaintedSection& s = sections[size_t(i)];
        for (const SpikeRecord& spike : s.spikes)
            paint_spike(canvas, unit_rect(spike.rect, s.origin), spike.symbol, 1.0, v);
        paint_section_portals(canvas, s, v);
    }
    // The real hero goes first, so the translucent preview from paint_hero() lies over it where
    // the two overlap.
    if (v.hint_preview) paint_real_hero(canvas, v);
    if (hero_drawn(v)) paint_hero(canvas, v);
}

void WorldPainter::paint_section_portals(Canvas& canvas, const PaintedSection& s,
                                         const WorldView& v) {
    const HeroMotion& motion_ = *v.motion;
    const Vector2 origin = s.origin;
    const IntVec section_size = s.size;
    const bool outgoing_pair = s.outgoing;
    const double t = v.time;
    const int level = v.puzzle ? v.puzzle->level_index : 0;
    // Swings between 0.64 and 0.80, with the level as a phase in radians so that levels do not
    // pulse alike. Less motion holds the middle value. Completion can add up to 0.34, when the
    // accent reaches 1.
    double pulse = v.reduced_motion ? 0.72 : 0.72 + 0.08 * std::sin(2.6 * t + level);
    if (motion_.phase() == MotionPhase::COMPLETE) pulse += 0.34 * completion_accent(v);
    const double shut = doors_shut(v);
    for (const GateRecord& gate : *s.gates) {
        const Rect2 corridor = gate_corridor_rect_at(gate.dir, gate.span, origin, section_size);
        // A negative to leads to no further section, so the gate is drawn as the exit and never
        // gets door leaves.
        if (gate.to < 0) {
            paint_portal_aperture(canvas, corridor, gate.dir, 1.0, pulse, v);
            continue;
        }
        // Only the gate being passed closes: it has to lie in the outgoing section, face the
        // direction of travel and lead to the incoming section. Other doorways get 0 and stay
        // open.
        const bool closing = motion_.pair().active && outgoing_pair &&
                             gate.dir == motion_.direction() && gate.to == motion_.pair().to;
        paint_doorway(canvas, corridor, gate.dir, closing ? shut : 0.0);
    }
    // The incoming section shows the far end of the same passage, on the wall that faces back
    // against the travel, and it closes in step with the near end. An all-zero gate_span draws
    // nothing here.
    if (motion_.pair().active && !outgoing_pair && !(motion_.pair().gate_span == IntVec{})) {
        const IntVec back = -motion_.direction();
        paint_doorway(canvas,
                      gate_corridor_rect_at(back, motion_.pair().gate_span, origin, section_size),
                      back, shut);
    }
}

void WorldPainter::paint_doorway(Canvas& canvas, const Rect2& corridor, IntVec direction,
                                 double shut) {
    paint_stone_plate(canvas, buffers_, corridor.grow(3.0), lightened(P::WALL, 0.06), P::DOOR_EDGE,
                      5.0);
    const Rect2 opening = inset(corridor, 3.0);
    canvas.draw_rect(opening, P::DOOR_DEEP.with_alpha(0.96));
    const Rect2 inner = inset(opening, 2.0);
    canvas.draw_rect(inner, P::DOOR_GLOW.with_alpha(0.55));
    Rect2 core = inner;
    // The bright core takes the middle 44 percent of the span, with 28 percent left on either
    // side, and runs the full depth of the inner rectangle.
    if (direction.x != 0) {
        core.position.y += 0.28 * inner.size.y;
        core.size.y = 0.44 * inner.size.y;
    } else {
        core.position.x += 0.28 * inner.size.x;
        core.size.x = 0.44 * inner.size.x;
    }
    canvas.draw_rect(core, P::DOOR_GLOW.with_alpha(0.34));

    const double lit = 1.0 - shut;
    if (lit > 0.02) {
        // Two strokes meeting at tip make an arrow that points through the doorway, sized by the
        // opening's shorter side: an opening 26 by 74 gives a reach of 8.84. across is the
        // direction turned by a right angle. The arrow fades as the leaves close and is dropped
        // for the last 2 percent.
        const double reach = 0.34 * std::min(opening.size.x, opening.size.y);
        const Vector2 along = real(direction) * reach;
        const Vector2 across = Vector2{double(-direction.y), double(direction.x)} * (0.9 * reach);
        const Vector2 tip = opening.center() + along * 0.6;
        const Color mark = P::DOOR_MARK.with_alpha(0.92 * lit);
        canvas.draw_line(tip - along * 1.5 + across, tip, mark, 2.4, true);
        canvas.draw_line(tip - along * 1.5 - across, tip, mark, 2.4, true);
    }
    // Each leaf covers half the span times shut: a span of 80 at 0.5 gives 20 from either end and
    // leaves 40 open, and at 1 the leaves meet in the middle. Slivers of half a unit or less are
    // not drawn.
    const double thickness = 0.5 * span_extent(opening, direction) * shut;
    if (thickness > 0.5) {
        Rect2 first = opening, second = opening;
        if (direction.x != 0) {
            first.size.y = thickness;
            second.size.y = thickness;
            second.position.y = opening.end().y - thickness;
        } else {
            first.size.x = thickness;
            second.size.x = thickness;
            second.position.x = opening.end().x - thickness;
        }
        for (const Rect2& leaf : {first, second}) {
            canvas.draw_rect(leaf, lightened(P::WALL, 0.04).with_alpha(0.98));
            canvas.draw_rect(leaf, P::DOOR_EDGE.with_alpha(0.7), false, 1.4);
        }
    }
}

void WorldPainter::paint_portal_aperture(Canvas& canvas, const Rect2& corridor, IntVec direction,
                                         double alpha, double pulse, const WorldView& v) {
    auto at = [alpha](Color c, double a) { return c.with_alpha(a * alpha); };
    WorldBuffers& b = buffers_;
    // The layers are painted from back to front, and the visible borders are what each later,
    // smaller one leaves uncovered: shadow and frame reach 7 beyond the corridor, the gold rim 2,
    // and the dark opening lies 3 inside it. A change of order would hide the rim.
    paint_rounded_rect(canvas, b, moved(corridor, SHADOW_DIRECTION * 4.0).grow(7.0),
                       black(0.38 * alpha), 7.0);
    paint_rounded_rect(canvas, b, corridor.grow(7.0), at(darkened(P::WALL, 0.32), 1.0), 7.0);
    if (v.high_contrast)
        paint_rounded_outline(canvas, b, corridor.grow(6.0), at(lightened(P::WALL_EDGE, 0.22), 0.9),
                              7.0, 3.5);
    else
        paint_rounded_outline(canvas, b, corridor.grow(6.0),
                              at(lightened(P::WALL_EDGE, 0.08), 0.72), 7.0, 2.0);
    paint_rounded_rect(canvas, b, corridor.grow(2.0), at(darkened(P::GOLD, 0.22), 0.88), 5.0);
    const Rect2 aperture = inset(corridor, 3.0);
    paint_rounded_rect(canvas, b, aperture, at(Color::hex(0x05090d), 1.0), 3.0);
    // Energy bands stacked through the depth of the corridor, brightest in the middle.
    const bool sideways = direction.x != 0;
    const double depth = sideways ? aperture.size.x : aperture.size.y;
    // Weight is 1 for the middle band and 1/7 for the two outer ones, so alpha runs from about
    // 0.154 to 0.36 times the pulse. Each band is half a unit deeper than its share, which
    // overlaps the next one and leaves no seam.
    for (int k = 0; k < 7; ++k) {
        const double p = (k + 0.5) / 7.0;
        const double weight = 1.0 - std::fabs(2.0 * p - 1.0);
        const double from = depth * k / 7.0;
        const Rect2 band = sideways ? Rect2{aperture.position.x + from, aperture.position.y,
                                            depth / 7.0 + 0.5, aperture.size.y}
                                    : Rect2{aperture.position.x, aperture.position.y + from,
                                            aperture.size.x, depth / 7.0 + 0.5};
        canvas.draw_rect(band, at(P::GOLD, (0.12 + 0.24 * weight) * pulse));
    }
    if (v.reduced_motion) return;
    const Vector2 c = aperture.center();
    const double half = 0.5 * span_extent(aperture, direction) - 5.0;
    const Vector2 axis = sideways ? Vector2{0, 1} : Vector2{1, 0};
    // Three specks run along the span, 0.31 of a cycle apart, and wrap to the start after 1 / 0.16
    // = 6.25 s. The 5 units taken off half let them turn over before the aperture's ends.
    for (int m = 0; m < 3; ++m) {
        const double q = std::fmod(0.16 * v.time + 0.31 * m, 1.0);
        canvas.draw_circle(c + axis * (-half + 2.0 * half * q), m == 1 ? 2.5 : 1.5,
                           at(P::INK, 0.58), 10);
    }
}

void WorldPainter::paint_spike(Canvas& canvas, const Rect2& rect, char symbol, double alpha,
                               const WorldView& v) {
    const bool high_contrast_enabled = v.high_contrast;
    const Rect2 cell = inset(rect, 0.5);
    // Local frame: s runs along the base, d from the base toward the tip.
    Vector2 base_start, along, toward;
    // Each branch sets just the base corner, the two axes and their lengths, so the drawing below
    // is written once for all four directions. A '<' has its base on the cell's right side and
    // points left. A symbol other than '<', '>' and 'v' is drawn pointing up.
    double span = 0.0, depth = 0.0;
    if (symbol == '<') {
        base_start = {cell.end().x, cell.position.y};
        along = {0, 1};
        toward = {-1, 0};
        span = cell.size.y;
        depth = cell.size.x;
    } else if (symbol == '>') {
        base_start = cell.position;
        along = {0, 1};
        toward = {1, 0};
        span = cell.size.y;
        depth = cell.size.x;
    } else if (symbol == 'v') {
        base_start = cell.position;
        along = {1, 0};
        toward = {0, 1};
        span = cell.size.x;
        depth = cell.size.y;
    } else {
        base_start = {cell.position.x, cell.end().y};
        along = {1, 0};
        toward = {0, -1};
        span = cell.size.x;
        depth = cell.size.y;
    }
    // Keeps a base of at least one unit when the inset has used up a tiny rectangle.
    span = std::max(1.0, span);
    auto pt = [&](double s, double d) { return base_start + along * s + toward * d; };
    auto at = [alpha](Color c, double a = 1.0) { return c.with_alpha(a * alpha); };

    const double plate_depth = 0.34 * depth;
    // The axes can run toward smaller coordinates, so the two corners may come out in reverse
    // order; the minima and absolute differences give a rectangle of positive size for each
    // direction.
    auto strip = [&](double d0, double d1, Color color) {
        const Vector2 a = pt(0, d0), b = pt(span, d1);
        const Rect2 r{{std::min(a.x, b.x), std::min(a.y, b.y)},
                      {std::fabs(b.x - a.x), std::fabs(b.y - a.y)}};
        canvas.draw_rect(r, color);
    };
    strip(0.0, plate_depth, at(darkened(P::WALL, 0.45), 0.9));
    // The lit strip: the upper one of an up or down spike, the left one of a side spike.
    const double lit_depth = std::max(1.0, 0.34 * plate_depth);
    // d counts from the base, so the plate's top or left side lies at d = 0 for 'v' and '>', whose
    // base is there, and at plate_depth for the other two.
    const bool lit_from_base = (symbol == 'v') || (symbol == '>');
    if (lit_from_base)
        strip(0.0, lit_depth, at(P::WALL_EDGE, 0.5));
    else
        strip(plate_depth - lit_depth, plate_depth, at(P::WALL_EDGE, 0.5));

    const Color lit = Color::hex(high_contrast_enabled ? 0xff8068 : 0xf0705c);
    const Color dark = Color::hex(high_contrast_enabled ? 0x9d2823 : 0x8c2b26);
    const Color ridge = Color::hex(high_contrast_enabled ? 0xfff3df : 0xffe6d2);
    std::vector<Vector2>& tri = buffers_.spike_points;
    // Each tooth takes half the base: with a span of 40 the second runs from 20 to 40 with its
    // apex at 30. The line from rm to the apex divides it into a lit and a dark facet. tri is a
    // shared buffer filled by index, so it must already hold three points. The ridge and edges
    // come after the facets, which would otherwise cover them.
    for (int tooth = 0; tooth < 2; ++tooth) {
        const double a = span * 0.5 * tooth, b = a + span * 0.5, m = 0.5 * (a + b);
        const Vector2 apex = pt(m, depth);
        const Vector2 ra = pt(a + 0.2, 0), rm = pt(m, 0), rb = pt(b - 0.2, 0);
        tri[0] = apex, tri[1] = ra, tri[2] = rm;
        canvas.draw_polygon(tri, at(lit));
        tri[0] = apex, tri[1] = rm, tri[2] = rb;
        canvas.draw_polygon(tri, at(dark));
        canvas.draw_line(rm, apex, at(ridge), 1.3);
        canvas.draw_line(ra, apex, at(Color::hex(0xffb59c), 0.8), 1.1);
        canvas.draw_line(rb, apex, at(Color::hex(0x6d1f1c)), 1.1);
        canvas.draw_circle(apex, 1.5, at(P::INK), 8);
    }
}

// ---- The hero ---------------------------------------------------------------------------------

void WorldPainter::paint_hero(Canvas& canvas, const WorldView& v) {
    const Rect2 rect = hero_rect(v);
    // The preview is drawn at 44 percent and outlined below, which tells it apart from the solid
    // hero of paint_real_hero().
    const double a = v.motion->look().alpha * (v.hint_preview ? 0.44 : 1.0);
    paint_slime_body(canvas, rect, a, completion_accent(v), true, v);
    paint_simple_eyes(canvas, rect, a, eye_look(v), happy(v), blink(v), true, v);
    if (v.hint_preview)
        paint_rounded_outline(canvas, buffers_, rect.grow(2.0), P::DOOR_MARK.with_alpha(0.9 * a),
                              12.0, 2.0);
}

void WorldPainter::paint_real_hero(Canvas& canvas, const WorldView& v) {
    const Rect2 rect = real_hero_rect(v);
    // An empty rectangle means the puzzle's hero lies in no section on show. Below, allow_motion
    // is false because the motion state drives the preview hero; its wobble, highlight shift and
    // eye swelling must not reach this body.
    if (rect.size.x <= 0.0) return;
    paint_slime_body(canvas, rect, 1.0, 0.0, false, v);
    paint_simple_eyes(canvas, rect, 1.0, {}, false, blink(v), false, v);
}

void WorldPainter::paint_slime_body(Canvas& canvas, const Rect2& rect, double alpha,
                                    double completion_mix, bool allow_motion, const WorldView& v) {
    const HeroMotion& motion_ = *v.motion;
    const bool high_contrast_enabled = v.high_contrast;
    const double w = rect.size.x, h = rect.size.y;
    const double shorter = std::min(w, h);
    // A corner radius of at most 24 percent of the shorter side stays below half of it, so
    // opposite arcs never meet.
    const double r = std::min(10.0, 0.24 * shorter);
    const double p = motion_.progress();
    double wobble = 0.0;
    if (allow_motion && !v.reduced_motion && motion_.phase() == MotionPhase::IMPACT &&
        motion_.result() && motion_.result()->reshaped)
        wobble = std::sin(3.0 * PI * p) * (1.0 - p) * std::min(3.2, 0.1 * shorter);

    const Color top = mixed(lightened(mixed(P::SLIME, P::LIME, 0.48), 0.18),
                            lightened(P::GOLD, 0.14), completion_mix);
    const Color bottom = mixed(darkened(mixed(P::SLIME, P::LIME, 0.14), 0.14),
                               darkened(P::GOLD, 0.22), completion_mix);
    const double l = rect.position.x, t = rect.position.y;
    const double rr = rect.end().x, b = rect.end().y;
    const Vector2 centres[4] = {{l + r, t + r}, {rr - r, t + r}, {rr - r, b - r}, {l + r, b - r}};
    // With y pointing down, growing angles run clockwise on screen. Starting the top left arc at
    // PI and each next one a quarter turn later gives 20 points in order round the body, and the
    // straight sides are the gaps between arcs. The point and colour buffers must already have
    // those 20 elements, since they are written by index.
    const double starts[4] = {PI, 1.5 * PI, 0.0, 0.5 * PI};
    const double cx = rect.center().x;
    std::vector<Vector2>& pts = buffers_.glomby_mesh_points;
    std::vector<Color>& cols = buffers_.glomby_mesh_colors;
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i < 5; ++i) {
            const double ang = starts[c] + i * PI / 8.0;
            Vector2 q = centres[c] + Vector2{std::cos(ang), std::sin(ang)} * r;
            // Inside this loop v is the height fraction, 0 at the top and 1 at the bottom, and
            // hides the WorldView parameter of the same name.
            const double v = std::clamp((q.y - t) / std::max(1.0, h), 0.0, 1.0);
            const double side = q.x < cx - 1e-9 ? -1.0 : q.x > cx + 1e-9 ? 1.0 : 0.0;
            // The push is zero at the top and bottom edges and mirrored left and right, so the
            // body widens and narrows about its centre line without moving.
            q.x += side * std::sin(PI * v) * wobble;
            Color col = mixed(top, bottom, v);
            if (q.x < cx) col = lightened(col, 0.05);
            const size_t k = size_t(c * 5 + i);
            pts[k] = q;
            cols[k] = col.with_alpha(0.96 * alpha);
        }
    }
    canvas.draw_polygon(pts, cols);
    std::vector<Vector2>& outline = buffers_.glomby_outline_points;
    // A polyline does not close itself, so the first point is repeated as the 21st. The copy
    // writes into existing elements and does not grow the buffer, which therefore has to hold 21
    // beforehand.
    std::copy(pts.begin(), pts.end(), outline.begin());
    outline[20] = pts[0];
    canvas.draw_polyline(
        outline, darkened(P::SLIME_DARK, high_contrast_enabled ? 0.3 : 0.18).with_alpha(alpha),
        high_contrast_enabled ? 3.5 : 2.0, true);

    const double s = std::clamp(0.09 * shorter, 1.0, 5.5);
    Vector2 spot = rect.position + Vector2{0.27 * w, 0.22 * h};
    // The highlight slides with the progress of the current phase: halfway through a slide to the
    // right it stands 1.5 units right of its resting place.
    if (allow_motion &&
        (motion_.phase() == MotionPhase::TRAVEL || motion_.phase() == MotionPhase::SCREEN_SHIFT ||
         motion_.phase() == MotionPhase::IMPACT))
        spot = spot + real(motion_.direction()) * (3.0 * p);
    canvas.draw_circle(spot, 1.8 * s, P::INK.with_alpha(0.07 * alpha), 14);
    canvas.draw_circle(spot, s, P::INK.with_alpha(0.38 * alpha), 12);
    canvas.draw_line({l + r, t + 1.5}, {rr - 0.65 * r, t + 1.5}, P::INK.with_alpha(0.24 * alpha),
                     1.5);
}

void WorldPainter::paint_simple_eyes(Canvas& canvas, const Rect2& rect, double alpha,
                                     IntVec look_direction, bool happy, double blink,
                                     bool allow_motion, const WorldView& v) {
    const double w = rect.size.x, h = rect.size.y;
    const double eye_y = rect.position.y + std::min(18.0, 0.34 * h);
    // Eye size follows the body up to a cap: a body 40 by 40 offers 7.2 and 4.8, so the cap of 3.8
    // holds.
    double e = std::min(3.8, std::min(0.18 * w, 0.12 * h));
    if (allow_motion) e *= eye_scale(v);
    // Half the distance between the eyes, leaving one unit between an eye and the body's side: a
    // width of 20 with e at 3.6 gives 5.4. It uses the swollen radius, so growing eyes move inward
    // on a narrow body. The floor of zero lets them merge but not change sides.
    const double g = std::min(12.0, std::max(0.0, 0.5 * w - e - 1.0));
    Vector2 look;
    const Vector2 dir = real(look_direction);
    // A zero direction leaves the gaze straight ahead and keeps normalized() from being asked for
    // the direction of a zero vector.
    if (dir.length() > 0.01) look = dir.normalized() * std::min(1.8, 0.55 * e);
    const Color ink = P::BG.with_alpha(alpha);
    const double cx = rect.center().x;
    for (double sx : {-g, g}) {
        const Vector2 c = Vector2{cx + sx, eye_y} + look;
        // Happy eyes take precedence over a blink. With y pointing down, the arc from PI to 2 PI
        // is the upper half of the circle, while the mouth below uses 0 to PI, the lower half.
        if (happy) {
            canvas.draw_arc(c, e, PI, 2.0 * PI, 10, ink, std::max(1.0, 0.55 * e));
        } else if (blink > 0.72) {
            canvas.draw_line(c - Vector2{e, 0}, c + Vector2{e, 0}, ink, 1.4);
        } else {
            canvas.draw_circle(c, e, ink, 12);
            const double gr = std::min(0.8, 0.32 * e);
            canvas.draw_circle(c - Vector2{gr, gr}, gr, P::INK.with_alpha(alpha), 8);
        }
    }
    // A body less than 14 high goes without the mouth, which would sit 1.6 eye radii below the
    // eyes.
    if (happy && h >= 14.0)
        canvas.draw_arc({cx, eye_y + 1.6 * e}, std::min(5.0, 0.12 * w), 0.0, PI, 12, ink, 1.4);
}

// ---- Fx ---------------------------------------------------------------------------------------

void WorldPainter::paint_fx(Canvas& canvas, const WorldView& v) {
    if (!v.play || !v.puzzle) return;
    const HeroLook& look = v.motion->look();
    const double f = (!v.modal_open || v.shape_modal) ? 0.18 : 1.0;
    std::array<PaintedSection, 2> sections;
    const int n = painted_sections(v, sections);
    for (int i = 0; i < n; ++i) paint_section_portal_glow(canvas, sections[size_t(i)], f, v);
    const bool hero = hero_drawn(v);
    if (hero) {
        const Rect2 body = hero_rect(v);
        const double k = look.alpha * f * (v.hint_preview ? 0.3 : 1.0);
        // The two halos overlap: up to 8 units from the body both add light, and from there to 13
        // only this fainter one does, which softens the edge.
        paint_rounded_rect(canvas, buffers_, body.grow(13.0), P::LIME.with_alpha(0.007 * k), 21.0);
        paint_rounded_rect(canvas, buffers_, body.grow(8.0), P::LIME.with_alpha(0.017 * k), 17.0);
    }
    // Drifting motes and dust count as motion and are left out under Less motion, while the glows
    // and the flash ring stay. A negative dust_elapsed_ draws no dust.
    if (!v.reduced_motion) {
        for (int i = 0; i < n; ++i) paint_section_air_motes(canvas, sections[size_t(i)], v);
        if (dust_elapsed_ >= 0.0) paint_lit_dust(canvas, v);
    }
    // The ring gets wider and fainter as flash gets smaller: at 1 it lies 5 units outside the body
    // with alpha 0.68, at 0.5 it lies 8.5 outside with 0.34.
    if (look.flash > 0.0)
        paint_rounded_outline(canvas, buffers_, hero_rect(v).grow(5.0 + 7.0 * (1.0 - look.flash)),
                              P::LIME.with_alpha(0.68 * look.flash), 14.0, 2.0);
}

void WorldPainter::paint_section_portal_glow(Canvas& canvas, const PaintedSection& s, double m,
                                             const WorldView& v) {
    const int level = v.puzzle ? v.puzzle->level_index : 0;
    // Uses the same rate and phase as the pulse in paint_section_portals(), so the glow swells
    // together with the exit's bands.
    const double q = v.reduced_motion ? 0.78 : 0.78 + 0.12 * std::sin(2.6 * v.time + level);
    for (const GateRecord& gate : *s.gates) {
        if (gate.to >= 0) continue;
        const Rect2 corridor = gate_corridor_rect_at(gate.dir, gate.span, s.origin, s.size);
        paint_portal_spill(canvas, corridor, gate.dir, q * m);
        paint_rounded_rect(canvas, buffers_, corridor.grow(13.0), P::GOLD.with_alpha(0.01 * q * m),
                           13.0);
        paint_rounded_rect(canvas, buffers_, corridor.grow(8.0), P::GOLD.with_alpha(0.022 * q * m),
                           10.0);
        const Vector2 inward = -real(gate.dir);
        // Five copies of the corridor step into the room by 7 units each, from 7 to 35. Their
        // growth falls from 4 to 0 and their alpha factor from 0.03 to 0.006, so the light thins
        // out with distance.
        for (int j = 1; j <= 5; ++j)
            paint_rounded_rect(canvas, buffers_, moved(corridor, inward * (7.0 * j)).grow(5 - j),
                               P::GOLD.with_alpha(0.006 * (6 - j) * q * m), 5.0);
    }
}

void WorldPainter::paint_portal_spill(Canvas& canvas, const Rect2& corridor, IntVec direction,
                                      double intensity) {
    const Vector2 inward = -real(direction);
    const Vector2 across = direction.x != 0 ? Vector2{0, 1} : Vector2{1, 0};
    const double s0 = 0.42 * span_extent(corridor, direction);
    const Vector2 start = corridor.center() + inward * 3.0;
    std::vector<Vector2>& quad = buffers_.portal_spill_points;
    // Three trapezoids share the edge at the exit and widen into the room. The longest reaches 76
    // units with a factor of 0.008, the shortest 48 with 0.028. All three overlap near the exit,
    // so the light is strongest there. quad is filled by index and must already hold four points.
    for (int k = 3; k >= 1; --k) {
        const Vector2 end = start + inward * (34.0 + 14.0 * k);
        const double s1 = s0 + 10.0 * k;
        quad[0] = start - across * s0;
        quad[1] = start + across * s0;
        quad[2] = end + across * s1;
        quad[3] = end - across * s1;
        canvas.draw_polygon(quad, P::GOLD.with_alpha(intensity * (0.008 + 0.01 * (3 - k))));
    }
}

void WorldPainter::paint_section_air_motes(Canvas& canvas, const PaintedSection& s,
                                           const WorldView& v) {
    const int section_index = s.index;
    const Rect2 room = room_rect_at(s.size, s.origin);
    // The height is the divisor of the fmod() calls below, so a room without height has to leave
    // here.
    if (room.size.y <= 0.0) return;
    const double t = v.time;
    const int level = v.puzzle ? v.puzzle->level_index : 0;
    for (int i = 0; i < 14; ++i) {
        // A mote's start comes from its index, the level and the section, and its path from the
        // time, so no mote is stored between frames.
        const double bx = hash01(i, level + 17 * section_index, 113);
        const double by = hash01(i, level + 23 * section_index, 127);
        // Motes sink at 2.0 to 3.04 units per second. The distance is wrapped here and its sum
        // with the start is wrapped again for y, so a mote leaving at the bottom returns at the
        // top: in a room 400 high, a start of 300 and a distance of 150 give 50.
        const double d = std::fmod(t * (2.0 + 0.08 * i) + 37.0 * i, room.size.y);
        const double x =
            room.position.x + bx * room.size.x + 10.0 * std::sin(t * (0.17 + 0.006 * i) + i);
        const double y = room.position.y + std::fmod(by * room.size.y + d, room.size.y);
        canvas.draw_circle({x, y}, 0.8 + 0.45 * (i % 3), P::INK.with_alpha(0.035 + 0.018 * (i % 2)),
                           8);
    }
}

void WorldPainter::paint_lit_dust(Canvas& canvas, const WorldView& v) {
    const ImpactShape& impact = v.motion->impact();
    const double p = std::clamp(dust_elapsed_ / DUST_SECONDS, 0.0, 1.0);
    const double k = units_to_design();
    const Vector2 dir = real(dust_direction_);
    const bool sideways = dust_direction_.x != 0;
    // From the anchor, half the body's size before the impact leads to the face that struck the
    // wall. The new size would miss that face when the impact has reshaped the body.
    const double half_along = 0.5 * (sideways ? impact.from_size.x : impact.from_size.y);
    const Vector2 struck_u = dust_anchor_ + dir * half_along;
    const Vector2 struck = frontend::grid_point(struck_u, board_.position, k);
    // Half the wider of the old and new shapes across the direction of travel, in design units, so
    // the dust still reaches past both sides of a body that the impact has broadened.
    const double c = 0.5 * k *
                     std::max(sideways ? impact.from_size.y : impact.from_size.x,
                              sideways ? impact.to_size.y : impact.to_size.x);
    const Vector2 transverse{-dir.y, dir.x};
    for (int i = 0; i < 6; ++i) {
        // Runs from -1 to 1 in steps of 0.4, which sets three puffs on either side of the centre
        // and none on it.
        const double sigma = (i - 2.5) / 2.5;
        // With time the puffs spread sideways, move back from the struck wall and drift toward the
        // light. The term in i % 3 gives them three different speeds away from the wall, which
        // breaks up the row.
        const Vector2 at = struck + transverse * (sigma * (1.2 * c + 8.0 * p)) -
                           dir * (3.0 + p * (6.0 + 2.0 * (i % 3))) + LIGHT_TO_SOURCE * (3.0 * p);
        // The radius shrinks but stops at 0.7; it is the factor 1 - p in both alphas that brings
        // the dust to nothing at the end.
        const double rho = std::max(0.7, (3.6 - 0.28 * i) * (1.0 - p));
        canvas.draw_circle(at, 1.8 * rho, lightened(dust_color_, 0.42).with_alpha(0.13 * (1 - p)),
                           10);
        canvas.draw_circle(at, rho, lightened(dust_color_, 0.5).with_alpha(0.72 * (1 - p)), 8);
    }
}

}  // namespace vellomar::classic
