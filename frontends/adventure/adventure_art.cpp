// The adventure drawing kit: panels, stars, hearts, icons, the jelly hero, splashes, wall stones,
// gates, spikes, sticky coatings and wall slime, each drawn at once on the canvas it is given.
#include "frontends/adventure/adventure_art.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>

namespace vellomar {

using platform::Canvas;
using platform::Color;
using platform::Rect2;
using platform::TextureRef;
using platform::Transform2D;
using platform::Vector2;
using platform::Vector2i;

namespace {

constexpr double PI = std::numbers::pi;

// The modulo taken non-negative, so negative seeds give the same spread of tones.
int positive_mod(int value, int divisor) {
    // In C++ the remainder takes the sign of the dividend: -3 % 7 is -3, which becomes 4 here.
    int m = value % divisor;
    return m < 0 ? m + divisor : m;
}

// Insets every side, so width and height lose twice the amount: 10 wide shrunk by 1.5 is 7. A very
// small box can end up with a negative size, which round_rect then skips.
Rect2 shrunk(const Rect2& r, double by) {
    return {r.position.x + by, r.position.y + by, r.size.x - 2 * by, r.size.y - 2 * by};
}

// A vertical gradient over a shape: lighter at the top of the box [top, top + height].
std::vector<Color> vertical_gradient(const std::vector<Vector2>& points, double top, double height,
                                     Color upper, Color lower) {
    std::vector<Color> colors;
    colors.reserve(points.size());
    for (const Vector2& p : points) {
        // Each corner gets its colour from its height in the box: with top 100 and height 40, a
        // point at 110 is a quarter of the way to the lower colour. Points outside are clamped,
        // and a box without height takes the upper colour.
        double t = height > 0 ? std::clamp((p.y - top) / height, 0.0, 1.0) : 0.0;
        colors.push_back(upper.lerp(lower, t));
    }
    return colors;
}

// Extent of an ellipse lying along a wall: `along` on the tangent's axis, `across` on the
// normal's (directions are cardinal, so these are the x and y axes).
Vector2 wall_extent(Vector2 tangent, Vector2 normal, double along, double across) {
    // For a wall running up and down, along 10 and across 2 give {2, 10}. The absolute values keep
    // the extent positive for all four directions; ellipse draws nothing for a negative one.
    return {std::fabs(tangent.x) * along + std::fabs(normal.x) * across,
            std::fabs(tangent.y) * along + std::fabs(normal.y) * across};
}

// White stands for "no tint" in jelly, so the test is exact and a nearly white tint still counts
// as one. Alpha is not looked at.
bool is_white(Color c) {
    return c.r == 1.0 && c.g == 1.0 && c.b == 1.0;
}

}  // namespace

// Textures ----------------------------------------------------------------------------------------

namespace {

// The transparent comparison lets a string_view be looked up without building a string. Map
// entries do not move when others are added, so references handed out by texture() survive later
// loads.
std::map<std::string, TextureRef, std::less<>>& shared_textures() {
    static std::map<std::string, TextureRef, std::less<>> textures;
    return textures;
}

}  // namespace

// Loads a path on its first use and keeps the answer, a missing resource included: that one is
// stored as null and not searched for again until forget_textures. Callers therefore test the
// result before drawing with it.
const TextureRef& AdventureArt::texture(std::string_view path) {
    auto& textures = shared_textures();
    auto it = textures.find(path);
    if (it == textures.end()) {
        const std::string name(path);
        TextureRef loaded =
            platform::resource_exists(name) ? platform::Texture::load(name) : nullptr;
        it = textures.emplace(name, std::move(loaded)).first;
    }
    return it->second;
}

// True once texture() has looked the path up, even if it found no resource and stored null. Asking
// here loads nothing.
bool AdventureArt::texture_loaded(std::string_view path) {
    return shared_textures().find(path) != shared_textures().end();
}

// Ends the life of every reference texture() has returned, so callers must ask again afterwards
// and not keep one across this call.
void AdventureArt::forget_textures() {
    shared_textures().clear();
}

const TextureRef& AdventureArt::GATE_STONE() {
    return texture(GATE_STONE_PATH);
}

const TextureRef& AdventureArt::PANEL_PAINT() {
    return texture(PANEL_PAINT_PATH);
}

// Simple primitives -------------------------------------------------------------------------------

void AdventureArt::round_rect(Canvas& canvas, const Rect2& rect, Color color, double radius) {
    // Written as "not greater than zero" so that a NaN size is refused along with zero and
    // negative ones.
    if (!(rect.size.x > 0.0) || !(rect.size.y > 0.0)) return;
    // The radius is held to half the shorter side: 8 on a 30 by 10 box becomes 5. It is then
    // rounded to a whole number.
    double r =
        std::round(std::max(0.0, std::min(radius, std::min(rect.size.x, rect.size.y) * 0.5)));
    canvas.draw_rounded_rect(rect, r, color);
}

void AdventureArt::ellipse(Canvas& canvas, Vector2 center, Vector2 extent, Color color) {
    if (!(extent.x > 0.0) || !(extent.y > 0.0)) return;
    // The unit circle is worked out once, on the first call; after that an ellipse costs only a
    // scale and a shift per point. The extent holds the half-axes, not the full width and height.
    static const std::vector<Vector2> unit = [] {
        std::vector<Vector2> u;
        for (int k = 0; k < ELLIPSE_POINTS; ++k) {
            double a = k * 2.0 * PI / ELLIPSE_POINTS;
            u.push_back({std::cos(a), std::sin(a)});
        }
        return u;
    }();
    std::vector<Vector2> points(ELLIPSE_POINTS);
    for (int k = 0; k < ELLIPSE_POINTS; ++k) points[size_t(k)] = center + unit[size_t(k)] * extent;
    canvas.draw_polygon(points, color);
}

void AdventureArt::arrow(Canvas& canvas, Vector2 point, Vector2 direction, Color color,
                         double length) {
    // The direction must have length 1, as it is not normalised here. The shaft runs from 0.6
    // lengths behind the point to one length ahead, so length 20 draws 32 in all, while the head
    // keeps its size at any length.
    Vector2 d = direction;
    Vector2 n{-d.y, d.x};
    Vector2 tip = point + d * length;
    canvas.draw_line(point - d * (0.6 * length), tip, color, 4.0);
    canvas.draw_polyline({tip - d * 10.0 + n * 8.0, tip, tip - d * 10.0 - n * 8.0}, color, 4.0);
}

void AdventureArt::star(Canvas& canvas, Vector2 center, double radius, Color color) {
    if (!(radius > 0.0)) return;
    std::vector<Vector2> points(STAR_POINTS);
    for (int i = 0; i < STAR_POINTS; ++i) {
        // Starts straight up, since y grows downwards, and turns a tenth of a circle per point.
        double a = -PI / 2 + i * PI / 5;
        // Even points are the tips and odd ones the notches: radius 20 puts the notches at 9.2.
        double r = i % 2 == 0 ? radius : 0.46 * radius;
        points[size_t(i)] = center + Vector2{std::cos(a), std::sin(a)} * r;
    }
    canvas.draw_polygon(points, vertical_gradient(points, center.y - radius, 2 * radius,
                                                  lightened(color, 0.22), darkened(color, 0.16)));
    // Below radius 12 the rays are left out. The step of two draws them to the tips alone.
    if (radius >= 12.0) {
        Color ray = at_alpha(lightened(color, 0.6), 0.28);
        for (int i = 0; i < STAR_POINTS; i += 2)
            canvas.draw_line(center, points[size_t(i)], ray, 1.0);
    }
}

void AdventureArt::relic_panel(Canvas& canvas, const Rect2& rect, double opacity) {
    double w = rect.size.x, h = rect.size.y;
    if (!(w > 0.0) || !(h > 0.0)) return;
    // The corner cut grows with the height up to 14: a panel 50 high is cut by 8, and from 87.5 on
    // the cut stays the same.
    double c = std::min(14.0, 0.16 * h);
    const Vector2 o = rect.position;
    std::vector<Vector2> outline = {o + Vector2{0, c},           o + Vector2{c, 0},
                                    o + Vector2{w - 1.4 * c, 0}, o + Vector2{w, 0.7 * c},
                                    o + Vector2{w, h - c},       o + Vector2{w - c, h},
                                    o + Vector2{0.6 * c, h},     o + Vector2{0, h - c}};
    // The shadow is the same outline moved down by 4. It is drawn first, so the panel covers all
    // but its lower rim.
    std::vector<Vector2> shadow = outline;
    for (Vector2& p : shadow) p.y += 4.0;
    canvas.draw_polygon(shadow, at_alpha(SHADOW, 0.35 * opacity));
    canvas.draw_polygon(outline, at_alpha(PANEL_FILL, opacity));
    // The paint is an extra layer over the plain fill, so a missing texture still leaves a
    // complete panel.
    if (const TextureRef& paint = PANEL_PAINT()) {
        std::vector<Vector2> uvs;
        uvs.reserve(outline.size());
        // Texture coordinates run from 0 to 1 over the panel's box, so the paint stretches to its
        // size and the cut corners crop it without bending it.
        for (const Vector2& p : outline) uvs.push_back({(p.x - o.x) / w, (p.y - o.y) / h});
        canvas.draw_textured_polygon(outline, uvs, paint,
                                     at_alpha(PANEL_PAINT_TINT, 0.3 * opacity));
    }
    canvas.draw_closed_polyline(outline, at_alpha(PANEL_EDGE, 0.26 * opacity), 1.0);
    canvas.draw_line(o + Vector2{c + 4, 2}, o + Vector2{w - 1.5 * c, 2},
                     at_alpha(WHITE, 0.28 * opacity), 1.0);
}

// Hearts ------------------------------------------------------------------------------------------

void AdventureArt::heart(Canvas& canvas, Vector2 center, double radius, double fill, bool charging,
                         double time) {
    if (!(radius > 0.0)) return;
    std::vector<Vector2> outline(HEART_POINTS);
    for (int k = 0; k < HEART_POINTS; ++k) {
        double t = k * 2.0 * PI / HEART_POINTS;
        double s = std::sin(t);
        // The curve reaches 16 to each side, so dividing by 16 makes the radius half the heart's
        // width. The minus turns it upright, as y grows downwards, and the -2 centres it: the
        // lower tip, at t = PI, comes to 17 - 2 = 15.
        Vector2 p{
            16 * s * s * s,
            -(13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t)) - 2};
        outline[size_t(k)] = center + p * (radius / 16.0);
    }
    canvas.draw_polygon(outline, HEART_EMPTY);
    std::vector<std::vector<Vector2>> filled;
    // A full heart uses the outline as it is; only a partial one needs clipping. At zero or less
    // nothing is added and the empty heart drawn below shows alone.
    if (fill >= 1.0) {
        filled.push_back(outline);
    } else if (fill > 0.0) {
        // Fills from the bottom up: with centre 100, radius 20 and fill 0.25 the part from 110 to
        // 120 is kept.
        double bottom = center.y + radius;
        double top = bottom - 2 * radius * fill;
        filled = platform::clip_polygon_to_rect(
            outline, Rect2{center.x - 1.1 * radius, top, 2.2 * radius, bottom - top});
    }
    for (const auto& piece : filled) {
        // The gradient is measured on the whole heart and not on the piece, so a given height has
        // the same colour at any fill.
        canvas.draw_polygon(piece, vertical_gradient(piece, center.y - radius, 2 * radius,
                                                     HEART_TOP, HEART_BOTTOM));
    }
    double width = std::max(1.0, 0.055 * radius);
    // A charging heart's outline pulses between 0.47 and 0.83 alpha with the time passed in.
    // Otherwise the line is steady, and stronger when the heart is full.
    Color line = charging ? at_alpha(HEART_CHARGING, 0.65 + 0.18 * std::sin(2.5 * time))
                          : at_alpha(HEART_OUTLINE, fill >= 1.0 ? 0.75 : 0.5);
    canvas.draw_closed_polyline(outline, line, width);
    if (fill >= 1.0) {
        canvas.draw_arc(center + Vector2{-0.41, -0.38} * radius, 0.31 * radius, 1.05 * PI, 1.7 * PI,
                        12 + 1, at_alpha(HEART_GLINT, 0.82), std::max(1.0, 0.1 * radius));
    }
}

