// The classic world's drawing kit: noise, rounded rectangles, chiselled plates, masonry and the
// pillar rows.
#include "frontends/classic/world_palette.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vellomar::classic {

namespace {
constexpr double PI = std::numbers::pi;
using P = WorldPalette;
}  // namespace

// Turns three integers into a repeatable fraction by scaling a sine and keeping what lies past the
// floor. The same inputs give the same value on every paint, so details placed with it don't
// flicker. Swapping x and y usually changes the result because their multipliers differ.
double hash01(int64_t x, int64_t y, int64_t seed) {
    // Unsigned arithmetic wraps instead of overflowing; our coordinates never come near it.
    const uint64_t n =
        uint64_t(127) * uint64_t(x) + uint64_t(311) * uint64_t(y) + uint64_t(74) * uint64_t(seed);
    // The cast back to signed keeps negative inputs small: x = -1 with y and seed 0 wraps to a
    // huge unsigned value, but reaches the sine as -127. Pillar indices do go negative.
    const double v = std::sin(double(int64_t(n))) * 43758.5453;
    return v - std::floor(v);
}

// Writes 32 points clockwise on screen, eight per corner, starting at the left end of the top-left
// arc. The straight sides are just the gaps between arcs. The buffer grows but never shrinks, and
// callers draw all of it, so it must not arrive holding more than 32 points.
void set_rounded_rect_points(std::vector<Vector2>& out, const Rect2& rect, double r) {
    if (out.size() < 32) out.resize(32);
    const double l = rect.position.x, t = rect.position.y;
    const double rr = rect.end().x, b = rect.end().y;
    const Vector2 centres[4] = {{l + r, t + r}, {rr - r, t + r}, {rr - r, b - r}, {l + r, b - r}};
    const double starts[4] = {PI, 1.5 * PI, 0.0, 0.5 * PI};
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i < 8; ++i) {
            // Dividing by 7 makes the eight points include both ends of the quarter turn, so each
            // arc meets the straight sides exactly.
            const double a = starts[c] + 0.5 * PI * i / 7.0;
            out[size_t(c * 8 + i)] = centres[c] + Vector2{std::cos(a), std::sin(a)} * r;
        }
    }
}

void paint_rounded_rect(Canvas& canvas, WorldBuffers& buffers, const Rect2& rect, Color color,
                        double radius) {
    // Capping at 0.48 rather than half keeps a short straight run on each side, so neighbouring
    // arcs never share a point in the filled polygon. A 100 by 20 rectangle asked for radius 14
    // gets 9.6.
    const double r = std::min(radius, 0.48 * std::min(rect.size.x, rect.size.y));
    if (r <= 0.5) {
        canvas.draw_rect(rect, color);
        return;
    }
    set_rounded_rect_points(buffers.rounded_rect_points, rect, r);
    canvas.draw_polygon(buffers.rounded_rect_points, color);
}

void paint_rounded_outline(Canvas& canvas, WorldBuffers& buffers, const Rect2& rect, Color color,
                           double radius, double width) {
    const double r = std::min(radius, 0.5 * std::min(rect.size.x, rect.size.y));
    if (r <= 0.5) {
        canvas.draw_rect(rect, color, false, width);
        return;
    }
    set_rounded_rect_points(buffers.rounded_rect_points, rect, r);
    canvas.draw_closed_polyline(buffers.rounded_rect_points, color, width, true);
}

// Fills an octagon whose corner cuts are deliberately unequal. The cut is 15% of the shorter side
// up to 9, so a 40 by 100 plate gets 6. The point and colour buffers must already hold eight
// entries, as nothing here resizes them.
void paint_chiseled_rect(Canvas& canvas, WorldBuffers& buffers, const Rect2& rect, Color color,
                         Color lower) {
    const double c = std::min(9.0, 0.15 * std::min(rect.size.x, rect.size.y));
    const double l = rect.position.x, t = rect.position.y;
    const double r = rect.end().x, b = rect.end().y;
    std::vector<Vector2>& p = buffers.chiseled_points;
    p[0] = {l + c, t};
    p[1] = {r - 1.3 * c, t};
    p[2] = {r, t + c};
    p[3] = {r, b - 1.2 * c};
    p[4] = {r - c, b};
    p[5] = {l + 0.6 * c, b};
    p[6] = {l, b - c};
    p[7] = {l, t + 1.2 * c};
    // A fully transparent lower colour means a flat fill; otherwise each vertex is tinted by its
    // height.
    if (lower.a <= 0.0) {
        canvas.draw_polygon(p, color);
        return;
    }
    const double h = std::max(1e-9, rect.size.y);
    for (size_t i = 0; i < 8; ++i)
        buffers.chiseled_colors[i] = mixed(color, lower, std::clamp((p[i].y - t) / h, 0.0, 1.0));
    canvas.draw_polygon(p, buffers.chiseled_colors);
}

