// The classic world's backdrop and board: dungeon masonry and torches, drifting pillars, the
// floor, the shadows cast on it, the stone frame, the wall cells and the foreground vignette.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "frontends/classic/attract_demo.h"
#include "frontends/classic/layout.h"
#include "frontends/classic/screen_controls.h"
#include "frontends/classic/world_painter.h"
#include "frontends/common/grid_geometry.h"

namespace vellomar::classic {

namespace {

using P = WorldPalette;
constexpr double PI = std::numbers::pi;

// Widens before multiplying, so a size in whole cells can be scaled by a fractional cell size.
Vector2 real(IntVec v) {
    return {double(v.x), double(v.y)};
}

// Takes the given amount off every side, so width and height each shrink by twice that. Nothing
// stops them going negative on a small rectangle.
Rect2 inset(const Rect2& r, double by) {
    return r.grow(-by);
}

}  // namespace

// ---- Geometry ---------------------------------------------------------------------------------

double WorldPainter::units_to_design() const {
    return frontend::points_per_unit(cell_);
}

// Takes a rectangle in puzzle units. The origin is in design points and is added to the board's
// position, so a section that is sliding in uses the same call with a different origin.
Rect2 WorldPainter::unit_rect(const IntRect& units, Vector2 origin) const {
    return frontend::grid_rect(units, board_.position + origin, units_to_design());
}

// Unlike unit_rect, the size here is counted in whole cells. Floor, shadows and frame all take
// their room from this, which keeps their edges on the same lines.
Rect2 WorldPainter::room_rect_at(IntVec section_size, Vector2 origin) const {
    return {board_.position + origin, real(section_size) * cell_};
}

// The stored mask has to belong to the puzzle being painted: painted_sections hands it out beside
// that puzzle's size and walls, and paint_wall_cell_at looks up neighbours in it using that size.
// Rebuild it when either changes.
void WorldPainter::rebuild_wall_mask(const VellomarPuzzle* puzzle) {
    if (!puzzle) {
        wall_mask_.clear();
        return;
    }
    wall_mask_ = build_wall_mask_of(puzzle->width, puzzle->height, puzzle->walls);
}

// Fills out from the front and returns how many entries count; the rest keep their defaults. Gates
// and masks are handed over as pointers into the puzzle, the motion or this painter, so use the
// entries before any of those change. With a puzzle set, v.motion must be set too, because it is
// dereferenced straight away.
int WorldPainter::painted_sections(const WorldView& v, std::array<PaintedSection, 2>& out) const {
    if (!v.puzzle) return 0;
    const VellomarPuzzle* puzzle = v.puzzle;
    const HeroMotion& motion_ = *v.motion;
    // During a change of section both are listed, the one being left first at offset zero and the
    // one being entered at the pair's origin. Callers paint in this order, so where the two frames
    // overlap the entered section ends up on top. Each carries its own mask, since wall_mask_
    // describes only the viewed section.
    if (motion_.pair().active) {
        out[0] = {motion_.pair().from_size,   motion_.pair().from_walls,
                  motion_.pair().from_spikes, &motion_.pair().from_gates,
                  &motion_.pair().from_mask,  Vector2{},
                  motion_.pair().from,        true};
        out[1] = {motion_.pair().to_size,   motion_.pair().to_walls,
                  motion_.pair().to_spikes, &motion_.pair().to_gates,
                  &motion_.pair().to_mask,  motion_.pair().origin,
                  motion_.pair().to,        false};
        return 2;
    }
    out[0] = {IntVec{puzzle->width, puzzle->height},
              puzzle->walls,
              puzzle->spikes,
              &puzzle->section_gates(puzzle->view_section),
              &wall_mask_,
              Vector2{},
              puzzle->view_section,
              false};
    return 1;
}

// ---- Scenery ----------------------------------------------------------------------------------

void WorldPainter::paint_dungeon_surroundings(Canvas& canvas, const WorldView& v) {
    // Works on an area larger than the background on every side, so the stonework still reaches
    // past the edges when the picture is shifted by up to that margin.
    const Rect2 s = v.background.grow(SCREEN_ROOT_TRAVEL + 8.0);
    canvas.draw_rect(s, Color::hex(0x263444));
    const Color base = Color::hex(0x354959);
    // The first course starts above the area and the loop runs until one begins below it. Each
    // course is at least 80 high, so the loop ends.
    double top = s.position.y - 45.0;
    for (int c = 0; top < s.end().y; ++c) {
        const double h = 80.0 + 52.0 * hash01(c, 7, 211);
        // Each course begins 90 to 230 points left of the area, by its own noise value, so the
        // upright joints of neighbouring courses seldom line up.
        double left = s.position.x - 90.0 - 140.0 * hash01(c, 11, 223);
        for (int b = 0; left < s.end().x; ++b) {
            const double w = 120.0 + 142.0 * hash01(b, c, 239);
            // Taking 3 off each side leaves a gap of 6 between stones, where the dark fill painted
            // first shows as mortar.
            const Rect2 stone = inset(Rect2{left, top, w, h}, 3.0);
            // Depth down the wall, 0 at the top and 1 at the bottom. The clamp covers stones whose
            // centre lies outside the area, and the floor of 1 on the height prevents division by
            // zero.
            const double f =
                std::clamp((stone.center().y - s.position.y) / std::max(1.0, s.size.y), 0.0, 1.0);
            const Color tone = darkened(lightened(base, 0.07 * hash01(b, c, 251)), 0.12 * f);
            paint_masonry_block(canvas, buffers_, stone, tone, b + 19 * c);
            left += w;
        }
        top += h;
    }
    // Each torch gets a hanging chain beside it: rings 9 points apart, starting just above the
    // area and stopping 94 points above the left torch or 154 above the right one. The sine bends
    // the chain by up to 3 points either way.
    for (int side = 0; side < 2; ++side) {
        const Vector2 torch = dungeon_torch_position(side, v);
        const double x = torch.x + (side == 0 ? 46.0 : -54.0);
        const double bottom = torch.y - (side == 0 ? 94.0 : 154.0);
        for (int k = 0;; ++k) {
            const double y = s.position.y - 10.0 + 9.0 * k;
            if (y > bottom) break;
            const Vector2 c{x + 3.0 * std::sin(0.17 * k), y};
            canvas.draw_circle_outline(c + Vector2{3, 4}, 5.0, black(0.28), 3.0, 12);
            canvas.draw_circle_outline(c, 5.0, Color::hex(0x1b252f), 3.0, 12);
            canvas.draw_arc(c, 4.5, PI, 297.0 * PI / 180.0, 6, Color::hex(0x4d5b66), 1.2);
        }
        paint_dungeon_torch(canvas, torch);
    }
}

// The left torch follows the board frame, 72 percent of the way down it, while the right one hangs
// 90 points above the bottom of the play bounds. The bracket and the flame are painted by
// different methods and both ask here, which keeps them together.
Vector2 WorldPainter::dungeon_torch_position(int side, const WorldView& v) const {
    const Rect2 bg = v.background;
    if (side == 0) {
        const Rect2 f = board_.grow(BOARD_FRAME_DEPTH);
        return {bg.position.x + 36.0, f.position.y + 0.72 * f.size.y};
    }
    return {bg.end().x - 36.0, v.play_bounds.end().y - 90.0};
}

// Paints the bracket alone; the fire comes from paint_torch_light.
void WorldPainter::paint_dungeon_torch(Canvas& canvas, Vector2 center) {
    const Rect2 plate{center.x - 18.0, center.y - 12.0, 36.0, 66.0};
    Rect2 shadow = plate;
    shadow.position = shadow.position + SHADOW_DIRECTION * 9.0;
    canvas.draw_rect(shadow, black(0.32));
    canvas.draw_rect(plate, Color::hex(0x1c242c));
    canvas.draw_rect({plate.position, {plate.size.x, 5.0}}, Color::hex(0x34414d));
    for (double dy : {6.0, 51.0})
        canvas.draw_circle({center.x, plate.position.y + dy}, 2.6, Color::hex(0x5a6873), 10);
    canvas.draw_line(center + Vector2{-9, 26}, center + Vector2{3, 2}, Color::hex(0x2e3944), 6.0);
    // The same offset is written out in paint_torch_light as the root of the flame. Move both
    // together, or the fire leaves its bowl.
    const Vector2 foot = center + Vector2{-7, -18};
    const Color brass = darkened(P::GOLD, 0.42);
    canvas.draw_arc(foot + Vector2{0, 2}, 11.0, 0.0, PI, 10, brass, 4.0);
    canvas.draw_arc(foot + Vector2{0, 5}, 7.0, 0.0, PI, 8, darkened(brass, 0.3), 3.0);
}

// ---- Background -------------------------------------------------------------------------------

void WorldPainter::paint_background(Canvas& canvas, const WorldView& v) {
    const Rect2 bg = v.background;
    // Twelve bands rise in opacity from 0.015 at the top to 0.04 at the bottom. Each is one point
    // taller than its step, so rounding cannot open a gap between two of them.
    const double band = bg.size.y / 12.0;
    for (int i = 0; i < 12; ++i)
        canvas.draw_rect({bg.position.x, bg.position.y + band * i, bg.size.x, band + 1.0},
                         P::SURFACE.with_alpha(0.015 + 0.025 * i / 11.0));
    const double bottom = bg.end().y;
    for (int row = 0; row < PillarRow::ROWS; ++row) {
        const PillarRow::Drift drift = PillarRow::drift(row, v.time, v.reduced_motion);
        const Color tone = P::SURFACE_RAISED.with_alpha(row == 0 ? 0.035 : 0.022);
        // Slots are drawn from the left until a pillar's centre lies a full spacing beyond the
        // right edge. That margin keeps a wide pillar from vanishing while part of it is still in
        // view.
        const double limit = bg.end().x + PillarRow::spacing(row);
        for (int slot = 0;; ++slot) {
            const PillarRow::Pillar p = PillarRow::pillar(row, slot, drift, bg.position.x);
            if (p.x + 0.5 * p.width >= limit) break;
            canvas.draw_rect({p.x, bottom - p.height, p.width, p.height}, tone);
        }
    }
    // The light goes over the pillars, and the home screen's demo field goes over the light.
    paint_torch_light(canvas, dungeon_torch_position(0, v), 0, v);
    paint_torch_light(canvas, dungeon_torch_position(1, v), 1, v);
    if (v.home) paint_attract_field(canvas, v);
}

void WorldPainter::paint_torch_light(Canvas& canvas, Vector2 center, int side, const WorldView& v) {
    const bool reduced_motion = v.reduced_motion;
    const double t = v.time;
    // Flicker factor for glow size, glow strength and flame height. The two waves add up to at
    // most 0.08, so it stays between 0.92 and 1.08; the side shifts their phase so the torches do
    // not pulse together. Reduced motion holds it at exactly 1.
    const double b = reduced_motion ? 1.0
                                    : 1.0 + 0.055 * std::sin(1.7 * t + 2.1 * side) +
                                          0.025 * std::sin(3.1 * t + side);
    const Vector2 f = center + Vector2{-7, -18};
    // Seven discs from large to small: radius 140 at alpha 0.009 down to radius 20 at alpha 0.033,
    // before flicker. They overlap fully in the middle, so the light builds up there and fades
    // outward in steps.
    for (int p = 7; p >= 1; --p)
        canvas.draw_circle(f + Vector2{-14, -22}, 20.0 * p * b,
                           P::GOLD.with_alpha((0.009 + 0.004 * (7 - p)) * b), 32);
    // Added to the tip and to the right shoulder below it, while the root points stay put, so the
    // flame leans without leaving the bowl.
    const double sway = reduced_motion ? 0.0 : 3.0 * std::sin(2.6 * t + 1.7 * side);
    // Both flames are written into the same six-point buffer, so each one is drawn before the next
    // is shaped. The height is measured up from the root; the last point hangs 11 below it.
    auto flame = [&](double h, double w, Color color) {
        std::vector<Vector2>& pts = buffers_.torch_flame_points;
        pts[0] = f + Vector2{-w, 4};
        pts[1] = f + Vector2{-0.6 * w, -0.5 * h};
        pts[2] = f + Vector2{sway, -h};
        pts[3] = f + Vector2{0.32 * w + sway, -0.4 * h};
        pts[4] = f + Vector2{w, 2};
        pts[5] = f + Vector2{0, 11};
        canvas.draw_polygon(pts, color);
    };
    flame(28.0 * b, 9.0, P::GOLD.with_alpha(0.68));
    flame(19.0 * b, 5.0, P::INK.with_alpha(0.92));
    canvas.draw_circle(f + Vector2{0, 4}, 12.0, P::GOLD.with_alpha(0.12), 20);
    // The sparks get their place entirely from the clock, so reduced motion leaves them out.
    if (reduced_motion) return;
    for (int m = 0; m < 4; ++m) {
        // A spark's progress through its climb, from 0 up to 1 and round again, staggered by spark
        // and side. At t = 10 the first left spark has 1.3, so q is 0.3: it sits 31.5 points above
        // the root. Its alpha follows sin(PI q), which is zero at both ends, so the jump back down
        // is not seen.
        const double q = std::fmod(0.13 * t + 0.27 * m + 0.11 * side, 1.0);
        const Vector2 at = f + Vector2{std::sin(4.0 * q + m) * (18.0 + 8.0 * m), -105.0 * q};
        canvas.draw_circle(at, m % 2 ? 1.6 : 1.1, P::GOLD.with_alpha(0.22 * std::sin(PI * q)), 8);
    }
}

// ---- Floor ------------------------------------------------------------------------------------

void WorldPainter::paint_floor(Canvas& canvas, const WorldView& v) {
    if (!v.play) return;
    std::array<PaintedSection, 2> sections;
    const int n = painted_sections(v, sections);
    for (int i = 0; i < n; ++i) paint_section_floor(canvas, sections[size_t(i)], v);
}

void WorldPainter::paint_section_floor(Canvas& canvas, const PaintedSection& s,
                                       const WorldView& v) {
    const IntVec section_size = s.size;
    const Color base = v.high_contrast ? P::HC_FLOOR : P::FLOOR_LIT;
    const Color alt = v.high_contrast ? P::HC_FLOOR_ALT : P::FLOOR_LIT_ALT;
    const Rect2 room = room_rect_at(section_size, s.origin);
    canvas.draw_rect(room, base);
    const int w = std::max(1, section_size.x), h = std::max(1, section_size.y);
    const double cell = cell_;
    // Depends on level and section but not on time, so the floor keeps its pattern from frame to
    // frame. Level index 2 with section 1 gives 14 + 17 + 3 = 34.
    const int seed = 7 * (v.puzzle ? v.puzzle->level_index : 0) + 17 * s.index + 3;
    for (int y = 0; y < section_size.y; ++y) {
        for (int x = 0; x < section_size.x; ++x) {
            // Integer division gives each patch of 3 by 3 cells one tone: columns 3, 4 and 5 all
            // hash as 1. The result mixes between 16 and 50 percent of the second floor colour.
            const double tone = 0.16 + 0.34 * hash01(x / 3, y / 3, seed);
            // The cell's centre on a scale from -1 to 1 across the room. The glow is 1 in the
            // middle and about 0.4 halfway along an edge, and would go negative near the corners,
            // where the squared length approaches 2, hence the lower bound of zero.
            const Vector2 c = Vector2{(x + 0.5) / w - 0.5, (y + 0.5) / h - 0.5} * 2.0;
            const double light = std::max(0.0, 1.0 - 0.6 * c.length_squared());
            canvas.draw_rect({room.position + Vector2{x * cell, y * cell}, {cell, cell}},
                             lightened(mixed(base, alt, tone), 0.035 * light));
        }
    }
    const Color line = P::INK.with_alpha(0.022);
    // Starts at 1 and stops short of the size, so lines fall between cells and not on the room's
    // border.
    for (int x = 1; x < section_size.x; ++x) {
        const double px = room.position.x + x * cell;
        canvas.draw_line({px, room.position.y}, {px, room.end().y}, line, 1.0);
    }
    for (int y = 1; y < section_size.y; ++y) {
        const double py = room.position.y + y * cell;
        canvas.draw_line({room.position.x, py}, {room.end().x, py}, line, 1.0);
    }
    // Four strokes 3 wide, stepped by 3, form a darkening rim. The extra 1.5 sets each stroke by
    // its centre line, so they lie side by side from 2 to 14 points inside the room.
    const double alphas[4] = {0.11, 0.092, 0.074, 0.056};
    for (int k = 0; k < 4; ++k)
        canvas.draw_rect(inset(room, 2.0 + 3.0 * k + 1.5), black(alphas[k]), false, 3.0);
}

// ---- Shadows ----------------------------------------------------------------------------------

void WorldPainter::paint_shadows(Canvas& canvas, const WorldView& v) {
    if (!v.play) return;
    std::array<PaintedSection, 2> sections;
    const int n = painted_sections(v, sections);
    for (int i = 0; i < n; ++i) paint_section_shadows(canvas, sections[size_t(i)]);
}

void WorldPainter::paint_section_shadows(Canvas& canvas, const PaintedSection& s) {
    const Vector2 origin = s.origin;
    const Rect2 room = room_rect_at(s.size, origin);
    // Shade from the frame along the top and left, the sides the light comes from. The strips all
    // start at the edge and widen from 5 to 21 points, so the overlap is darkest at the edge and
    // thins out into the room.
    for (int k = 0; k < 5; ++k) {
        const double d = 5.0 + 4.0 * k;
        const Color shade = black(0.07 - 0.011 * k);
        canvas.draw_rect({room.position, {room.size.x, d}}, shade);
        canvas.draw_rect({room.position, {d, room.size.y}}, shade);
    }
    // Comes to 5.4 right and 7.2 down.
    const Vector2 cast = SHADOW_DIRECTION * WALL_SHADOW_LENGTH;
    for (const IntRect& wall : s.walls) {
        Rect2 r = unit_rect(wall, origin);
        r.position = r.position + cast;
        // A soft edge built from five copies growing by 0, 3, 6, 9 and 12 points, with alpha
        // falling from 0.14 by a factor of 0.58 each time. The corner radius grows along with the
        // copy so the outline keeps its shape.
        for (int k = 0; k < 5; ++k) {
            const double g = k * WALL_SHADOW_SOFTNESS / 2.0;
            paint_rounded_rect(canvas, buffers_, r.grow(g), black(0.14 * std::pow(0.58, k)),
                               2.0 + g);
        }
    }
    // Spikes get one hard shadow, smaller than their cell and moved just 3 right and 4 down, so
    // they look lower than walls.
    for (const SpikeRecord& spike : s.spikes) {
        Rect2 r = inset(unit_rect(spike.rect, origin), 3.0);
        r.position = r.position + SHADOW_DIRECTION * 5.0;
        paint_rounded_rect(canvas, buffers_, r, black(0.32), 4.0);
    }
}

// ---- Contact shadows --------------------------------------------------------------------------

void WorldPainter::paint_contact_shadows(Canvas& canvas, const WorldView& v) {
    if (!v.play || !v.puzzle) return;
    // While a hint is previewed the hero is painted away from its real place, so that place gets
    // its own full-strength shadow and the previewed hero a fainter one. A rectangle without width
    // means there is no real place to mark.
    if (v.hint_preview) {
        const Rect2 real_place = real_hero_rect(v);
        if (real_place.size.x > 0.0) paint_static_hero_shadow(canvas, real_place);
    }
    if (hero_drawn(v)) paint_hero_contact_shadow(canvas, v);
}

void WorldPainter::paint_hero_contact_shadow(Canvas& canvas, const WorldView& v) {
    const HeroMotion& motion_ = *v.motion;
    const Rect2 body = hero_rect(v);
    const bool travelling =
        motion_.phase() == MotionPhase::TRAVEL || motion_.phase() == MotionPhase::SCREEN_SHIFT;
    const bool landing = motion_.phase() == MotionPhase::IMPACT;
    const bool sideways = motion_.direction().x != 0;
    // The shadow stretches along the direction of travel: wider when moving sideways, taller when
    // moving vertically. For a 60 by 60 body it is 50.4 by 10.8 at rest and 62.4 by 10.8 in a
    // sideways slide. The minimums keep it visible under a small body.
    double w = std::max(20.0, body.size.x * (travelling && sideways ? 1.04 : 0.84));
    double h = std::max(
        6.0, body.size.y * (travelling && !sideways && motion_.direction().y != 0 ? 0.28 : 0.18));
    // Applied after the minimums, so a landing shadow can drop below them. It is smaller but also
    // darker, which reads as the body pressing on the floor.
    if (landing) {
        w *= 0.9;
        h *= 0.72;
    }
    const Vector2 centre = body.center() + SHADOW_DIRECTION * (travelling ? 6.5 : 4.5);
    const double base = landing ? 0.5 : travelling ? 0.34 : 0.4;
    const double strength = motion_.look().alpha * (v.hint_preview ? 0.35 : 1.0);
    const Rect2 shadow{centre - Vector2{w, h} * 0.5, {w, h}};
    // The radius passed is the full height, more than paint_rounded_rect permits; it cuts it to
    // 0.48 of the shorter side, which gives nearly round ends.
    for (int k = 0; k < 3; ++k)
        paint_rounded_rect(canvas, buffers_, shadow.grow(2.2 * k),
                           black((base - 0.09 * k) * strength), h);
}

// Repeats the resting figures of paint_hero_contact_shadow: the same proportions and offset, and
// alphas equal to 0.4 less 0.09 per pass. Change them together, or the two shadows stop matching.
void WorldPainter::paint_static_hero_shadow(Canvas& canvas, const Rect2& body) {
    const double w = 0.84 * body.size.x;
    const double h = std::max(6.0, 0.18 * body.size.y);
    const Vector2 centre = body.center() + SHADOW_DIRECTION * 4.5;
    const Rect2 shadow{centre - Vector2{w, h} * 0.5, {w, h}};
    const double alphas[3] = {0.4, 0.31, 0.22};
    for (int k = 0; k < 3; ++k)
        paint_rounded_rect(canvas, buffers_, shadow.grow(2.2 * k), black(alphas[k]), h);
}

// ---- Board ------------------------------------------------------------------------------------

void WorldPainter::paint_board(Canvas& canvas, const WorldView& v) {
    if (!v.play) return;
    std::array<PaintedSection, 2> sections;
    const int n = painted_sections(v, sections);
    for (int i = 0; i < n; ++i) {
        const PaintedSection& s = sections[size_t(i)];
        // Frame first, then the walls, which reach 0.6 points past their cells and so may lap over
        // the frame's inner edge.
        paint_board_frame_at(canvas, room_rect_at(s.size, s.origin));
        for (const IntRect& wall : s.walls) paint_wall_cell_at(canvas, wall, s, v);
    }
}

void WorldPainter::paint_board_frame_at(Canvas& canvas, const Rect2& room) {
    const double d = BOARD_FRAME_DEPTH;
    const Rect2 o = room.grow(d);
    // The inner faces on the bottom and right look toward the light and get the paler fills; top
    // and left are darker. These fills also show through the joints between the blocks laid over
    // them.
    canvas.draw_rect({o.position, {o.size.x, d}}, Color::hex(0x202e3a));
    canvas.draw_rect({o.position, {d, o.size.y}}, Color::hex(0x273642));
    canvas.draw_rect({{o.position.x, room.end().y}, {o.size.x, d}}, Color::hex(0x455866));
    canvas.draw_rect({{room.end().x, o.position.y}, {d, o.size.y}}, Color::hex(0x3b4c59));

    double x = o.position.x;
    for (int i = 0; x < o.end().x; ++i) {
        // Blocks are 98 to 188 long and the last is cut to what remains. Top and bottom share each
        // length, so their joints line up, but different seeds give them different wear.
        const double len = std::min(o.end().x - x, 98.0 + 90.0 * hash01(i, 7, 317));
        const Rect2 top = inset(Rect2{x, o.position.y, len, d}, 2.0);
        paint_masonry_block(canvas, buffers_, top, Color::hex(0x435765), i + 97);
        canvas.draw_rect({top.position + Vector2{0, 10}, {top.size.x, top.size.y - 10}},
                         black(0.24));
        const Rect2 bottom = inset(Rect2{x, room.end().y, len, d}, 2.0);
        paint_masonry_block(canvas, buffers_, bottom, Color::hex(0x536675), i + 127);
        canvas.draw_line(bottom.position + Vector2{4, 1.5},
                         {bottom.end().x - 4, bottom.position.y + 1.5}, Color::hex(0x809198), 3.0);
        x += len;
    }
    for (int side = 0; side < 2; ++side) {
        const double left = side == 0 ? o.position.x : room.end().x;
        // The side columns cover just the room's own height, because the top and bottom rows
        // already fill the corners.
        double y = room.position.y;
        for (int i = 0; y < room.end().y; ++i) {
            const double len = std::min(room.end().y - y, 72.0 + 70.0 * hash01(i, side, 331));
            // The last block may be a sliver: with 3 points left, taking off the joints would give
            // -1, so the height is held at 2.
            Rect2 face{left + 2.0, y + 2.0, d - 4.0, std::max(2.0, len - 4.0)};
            paint_masonry_block(canvas, buffers_, face, Color::hex(side == 0 ? 0x435765 : 0x4b5f6e),
                                i + 17 * side + 151);
            // The shade lies on the 16 points nearest the room on either side, twice as strong on
            // the left, which faces away from the light.
            const double shade_x = side == 0 ? face.end().x - 16.0 : face.position.x;
            canvas.draw_rect({shade_x, face.position.y, 16.0, face.size.y},
                             black(side == 0 ? 0.18 : 0.09));
            y += len;
        }
    }
    // Drawn last so these lines cover the ends of the blocks. Dark above and left, pale below and
    // right, they make the floor look sunken.
    canvas.draw_line(room.position, {room.end().x, room.position.y}, Color::hex(0x09141e), 5.0);
    canvas.draw_line(room.position, {room.position.x, room.end().y}, Color::hex(0x111f2b), 5.0);
    canvas.draw_line({room.position.x, room.end().y}, room.end(), Color::hex(0x83959d), 3.0);
    canvas.draw_line({room.end().x, room.position.y}, room.end(), Color::hex(0x627888), 3.0);
}

void WorldPainter::paint_wall_cell_at(Canvas& canvas, const IntRect& wall, const PaintedSection& s,
                                      const WorldView& v) {
    const std::vector<uint8_t>& mask = *s.mask;
    const IntVec section_size = s.size;
    // Wall rectangles are in puzzle units, while the mask and the noise are indexed by cell.
    const int cx = wall.position.x / UNITS_PER_CELL, cy = wall.position.y / UNITS_PER_CELL;
    // The slight growth makes neighbouring cells overlap, which hides the seam between them.
    const Rect2 r = unit_rect(wall, s.origin).grow(0.6);
    const Color base = v.high_contrast ? P::HC_WALL : mixed(P::WALL, P::INK, 0.16);
    const Color edge = v.high_contrast ? P::HC_WALL_EDGE : P::WALL_EDGE;
    const int level = v.puzzle ? v.puzzle->level_index : 0;
    // Ranges from -0.06 to 0.06. Below, one of the two amounts is always zero: a noise value of
    // 0.25 gives -0.03, so the cell is darkened by 3 percent and not lightened.
    const double tone = (hash01(cx, cy, level + 13 * s.index + 71) - 0.5) * 0.12;
    canvas.draw_rect(r, darkened(lightened(base, std::max(0.0, tone)), std::max(0.0, -tone)));
    const double l = r.position.x, t = r.position.y, rr = r.end().x, b = r.end().y;
    // Each edge is painted only where the mask has no wall on that side, so touching cells merge
    // into one mass. Top and left edges are light, right and bottom dark, to suit the light.
    if (!mask_has_wall(mask, section_size, cx, cy - 1)) {
        canvas.draw_rect({l, t, r.size.x, 5.0}, lightened(edge, 0.08));
        canvas.draw_line({l + 2, t + 1}, {rr - 2, t + 1}, P::INK.with_alpha(0.26), 1.5);
    }
    if (!mask_has_wall(mask, section_size, cx - 1, cy))
        canvas.draw_rect({l, t, 3.5, r.size.y}, darkened(edge, 0.05));
    if (!mask_has_wall(mask, section_size, cx + 1, cy))
        canvas.draw_rect({rr - 5.0, t, 5.0, r.size.y}, darkened(base, 0.36));
    if (!mask_has_wall(mask, section_size, cx, cy + 1)) {
        canvas.draw_rect({l, b - 6.0, r.size.x, 6.0}, darkened(base, 0.27));
        canvas.draw_line({l + 2, b - 1}, {rr - 2, b - 1}, black(0.42), 2.0);
    }
    // A faint scratch whose place is fixed by the cell. The second hash swaps its arguments and
    // changes the seed so that x and y vary separately; the lower bound of 1 keeps the range
    // positive in very small cells.
    const double x0 = l + 8.0 + hash01(cx, cy, 89) * std::max(1.0, r.size.x - 16.0);
    const double y0 = t + 9.0 + hash01(cy, cx, 97) * std::max(1.0, r.size.y - 18.0);
    canvas.draw_line({x0 - 3, y0}, {x0 + 4, y0 - 1}, P::INK.with_alpha(0.055), 1.0);
}

// ---- Foreground vignette ----------------------------------------------------------------------

void WorldPainter::paint_foreground_vignette(Canvas& canvas, const Rect2& bg) {
    // Eight outlines 12 wide, stepped by 11, overlap by one point so no gap shows. The 6 puts the
    // first one's outer side on the background's border; alpha falls from 0.045 there to about
    // 0.006 at the innermost.
    for (int k = 0; k < 8; ++k)
        canvas.draw_rect(inset(bg, 11.0 * k + 6.0), black(0.045 * (1.0 - k / 8.0)), false, 12.0);
}

}  // namespace vellomar::classic