// Icons -------------------------------------------------------------------------------------------

void AdventureArt::icon(Canvas& canvas, std::string_view kind, Vector2 center, Color color,
                        double scale) {
    const double s = scale;
    const double stroke = 3.2 * s;
    // Icons are laid out in units around their centre, and this maps them to the canvas with the
    // scale applied. Sizes given outside it, such as the stroke and the arc radii, have to be
    // multiplied by the scale themselves.
    auto at = [&](double x, double y) { return center + Vector2{x, y} * s; };
    // The two names share one drawing. A kind that matches no branch draws nothing at all.
    if (kind == "undo" || kind == "restart") {
        canvas.draw_arc(at(2, 2), 12 * s, -0.75 * PI, 1.15 * PI, 24 + 1, color, stroke);
        canvas.draw_polyline({at(-13, -2), at(-13, -12), at(-3, -12)}, color, stroke);
    } else if (kind == "play") {
        canvas.draw_polygon({at(-7, -13), at(13, 0), at(-7, 13)}, color);
    } else if (kind == "left") {
        canvas.draw_polyline({at(4, -11), at(-7, 0), at(4, 11)}, color, stroke);
    } else if (kind == "right") {
        canvas.draw_polyline({at(-4, -11), at(7, 0), at(-4, 11)}, color, stroke);
    } else if (kind == "home") {
        canvas.draw_polyline({at(-15, -1), at(0, -14), at(15, -1)}, color, stroke);
        canvas.draw_polyline({at(-10, -3), at(-10, 13), at(10, 13), at(10, -3)}, color, stroke);
    } else if (kind == "lock") {
        round_rect(canvas, Rect2{at(-8, -2), Vector2{16, 14} * s}, color, 3 * s);
        canvas.draw_arc(at(0, -2), 6 * s, PI, 2 * PI, 16 + 1, color, stroke);
    } else if (kind == "check") {
        canvas.draw_polyline({at(-12, 0), at(-3, 9), at(13, -10)}, color, stroke);
    }
}