// Paints back to front: the shadow, the side face dropped by d, the front face, then the edge
// lines. Reordering would bury the face.
void paint_stone_plate(Canvas& canvas, WorldBuffers& buffers, const Rect2& rect, Color fill,
                       Color edge, double d) {
    // The fill's alpha scales every colour below, so the whole plate fades together.
    const double o = fill.a;
    auto at = [o](Color c, double alpha = 1.0) { return c.with_alpha(alpha * o); };
    Rect2 shadow = rect;
    shadow.position = shadow.position + Vector2{0.6 * d, d + 3.0};
    paint_chiseled_rect(canvas, buffers, shadow.grow(2.0), Color{0.015, 0.02, 0.025, 0.48 * o});
    Rect2 side = rect;
    side.position.y += d;
    paint_chiseled_rect(canvas, buffers, side, at(darkened(fill, 0.6)));
    paint_chiseled_rect(canvas, buffers, rect, at(lightened(fill, 0.13)), at(darkened(fill, 0.22)));
    const double l = rect.position.x, t = rect.position.y;
    const double r = rect.end().x, b = rect.end().y;
    canvas.draw_line({l + 10, t + 3}, {r - 12, t + 3}, at(edge), 5.0);
    canvas.draw_line({l + 3, t + 12}, {l + 3, b - 10}, at(darkened(edge, 0.16)), 4.0);
    canvas.draw_line({r - 4, t + 11}, {r - 4, b - 11}, at(darkened(fill, 0.44)), 6.0);
    canvas.draw_line({l + 8, b - 4}, {r - 11, b - 4}, at(darkened(fill, 0.36)), 7.0);
    if (rect.size.x < 60.0 || rect.size.y < 40.0) return;
    const Vector2 pins[4] = {
        {l + 12, t + 13}, {r - 13, t + 13}, {l + 12, b - 13}, {r - 13, b - 13}};
    for (const Vector2& pin : pins) {
        canvas.draw_circle(pin + Vector2{1, 2}, 3.5, at(P::BG));
        canvas.draw_circle(pin, 2.5, at(darkened(edge, 0.28)));
        canvas.draw_line(pin + Vector2{-1, -1}, pin + Vector2{1, -1}, at(P::INK, 0.34), 1.0);
    }
    // Seeding from the floored position keeps the flecks still while the plate rests; they
    // rearrange if it moves by whole units.
    for (int f = 0; f < 5; ++f) {
        const Vector2 from{
            l + 18 + hash01(f, int64_t(std::floor(l)), 367) * std::max(1.0, rect.size.x - 36),
            t + 12 + hash01(f, int64_t(std::floor(t)), 373) * std::max(1.0, rect.size.y - 24)};
        canvas.draw_line(from, from + Vector2{4, -1}, at(P::INK, 0.065), 1.0);
    }
}