// The list repeats the names icon() can draw, so a new icon has to be added in both places.
bool AdventureArt::is_icon(std::string_view kind) {
    for (std::string_view k :
         {"undo", "restart", "play", "left", "right", "home", "lock", "check"}) {
        if (k == kind) return true;
    }
    return false;
}

// The jelly hero ----------------------------------------------------------------------------------

void AdventureArt::jelly(Canvas& canvas, const Rect2& rect, const TextureRef& texture, double time,
                         std::string_view mood, Vector2 look, double alpha, double wobble,
                         Color tint) {
    const double w = rect.size.x, h = rect.size.y;
    if (!(w > 0.0) || !(h > 0.0)) return;
    const double smallest = std::min(w, h);
    // The corner radius follows the shorter side and stops at 22, which it reaches at a side of
    // about 96.
    const double radius = std::min(0.23 * smallest, 22.0);
    const Vector2 top_left = rect.position;

    // With a texture the body is the picture and the tint only colours it; without one the body is
    // built from shapes. The face below is drawn in both cases.
    if (texture) {
        Color modulate = is_white(tint) ? at_alpha(WHITE, alpha) : hero_flag(tint, alpha);
        canvas.draw_texture_rect(texture, rect, modulate);
    } else {
        // The rim is a full shape with the body laid over it 1.5 smaller. The body's radius
        // shrinks by the same 1.5, so the rim keeps an even width round the corners.
        round_rect(canvas, rect, at_alpha(BODY_RIM, alpha), radius);
        Color body = is_white(tint) ? BODY_FILL : tint;
        round_rect(canvas, shrunk(rect, 1.5), at_alpha(body, alpha), std::max(2.0, radius - 1.5));
        round_rect(canvas, Rect2{top_left + Vector2{3, 3}, Vector2{w - 6, 0.38 * h}},
                   at_alpha(BODY_GLOSS, 0.4 * alpha), std::max(2.0, radius - 2));
        ellipse(canvas, top_left + Vector2{0.24 * w, 0.17 * h}, Vector2{0.08, 0.12} * smallest,
                at_alpha(BODY_HIGHLIGHT, 0.65 * alpha));
    }

    // A body counts as tall or flat when one side is more than 2.7 times the other: 20 by 60 is
    // tall, since 60 is over 54. Both cannot hold at once.
    const bool tall = h > 2.7 * w;
    const bool flat = w > 2.7 * h;
    // Eye size follows the shorter side: 40 gives 9.2. The lower limit drops for a tall body, so
    // one 10 wide has eyes of 2.3 that fit it, where 5.2 would spill over the edges.
    const double e = std::clamp(0.23 * smallest, tall ? 1.6 : 5.2, 13.5);
    Vector2 face = rect.center() - Vector2{0, std::min(0.1 * h, 9.0)};
    // Replaces the height worked out above: on a tall body the face sits 30 percent down, not near
    // the middle.
    if (tall) face.y = top_left.y + 0.3 * h;
    // Half the distance between the eyes. A wide body spreads them by up to 21, but they stay at
    // least 1.05 eye sizes from the middle so that they do not overlap.
    const double gap = tall ? 1.05 * e : std::max(1.05 * e, std::min(0.21 * w, 21.0));
    // An idle hero blinks for 0.13 out of every 4.7 of time. The offset starts the clock at 1.3,
    // so the first blink comes at 3.4 and not on the first frame. fmod keeps the sign, so the next
    // line lifts a negative remainder back into the cycle.
    const double cycle = std::fmod(time + 1.3, 4.7);
    const bool blink = mood == "idle" && (cycle < 0 ? cycle + 4.7 : cycle) < 0.13;

    // Cheeks need room beside and below the eyes, so tall and flat bodies go without.
    if (!tall && !flat) {
        for (double side : {-1.0, 1.0}) {
            ellipse(canvas, face + Vector2{side * 1.36 * gap, 1.05 * e}, {0.54 * e, 0.22 * e},
                    at_alpha(CHEEK, 0.28 * alpha));
        }
    }
    const bool closed = mood == "happy" || mood == "squish" || blink;
    // A long look is cut to length 1, which keeps the pupil's shift within a quarter of the eye
    // size. A shorter one is kept as it is, so the eyes can turn part of the way, and a zero look
    // is not normalised.
    Vector2 gaze = look.length() > 1.0 ? look.normalized() : look;
    for (double side : {-1.0, 1.0}) {
        Vector2 eye = face + Vector2{side * gap, 0};
        if (closed) {
            // With y growing downwards the arc from PI to 2 PI is the upper half, so a closed eye
            // is an arched line.
            canvas.draw_arc(eye, 0.68 * e, PI, 2 * PI, 12 + 1, at_alpha(FACE_LINE, alpha),
                            std::max(1.2, 0.3 * e));
        } else {
            ellipse(canvas, eye, {e, (flat ? 0.86 : 1.28) * e}, at_alpha(EYE_WHITE, alpha));
            Vector2 pupil = eye + gaze * (0.25 * e) + Vector2{0, 0.14 * e};
            ellipse(canvas, pupil, {0.51 * e, 0.75 * e}, at_alpha(PUPIL, alpha));
            ellipse(canvas, pupil - Vector2{0.2 * e, 0.32 * e}, {0.23 * e, 0.23 * e},
                    at_alpha(WHITE, alpha));
        }
    }
    // A flat body has no height left for a mouth under its eyes.
    if (!flat) {
        Vector2 mouth = face + Vector2{1.3 * wobble, 1.65 * e};
        if (mood == "happy" || mood == "surprised") {
            ellipse(canvas, mouth, {0.46 * e, 0.6 * e}, at_alpha(MOUTH, alpha));
            ellipse(canvas, mouth + Vector2{0, 0.27 * e}, {0.3 * e, 0.17 * e},
                    at_alpha(TONGUE, alpha));
        } else {
            // From just above 0 to just below PI is the lower half of the circle, which reads as a
            // smile.
            canvas.draw_arc(mouth, 0.37 * e, 0.1, PI - 0.1, 10 + 1, at_alpha(FACE_LINE, alpha),
                            std::max(1.0, 0.13 * e));
        }
    }
}

// Splash ------------------------------------------------------------------------------------------

void AdventureArt::splash(Canvas& canvas, Vector2 point, Vector2i direction, double age,
                          double energy, Color tint) {
    // The normal points against the given direction, and the droplets fly along it, away from the
    // surface that was hit.
    const Vector2 normal = -direction.to_real();
    const Vector2 tangent{-normal.y, normal.x};
    // A splash lasts 0.58 of age. Past that nothing is drawn, so calling again with an old splash
    // does no harm.
    const double progress = std::clamp(age / 0.58, 0.0, 1.0);
    if (progress >= 1.0) return;
    const double fade = std::pow(1.0 - progress, 1.6);
    // The puddle starts at 48 percent of its width and is full after a twelfth of a unit of age:
    // with energy 1 it grows from 12 to 25.
    const double spread = (12 + 13 * energy) * (0.48 + 0.52 * std::min(12 * age, 1.0));
    ellipse(canvas, point + normal * 0.8, wall_extent(tangent, normal, spread, 2.1),
            at_alpha(darkened(tint, 0.15), 0.38 * fade));
    ellipse(canvas, point + normal * 1.8, wall_extent(tangent, normal, 0.62 * spread, 1.1),
            at_alpha(lightened(tint, 0.6), 0.68 * fade));
    for (int i = 0; i < 7; ++i) {
        // Spreads the seven droplets evenly over lanes from -1 to 1. Dividing by 3.0 and not 3
        // matters, as whole division would leave just the lanes -1, 0 and 1.
        double lane = (i - 3) / 3.0;
        // Outer droplets run along the wall and the middle one flies out furthest: with energy 1
        // the outward speed is 72 in the middle and 22 at the edges.
        Vector2 velocity = tangent * (lane * (42 + 25 * energy)) +
                           normal * ((22 + 50 * (1 - std::fabs(lane))) * energy);
        // The last term pulls every droplet down the screen, whichever way the wall faces.
        Vector2 position =
            point + tangent * (4 * lane) + velocity * age + Vector2{0, 55 * age * age};
        // Sizes repeat in threes and shrink to a fifth by the end. At zero energy the radius is 0
        // and the droplet is skipped.
        double radius = (1.6 + 0.85 * (i % 3)) * (1 - 0.8 * progress) * energy;
        if (!(radius > 0.0)) continue;
        ellipse(canvas, position,
                wall_extent(tangent, normal, radius, radius * (1.2 + 0.65 * (1 - progress))),
                at_alpha(tint, 0.92 * fade));
        ellipse(canvas, position - Vector2{0.22, 0.25} * radius, {0.31 * radius, 0.31 * radius},
                at_alpha(lightened(tint, 0.75), 0.75 * fade));
    }
}