void paint_masonry_block(Canvas& canvas, WorldBuffers& buffers, const Rect2& rect, Color stone,
                         int seed) {
    const double w = rect.size.x, h = rect.size.y;
    // Also protects the division by h in the vertex shading.
    if (w <= 0.0 || h <= 0.0) return;
    const double shorter = std::min(w, h);
    const double c = std::min(4.0 + 7.0 * hash01(seed, 5, 269), 0.22 * shorter);
    const double l = rect.position.x, t = rect.position.y;
    const double r = rect.end().x, b = rect.end().y;
    std::vector<Vector2>& p = buffers.masonry_points;
    p[0] = {l + c, t};
    p[1] = {r - 0.6 * c, t};
    p[2] = {r, t + 0.6 * c};
    p[3] = {r, b - c};
    p[4] = {r - c, b};
    p[5] = {l + 0.7 * c, b};
    p[6] = {l, b - 0.7 * c};
    p[7] = {l, t + c};
    const Color top = lightened(stone, 0.06), bottom = darkened(stone, 0.13);
    for (size_t i = 0; i < 8; ++i) buffers.masonry_colors[i] = mixed(top, bottom, (p[i].y - t) / h);
    canvas.draw_polygon(p, buffers.masonry_colors);

    canvas.draw_line({l + c, t + 2}, {r - 0.6 * c, t + 2}, lightened(stone, 0.2), 3.0);
    canvas.draw_line({l + 1, t + c}, {l + 1, b - 0.7 * c}, lightened(stone, 0.09), 2.0);
    canvas.draw_line({l + 0.7 * c, b - 2}, {r - c, b - 2}, darkened(stone, 0.36), 4.0);
    canvas.draw_line({r - 2, t + 0.6 * c}, {r - 2, b - c}, darkened(stone, 0.29), 3.0);
    // Beyond here both sides are at least 40, which keeps the fleck ranges w - 36 and h - 28
    // positive.
    if (shorter < 40.0) return;

    // Cracks and stains are chosen independently by seed: 9 gets both, 3 only a crack, 5 only a
    // stain, 2 neither.
    if (seed % 3 == 0) {
        const Vector2 a{l + w * (0.24 + 0.5 * hash01(seed, 9, 271)), t + 2};
        const Vector2 m = a + Vector2{10, 0.25 * h};
        const Vector2 e = m + Vector2{-7, 0.2 * h};
        const Color crack = darkened(stone, 0.48);
        canvas.draw_line(a, m, crack, 2.0);
        canvas.draw_line(m, e, crack, 1.5);
        canvas.draw_line(m + Vector2{2, 0}, e + Vector2{2, 0}, P::INK.with_alpha(0.09), 1.0);
    }
    if (seed % 4 == 1) {
        // Neighbouring circles always overlap, so the faint alpha builds up towards the middle.
        for (int i = 0; i < 5; ++i) {
            const double radius = 13 + 13 * hash01(seed, i, 277);
            const Vector2 centre{l + 0.68 * w + 12 * (i - 2), b - 16 - 13 * hash01(i, seed, 281)};
            canvas.draw_circle(centre, radius, Color::hex(0x162e31).with_alpha(0.1));
        }
    }
    for (int i = 0; i < 3; ++i) {
        const Vector2 from{l + 18 + hash01(seed, i, 283) * (w - 36),
                           t + 14 + hash01(i, seed, 293) * (h - 28)};
        canvas.draw_line(from, from + Vector2{5.0 + 2 * i, -1}, P::INK.with_alpha(0.07), 1.5);
    }
}

// Splits the distance travelled into whole spacings and a remainder: 250 over a spacing of 100
// gives 2 wraps and an offset of 50. Negative time counts as zero.
PillarRow::Drift PillarRow::drift(int row, double time, bool reduced_motion) {
    Drift d;
    if (reduced_motion) return d;
    const double travelled = std::max(0.0, time) * speed(row);
    const double s = spacing(row);
    const double wraps = std::floor(travelled / s);
    d.wraps = int64_t(wraps);
    d.offset = travelled - wraps * s;
    return d;
}

PillarRow::Pillar PillarRow::pillar(int row, int slot, const Drift& drift, double left) {
    Pillar p;
    const double s = spacing(row);
    // Subtracting the wraps lets a pillar keep its identity when the offset jumps back. With 2
    // wraps it is slot 1, index -1; after the third it is slot 2, still index -1, at the same
    // place with the same size.
    p.index = int64_t(slot) - drift.wraps;
    // Slot 0 starts one spacing left of the edge, so pillars drift in from the left.
    const double centre = left - s + drift.offset + slot * s;
    p.height = 90.0 + hash01(p.index, row, 17) * (180.0 + 80.0 * row);
    p.width = 72.0 + 96.0 * hash01(p.index, row, 29);
    p.x = centre - 0.5 * p.width;
    return p;
}

}  // namespace vellomar::classic