// Room pieces -------------------------------------------------------------------------------------

void AdventureArt::stone(Canvas& canvas, const Rect2& rect, const TextureRef& texture,
                         int seed_value, std::array<bool, 4> exposed) {
    const double w = rect.size.x, h = rect.size.y;
    if (!(w > 0.0) || !(h > 0.0)) return;
    // A slight change of tone between 0 and about 0.09, taken from the seed: seed 1 gives 37 mod
    // 11 = 4, so 0.036. The same seed gives the same tone in every frame, so the stones do not
    // flicker.
    const double v = positive_mod(37 * seed_value, 11) / 110.0;
    canvas.draw_rect(rect, lightened(STONE_BASE, v));
    if (texture)
        canvas.draw_texture_rect(texture, shrunk(rect, 0.3), Color(0.75 + v, 0.9 + v, 0.89 + v));
    const double depth = std::max(2.0, 0.1 * w);
    const double l = rect.position.x, t = rect.position.y, r = rect.end().x, b = rect.end().y;
    // The order of the flags is top, left, right, bottom. Callers must fill the array in that
    // order, or the bevels land on the wrong sides.
    const auto [top, left, right, bottom] = exposed;
    if (top) canvas.draw_line({l + 1, t + 1}, {r, t + 1}, STONE_TOP_BEVEL, 2.0);
    if (left) canvas.draw_rect({l, t, depth, h}, at_alpha(STONE_LEFT_BEVEL, 0.5));
    if (right) canvas.draw_rect({r - depth, t, depth, h}, at_alpha(STONE_DEEP, 0.4));
    if (bottom) canvas.draw_rect({l, b - depth, w, depth}, at_alpha(STONE_DEEP, 0.65));
    // Two seeds in seven grow moss, and only on stones whose top is exposed.
    const int moss = positive_mod(seed_value, 7);
    if (top && (moss == 0 || moss == 1)) {
        for (int j = 0; j < 3; ++j) {
            ellipse(canvas, {l + w * (0.24 + 0.16 * j), t + 2}, {0.12 * w, 3.0 + j},
                    at_alpha(MOSS, 0.9));
        }
    }
}

void AdventureArt::gate(Canvas& canvas, Vector2 at, Vector2i direction, double span, bool exit_gate,
                        double cell) {
    if (!(span > 0.0)) return;
    // The normal leads through the gate, and the span is measured along the wall, centred on the
    // given point.
    const Vector2 normal = direction.to_real();
    const Vector2 across{-normal.y, normal.x};
    const Color tint = exit_gate ? GATE_EXIT_TINT : GATE_INNER_TINT;
    // Depth and trim follow the cell within limits: a cell of 40 gives 16 and 8.8.
    const double depth = std::clamp(0.4 * cell, 4.0, 28.0);
    const double trim = std::clamp(0.22 * cell, 3.0, 16.0);
    const Color glow = at_alpha(tint, exit_gate ? 0.25 : 0.16);
    const Color clear = at_alpha(tint, 0.0);
    for (double side : {-1.0, 1.0}) {
        Vector2 a0 = at - across * (span / 2), a1 = at + across * (span / 2);
        Vector2 push = normal * (side * depth / 2);
        // The glow is strongest on the gate's line and fades to clear half a depth away on both
        // sides. The colours must stay in the order of the corners.
        canvas.draw_polygon({a0, a1, a1 + push, a0 + push}, {glow, glow, clear, clear});
    }
    // The outline of one jamb in units of its own: x counts depths along the normal, y counts
    // trims outward from the opening. The loop below mirrors it for the other end through the sign
    // of side.
    static constexpr Vector2 JAMB[6] = {{-0.5, 0}, {0.5, 0},   {0.5, 0.72},
                                        {0.3, 1},  {-0.36, 1}, {-0.5, 0.78}};
    const TextureRef& stone_texture = GATE_STONE();
    for (double side : {-1.0, 1.0}) {
        // The jamb's anchor is an end of the opening, moved back by a quarter of the depth, so the
        // jamb reaches from three quarters behind the line to one quarter in front.
        Vector2 e = at - normal * (depth / 4) + across * (side * span / 2);
        std::vector<Vector2> points;
        std::vector<Vector2> uvs;
        for (const Vector2& j : JAMB) {
            Vector2 p = e + normal * (j.x * depth) + across * (side * j.y * trim);
            points.push_back(p);
            // Coordinates are measured in cells and not in jamb sizes, so the stone's grain keeps
            // its scale when the depth or trim reaches a limit.
            uvs.push_back(Vector2{0.5, 0.35} + (p - e) / cell);
        }
        canvas.draw_polygon(points, GATE_JAMB);
        if (stone_texture)
            canvas.draw_textured_polygon(points, uvs, stone_texture, GATE_STONE_TINT);
        canvas.draw_closed_polyline(points, at_alpha(STONE_DEEP, 0.8), 0.8);
        Vector2 lip = e + across * (side * 0.9);
        canvas.draw_line(lip - normal * (0.43 * depth), lip + normal * (0.43 * depth), tint,
                         std::max(1.0, 0.028 * cell));
        if (exit_gate) {
            Vector2 inlay = e + across * (side * 0.64 * trim);
            canvas.draw_line(inlay - normal * (0.22 * depth), inlay + normal * (0.22 * depth),
                             at_alpha(GOLD, 0.65), std::max(0.8, 0.018 * cell));
        }
    }
}

void AdventureArt::spike(Canvas& canvas, const Rect2& rect, char symbol) {
    // Up is the default, so '^' needs no test and an unknown symbol also points up.
    Vector2 d{0, -1};
    if (symbol == '>') d = {1, 0};
    if (symbol == 'v') d = {0, 1};
    if (symbol == '<') d = {-1, 0};
    const Vector2 across{-d.y, d.x};
    const double edge = 0.47 * std::min(rect.size.x, rect.size.y);
    if (!(edge > 0.0)) return;
    // The base lies on the side away from the tips. In a cell of 40 the edge is 18.8, so the base
    // is 18.8 behind the centre and the tips end 15 in front of it, inside the cell.
    const Vector2 base = rect.center() - d * edge;
    canvas.draw_line(base - across * edge, base + across * edge, SPIKE_BASE, 6.0);
    // Two teeth side by side, half an edge to each side of the middle.
    for (int i = 0; i < 2; ++i) {
        Vector2 root = base + across * (edge * (i - 0.5));
        Vector2 tip = root + d * (1.8 * edge);
        Vector2 half = across * (0.43 * edge);
        canvas.draw_polygon({root - half, root + half, tip}, CORAL);
        // Covers half of the tooth just drawn, so it has to come after it.
        canvas.draw_polygon({root, root + half, tip}, SPIKE_SHADE);
        canvas.draw_line(root - half, tip, SPIKE_SHINE, 1.5);
    }
}

void AdventureArt::sticky_wall(Canvas& canvas, const Rect2& rect) {
    const double x = rect.position.x, y = rect.position.y, w = rect.size.x, h = rect.size.y;
    if (!(w > 0.0) || !(h > 0.0)) return;
    canvas.draw_rect(shrunk(rect, 0.4), at_alpha(STICKY_AMBER, 0.54));
    std::vector<Vector2> upper(STICKY_SAMPLES), lower(STICKY_SAMPLES), shine(STICKY_SAMPLES);
    for (int i = 0; i < STICKY_SAMPLES; ++i) {
        // Dividing by one less than the number of samples puts the last one exactly on the right
        // edge.
        double sx = x + w * i / double(STICKY_SAMPLES - 1);
        // The wave's phase comes from the position on the canvas and not from the place within the
        // cell. Two cells of one row therefore have the same phase at their shared edge, and the
        // band runs on without a step.
        double phi = 0.095 * sx + 0.041 * y;
        upper[size_t(i)] = {sx, y + h * (0.06 + 0.022 * std::sin(phi))};
        lower[size_t(i)] = {
            sx, y + h * (0.43 + 0.13 * std::sin(1.3 * phi) + 0.06 * std::sin(2.7 * phi))};
        shine[size_t(i)] = {sx, y + h * (0.12 + 0.025 * std::sin(phi))};
    }
    // The upper edge is followed from left to right and the lower one back from right to left;
    // without the reversal the polygon would cross itself.
    std::vector<Vector2> band = upper;
    band.insert(band.end(), lower.rbegin(), lower.rend());
    canvas.draw_polygon(band, at_alpha(STICKY_BAND, 0.72));
    canvas.draw_polyline(lower, at_alpha(STICKY_EDGE, 0.55), std::max(1.0, 0.055 * h));
    canvas.draw_polyline(shine, at_alpha(STICKY_SHINE, 0.79), std::max(1.0, 0.045 * h));
    // Takes the bubbles' places from the cell's corner: they differ between cells but stay put
    // from frame to frame.
    const double s = 0.083 * x + 0.032 * y;
    for (int i = 0; i < 2; ++i) {
        Vector2 at{x + w * (0.25 + 0.48 * i + 0.08 * std::sin(s + i)),
                   y + h * (0.57 + 0.15 * std::sin(1.9 * s + i))};
        ellipse(canvas, at, {0.065 * w, 0.1 * h}, at_alpha(STICKY_BUBBLE, 0.27));
        ellipse(canvas, at + Vector2{-1, -2}, {0.026 * w, 0.028 * h}, at_alpha(WHITE, 0.68));
    }
}

// Slime -------------------------------------------------------------------------------------------

std::vector<SlimeRegion> AdventureArt::slime_geometry(Vector2 point, Vector2i direction,
                                                      double span,
                                                      const std::vector<SlimeSupport>& supports,
                                                      int seed_value) {
    // Here the normal is the direction itself, so the blob is moved towards the surface that was
    // hit, where the supports clip it.
    const Vector2 normal = direction.to_real();
    const Vector2 tangent{normal.y, -normal.x};
    // Thickness follows the span between 2 and 4.5: a span of 10 gives 3.
    const double depth = std::clamp(0.3 * span, 2.0, 4.5);
    const Vector2 c = point + normal * (0.3 * depth);
    std::vector<Vector2> outer(SLIME_POINTS), inner(SLIME_POINTS);
    for (int k = 0; k < SLIME_POINTS; ++k) {
        double theta = k * 2.0 * PI / SLIME_POINTS;
        // Makes the edge uneven by at most about a fifth. The angle is multiplied by whole
        // numbers, 5 and 9, so the outline meets itself without a jump, and the seed shifts the
        // pattern.
        double ripple = 1 + 0.14 * std::sin(5 * theta + 1.3 * seed_value) +
                        0.065 * std::sin(9 * theta - seed_value);
        Vector2 offset = (tangent * (std::cos(theta) * std::max(1.3, 0.55 * span)) +
                          normal * (std::sin(theta) * 0.72 * depth)) *
                         ripple;
        outer[size_t(k)] = c + offset;
        inner[size_t(k)] = c + offset * 0.83;
    }
    std::vector<SlimeRegion> regions;
    for (const SlimeSupport& support : supports) {
        SlimeRegion region;
        // Cutting the blob to each support keeps slime off the empty space beside a wall. A
        // support it does not touch gets no region, so the result can be shorter than the list of
        // supports, or empty.
        region.patches = platform::clip_polygon_to_rect(outer, support.rect);
        if (region.patches.empty()) continue;
        region.highlights = platform::clip_polygon_to_rect(inner, support.rect);
        const Rect2 inset = shrunk(support.rect, 0.2);
        for (int i = 0; i < 3; ++i) {
            // The start is scattered by sines of the seed, up to 0.37 of the span to either side,
            // so the same smear has the same drips each time it is built.
            Vector2 start = point + tangent * (std::sin(1.1 * seed_value + 2.4 * i) * 0.37 * span) +
                            normal * (depth * (0.24 + 0.09 * i));
            // The inset's left and top edges belong to it, its right and bottom edges do not.
            if (!inset.has_point(start)) continue;
            // One of four lengths: 0.5, 0.86, 1.22 or 1.58.
            double fall = 0.5 + 0.36 * positive_mod(seed_value + i, 4);
            // A drip runs straight down the screen on any wall and is stopped at the inset's lower
            // edge, so it does not leave its support. The last value delays the three drips by 0,
            // 0.15 and 0.3.
            region.drips.push_back(
                {start, {start.x, std::min(inset.end().y, start.y + fall)}, 0.15 * i});
        }
        // Carries the support's door bit along, which wall_slime tests against its mask.
        region.bit = support.bit;
        regions.push_back(std::move(region));
    }
    return regions;
}

void AdventureArt::wall_slime(Canvas& canvas, const WallSmear& smear, Vector2 origin, double unit,
                              int mask, bool reduced) {
    // The canvas's transform is kept and put back at the end; without that, later drawing would be
    // moved and scaled along with the slime.
    const Transform2D found = canvas.current_transform();
    // The geometry is stored in its own units, and this places and scales it inside whatever
    // transform the canvas already had. The line widths and bead sizes below are in the same
    // units.
    canvas.set_transform(found * Transform2D::translation(origin) *
                         Transform2D::scaling({unit, unit}));
    const double age = smear.age;
    // Wetness falls from 1 towards 0 and is about 0.37 at age 5. The patches keep a base alpha and
    // remain as a faint stain, while the highlights, which have none, fade away.
    const double wet = std::exp(-age / 5.0);
    const Color tint = smear.tint;
    for (const SlimeRegion& region : smear.geometry) {
        // Slime on a door goes with the door while its group stands open.
        if (region.bit != 0 && (mask & region.bit) != 0) continue;
        for (const auto& patch : region.patches) {
            canvas.draw_polygon(patch, at_alpha(darkened(tint, 0.12), 0.24 + 0.43 * wet));
            canvas.draw_closed_polyline(patch, at_alpha(lightened(tint, 0.55), 0.05 + 0.24 * wet),
                                        0.065);
        }
        for (const auto& highlight : region.highlights) {
            canvas.draw_polygon(highlight, at_alpha(lightened(tint, 0.25), 0.21 * wet));
        }
        for (const SlimeDrip& drip : region.drips) {
            // A drip starts after its delay and slows as it nears its end: half a unit of age
            // later it has covered 63 percent. Under reduced motion it is at full length from the
            // start.
            double amount = reduced ? 1.0 : 1.0 - std::exp(-2.0 * std::max(0.0, age - drip.delay));
            Vector2 end = drip.from + (drip.to - drip.from) * amount;
            // Before its delay is over a drip has no length, so the line is left out and just the
            // bead is drawn at its start.
            if (end != drip.from) {
                canvas.draw_line(drip.from, end, at_alpha(tint, 0.16 + 0.5 * wet), 0.22);
            }
            ellipse(canvas, end, {0.16, 0.16}, at_alpha(lightened(tint, 0.3), 0.14 + 0.49 * wet));
            ellipse(canvas, end - Vector2{0.04, 0.05}, {0.055, 0.055},
                    at_alpha(lightened(tint, 0.8), 0.77 * wet));
        }
    }
    canvas.set_transform(found);
}

}  // namespace vellomar
