// Switch crystals and door seals: buds, empty settings with their bursts, seal runs and runes.
#include "frontends/adventure/adventure_crystal_art.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "frontends/adventure/adventure_art.h"

namespace vellomar {

using platform::Canvas;
using platform::Color;
using platform::Rect2;
using platform::TextureRef;
using platform::Vector2;

namespace {

// Draws switch crystals and door seals from their records, a bit mask of what is on, and a map of
// pulse ages keyed by bit. A set bit turns a switch into an empty setting with a short burst, and
// a door into fading slivers and then nothing. switches draws record by record, while barriers
// first joins touching doors through _runs and draws each run with _barrier. Colour and rune both
// come from the id modulo 8, so a switch and a door with the same id match, but the bit alone
// decides their state.
constexpr double PI = std::numbers::pi;

Rect2 shrunk(const Rect2& r, double by) {
    return {r.position.x + by, r.position.y + by, r.size.x - 2 * by, r.size.y - 2 * by};
}

// Turns grid cells into canvas units: cell (3, 2) with unit 40 and origin (10, 10) starts at (130,
// 90).
Rect2 on_canvas(const IntRect& rect, Vector2 origin, double unit) {
    return {origin + Vector2{double(rect.position.x), double(rect.position.y)} * unit,
            Vector2{double(rect.size.x), double(rect.size.y)} * unit};
}

// Rune strokes in units of the rune's size, y downward.
using Stroke = std::vector<Vector2>;
// A rune is a list of separate strokes because some need the pen lifted, such as the first: a
// diamond with a bar inside. The table is built on the first call and then shared, and its eight
// entries match the modulo in _rune.
const std::array<std::vector<Stroke>, 8>& rune_strokes() {
    static const std::array<std::vector<Stroke>, 8> runes = {{
        {{{0, -1}, {0.75, 0}, {0, 1}, {-0.75, 0}, {0, -1}}, {{0, -0.4}, {0, 0.4}}},
        {{{-0.85, -0.8}, {0, -0.05}, {0.85, -0.8}}, {{0, -0.05}, {0, 1}}},
        {{{-0.75, -1}, {0.75, -1}, {-0.75, 1}, {0.75, 1}, {-0.75, -1}}},
        {{{-0.85, 0.85}, {-0.85, 0}, {0, 0}, {0, -0.85}, {0.85, -0.85}}},
        {{{0.65, -1}, {-0.55, -0.55}, {-0.85, 0.2}, {-0.25, 0.95}, {0.75, 0.55}}},
        {{{0.5, -1}, {-0.6, 0.1}, {0.65, 0.1}, {-0.4, 1}}},
        {{{-0.75, 0.95}, {-0.75, -0.95}, {0.75, -0.95}}, {{-0.75, 0}, {0.55, 0}}},
        {{{-0.8, 1}, {-0.8, -0.4}, {0, -1}, {0.8, -0.4}, {0.8, 1}}},
    }};
    return runes;
}

// Callers pass the full duration as when_absent, so a bit without a pulse counts as an effect
// already finished.
double pulse_of(const LightPulses& pulses, int bit, double when_absent) {
    auto it = pulses.find(bit);
    return it == pulses.end() ? when_absent : it->second;
}

}  // namespace

const TextureRef& AdventureCrystalArt::BUD() {
    return AdventureArt::texture(BUD_PATH);
}

const TextureRef& AdventureCrystalArt::SEAL() {
    return AdventureArt::texture(SEAL_PATH);
}

const TextureRef& AdventureCrystalArt::SOCKET_STONE() {
    return AdventureArt::texture(SOCKET_STONE_PATH);
}

// Switches ----------------------------------------------------------------------------------------

void AdventureCrystalArt::switches(Canvas& canvas, const std::vector<SwitchRecord>& entries,
                                   Vector2 origin, double unit, int mask, const LightPulses& pulses,
                                   double time, bool reduced, bool contrast) {
    for (const SwitchRecord& entry : entries) {
        const Rect2 r = on_canvas(entry.rect, origin, unit);
        const double size = std::min(r.size.x, r.size.y);
        // Also skips a size that is not a number.
        if (!(size > 0.0)) continue;
        // The remainder of a negative number is negative in C++, so 8 is added before the second
        // modulo: id -3 becomes 5.
        const Color tint = COLORS[size_t(((entry.id % 8) + 8) % 8)];
        const bool on = (mask & entry.bit) != 0;
        // The shadow goes down first, under the bud and the empty setting alike.
        AdventureArt::ellipse(canvas, r.center() + Vector2{0, 0.3 * size},
                              {0.4 * size, 0.11 * size},
                              AdventureArt::at_alpha(SWITCH_SHADOW, 0.48));
        if (on) {
            _empty_setting(canvas, shrunk(r, 0.19 * size), entry.id, contrast);
            if (!reduced) {
                // The pulse's age as a share of its duration. At 1 the burst is over and only the
                // setting stays; reduced motion leaves the burst out entirely.
                double age = std::clamp(
                    pulse_of(pulses, entry.bit, PULSE_DURATION) / PULSE_DURATION, 0.0, 1.0);
                if (age < 1.0) _activation(canvas, r.center(), size, tint, entry.id, age);
            }
            continue;
        }
        // Without the texture the bud is left out, yet the rune is still drawn, so the switch can
        // be told by its sign.
        if (const TextureRef& bud = BUD()) {
            canvas.draw_texture_rect(bud, shrunk(r, 0.09 * size), _mineral(tint));
        }
        // The lower bound on the stroke keeps the rune visible when cells are small.
        _rune(canvas, entry.id, r.center() + Vector2{0, 0.26 * size}, 0.085 * size,
              contrast ? CONTRAST_RUNE : AdventureArt::lightened(tint, 0.25),
              std::max(0.9, 0.022 * size));
    }
}

void AdventureCrystalArt::_empty_setting(Canvas& canvas, const Rect2& r, int id, bool contrast) {
    static constexpr Vector2 OUTLINE[8] = {{0.02, 0.25}, {0.22, 0.04}, {0.72, 0.02}, {0.97, 0.23},
                                           {1, 0.76},    {0.77, 0.99}, {0.25, 0.95}, {0, 0.71}};
    std::vector<Vector2> outer(8), inner(8), outer_uv(8), inner_uv(8);
    for (int k = 0; k < 8; ++k) {
        Vector2 p = OUTLINE[k];
        // The inner edge is the outline drawn in to 51 percent and moved up by 0.02, which leaves
        // the lower rim a little thicker. The point (0.02, 0.25) becomes about (0.255, 0.353).
        Vector2 q = Vector2{0.5, 0.48} + (p - Vector2{0.5, 0.5}) * 0.51;
        // Texture coordinates equal the positions within the rectangle, so the stone lies flat
        // over the ring with no seams between its pieces.
        outer_uv[size_t(k)] = p;
        inner_uv[size_t(k)] = q;
        outer[size_t(k)] = r.position + p * r.size;
        inner[size_t(k)] = r.position + q * r.size;
    }
    // Fills the whole outline; the stone then covers the ring and leaves the dark middle showing.
    // It must come first, or it would hide the stone.
    canvas.draw_polygon(outer, HOLE);
    if (const TextureRef& stone = SOCKET_STONE()) {
        const Color modulate = contrast ? SOCKET_TINT_CONTRAST : SOCKET_TINT;
        for (int k = 0; k < 8; ++k) {
            // The modulo joins the last corner to the first and closes the ring.
            size_t a = size_t(k), b = size_t((k + 1) % 8);
            canvas.draw_textured_polygon({outer[a], outer[b], inner[b], inner[a]},
                                         {outer_uv[a], outer_uv[b], inner_uv[b], inner_uv[a]},
                                         stone, modulate);
        }
    }
    // These three corners run along the bottom and up the lower left of the opening.
    canvas.draw_polyline({inner[5], inner[6], inner[7]}, SETTING_LIP, 1.0);
    _rune(canvas, id, r.center(), 0.12 * r.size.x, contrast ? SETTING_RUNE_CONTRAST : SETTING_RUNE,
          std::max(0.8, 0.025 * r.size.x));
}

void AdventureCrystalArt::_activation(Canvas& canvas, Vector2 center, double size, Color tint,
                                      int id, double age) {
    const double fade = 1.0 - age;
    // Rises quickly and then fades: 0 at the start, 0.75 at age 0.25 where the sine peaks, and 0
    // at the end.
    const double bloom = std::sin(std::min(1.0, 4 * age) * PI / 2) * fade;
    const double glow = size * (0.32 + 0.62 * age);
    AdventureArt::ellipse(canvas, center, {glow, glow}, AdventureArt::at_alpha(tint, 0.15 * bloom));
    const Color ray_color =
        AdventureArt::at_alpha(AdventureArt::lightened(tint, 0.45), 0.85 * fade);
    const Color sparkle = AdventureArt::at_alpha(SPARKLE, 0.9 * fade);
    for (int k = 0; k < 8; ++k) {
        // Eight rays at even angles, turned by the id so that different switches do not burst in
        // the same pattern.
        double angle = k * 2 * PI / 8 + 0.31 * id;
        Vector2 ray{std::cos(angle), std::sin(angle)};
        // All rays start 0.36 of the size from the centre and end at 1, 1.12 or 1.24 depending on
        // k, which breaks up the circle.
        Vector2 p = center + ray * (size * (0.36 + age * (0.64 + 0.12 * (k % 3))));
        // Subtracting from y lifts the ray, slowly at first because the age is squared.
        p.y -= 0.18 * size * age * age;
        double half = size * (0.07 + 0.025 * (k % 2)) * fade;
        canvas.draw_line(p - ray * half, p + ray * half, ray_color,
                         std::max(1.0, 0.025 * size * fade));
        // Every second ray gets a shorter bar across it and becomes a four-pointed sparkle.
        if (k % 2 == 0) {
            Vector2 cross{-ray.y, ray.x};
            double s = 0.58 * half;
            canvas.draw_line(p - cross * s, p + cross * s, sparkle, std::max(0.8, 0.018 * size));
        }
    }
}

// Doors -------------------------------------------------------------------------------------------

std::vector<BarrierRun> AdventureCrystalArt::_runs(const std::vector<DoorRecord>& entries) {
    // Starts with one run per door and joins pairs until none is left to join, so that a door
    // several cells long is drawn as one slab with a single rune.
    std::vector<BarrierRun> runs;
    runs.reserve(entries.size());
    for (const DoorRecord& d : entries) runs.push_back({d.rect, d.id, d.bit});
    // Two rectangles qualify only if they share a full edge, so their union is again an exact
    // rectangle and covers no cell that belongs to neither.
    auto neighbours = [](const IntRect& a, const IntRect& b) {
        bool vertical = a.position.x == b.position.x && a.size.x == b.size.x &&
                        (a.end().y == b.position.y || b.end().y == a.position.y);
        bool horizontal = a.position.y == b.position.y && a.size.y == b.size.y &&
                          (a.end().x == b.position.x || b.end().x == a.position.x);
        return vertical || horizontal;
    };
    // Each merge restarts the search, because the erase shifts the indexes and the grown run may
    // touch one that was passed over. Single cells at y 0, 2 and 1 show it: 0 joins 1 first, and
    // only the next pass adds 2.
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t i = 0; i < runs.size() && !merged; ++i) {
            for (size_t j = i + 1; j < runs.size() && !merged; ++j) {
                if (runs[i].bit != runs[j].bit || !neighbours(runs[i].rect, runs[j].rect)) continue;
                IntVec lo{std::min(runs[i].rect.position.x, runs[j].rect.position.x),
                          std::min(runs[i].rect.position.y, runs[j].rect.position.y)};
                IntVec hi{std::max(runs[i].rect.end().x, runs[j].rect.end().x),
                          std::max(runs[i].rect.end().y, runs[j].rect.end().y)};
                // The run keeps the id of its earlier door, and only the bits were compared, so
                // that door decides the colour and rune of the whole run.
                runs[i].rect = {lo, hi - lo};
                // j is greater than i, so the erase leaves the merged run in place.
                runs.erase(runs.begin() + std::ptrdiff_t(j));
                merged = true;
            }
        }
    }
    return runs;
}

void AdventureCrystalArt::barriers(Canvas& canvas, const std::vector<DoorRecord>& entries,
                                   Vector2 origin, double unit, int mask, const LightPulses& pulses,
                                   double time, bool reduced, bool contrast) {
    for (const BarrierRun& run : _runs(entries)) {
        const Rect2 r = on_canvas(run.rect, origin, unit);
        const bool on = (mask & run.bit) != 0;
        // Reduced motion counts as a finished effect, so an opened door disappears at once without
        // slivers.
        const double age =
            reduced ? 1.0
                    : std::clamp(pulse_of(pulses, run.bit, SLIVER_DURATION) / SLIVER_DURATION, 0.0,
                                 1.0);
        _barrier(canvas, r, run.id, on, age, contrast);
    }
}

Vector2 AdventureCrystalArt::_axis_point(const Rect2& rect, Vector2 p) {
    // Shapes are described with x across the thickness and y along the length, both from 0 to 1,
    // and a wide run swaps them. In an 80 by 20 rectangle at the origin, (0.5, 0.1) lands on (8,
    // 10). A square counts as upright.
    if (rect.size.x > rect.size.y) {
        return rect.position + Vector2{p.y * rect.size.x, p.x * rect.size.y};
    }
    return rect.position + Vector2{p.x * rect.size.x, p.y * rect.size.y};
}

std::vector<Vector2> AdventureCrystalArt::_axis_points(const Rect2& rect,
                                                       const std::vector<Vector2>& pts) {
    std::vector<Vector2> out;
    out.reserve(pts.size());
    for (const Vector2& p : pts) out.push_back(_axis_point(rect, p));
    return out;
}

void AdventureCrystalArt::_polygon(Canvas& canvas, const std::vector<Vector2>& points,
                                   Color color) {
    canvas.draw_polygon(points, color);
}

void AdventureCrystalArt::_polygon(Canvas& canvas, const std::vector<Vector2>& points, Color color,
                                   const TextureRef& texture, const Rect2& map_rect) {
    // With no texture or an empty map rectangle nothing is drawn, not even the plain colour.
    if (!texture || !(map_rect.size.x > 0.0) || !(map_rect.size.y > 0.0)) return;
    const bool wide = map_rect.size.x > map_rect.size.y;
    std::vector<Vector2> uvs;
    uvs.reserve(points.size());
    for (const Vector2& p : points) {
        Vector2 t = (p - map_rect.position) / 1.0;
        Vector2 uv{t.x / map_rect.size.x, t.y / map_rect.size.y};
        // Swapping the coordinates makes the texture's length follow the longer side, so upright
        // and wide pieces show the same grain.
        uvs.push_back(wide ? Vector2{uv.y, uv.x} : uv);
    }
    canvas.draw_textured_polygon(points, uvs, texture, color);
}

void AdventureCrystalArt::_barrier(Canvas& canvas, const Rect2& r, int id, bool on, double age,
                                   bool contrast) {
    const double width = std::min(r.size.x, r.size.y);
    const double long_side = std::max(r.size.x, r.size.y);
    if (!(width > 0.0)) return;
    const Color tint = COLORS[size_t(((id % 8) + 8) % 8)];
    if (on) {
        if (age >= 1.0) return;
        // What remains of an open door is a small diamond at each end, fading from 0.28 to
        // nothing. The offsets of 0.025 keep them just within the run.
        for (double y : {0.025, 0.975}) {
            _polygon(canvas,
                     _axis_points(r, {{0.28, y}, {0.47, y - 0.025}, {0.64, y}, {0.43, y + 0.025}}),
                     AdventureArt::at_alpha(tint, 0.28 * (1.0 - age)));
        }
        return;
    }
    _polygon(canvas, _axis_points(r, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}), _mineral(tint), SEAL(), r);
    // The light edge lies at x 0 and the dark one below at x 1, which means left and right on an
    // upright run, top and bottom on a wide one.
    _polygon(canvas, _axis_points(r, {{0, 0}, {0.07, 0}, {0.1, 0.48}, {0.07, 1}, {0, 1}}),
             AdventureArt::at_alpha(BEVEL_LIGHT, 0.2));
    _polygon(canvas, _axis_points(r, {{0.87, 0}, {1, 0}, {1, 1}, {0.91, 1}, {0.86, 0.64}}),
             AdventureArt::at_alpha(BEVEL_DARK, 0.32));
    // The cap follows the thickness but is limited by the length, so short runs are not swallowed
    // by their caps. A 40 by 40 run gets 4.8, a 40 by 120 run gets 6.4.
    const double cap = std::min(0.16 * width, 0.12 * long_side);
    const bool wide = r.size.x > r.size.y;
    const double cap_frac = cap / long_side;
    // The second cap starts one cap length before the end and so finishes exactly at 1.
    for (double start : {0.0, 1.0 - cap_frac}) {
        std::vector<Vector2> band =
            _axis_points(r, {{0, start}, {1, start}, {1, start + cap_frac}, {0, start + cap_frac}});
        // The stone is mapped to the cap's own rectangle, not the run's, so each cap shows the
        // whole texture instead of a thin slice of it.
        Rect2 cap_rect = wide ? Rect2{r.position.x + start * r.size.x, r.position.y, cap, r.size.y}
                              : Rect2{r.position.x, r.position.y + start * r.size.y, r.size.x, cap};
        _polygon(canvas, band, CAP_TINT, AdventureArt::GATE_STONE(), cap_rect);
        Vector2 mid = _axis_point(r, {0.5, start + cap_frac / 2});
        // Across the run, so the coloured line spans 80 percent of the thickness.
        Vector2 along_cap = wide ? Vector2{0, 1} : Vector2{1, 0};
        canvas.draw_line(mid - along_cap * (0.4 * width), mid + along_cap * (0.4 * width),
                         AdventureArt::at_alpha(tint, 0.65), std::max(0.8, 0.018 * width));
    }
    _rune(canvas, id, r.center(), 0.14 * width,
          contrast ? CONTRAST_RUNE : AdventureArt::lightened(tint, 0.6),
          std::max(1.0, 0.026 * width));
}

// Runes -------------------------------------------------------------------------------------------

void AdventureCrystalArt::_rune(Canvas& canvas, int id, Vector2 center, double size, Color color,
                                double stroke) {
    // Wraps the id in the same way as the colour lookup, so a rune and its tint stay paired.
    const auto& strokes = rune_strokes()[size_t(((id % 8) + 8) % 8)];
    std::vector<Vector2> points;
    for (const Stroke& s : strokes) {
        points.clear();
        for (const Vector2& p : s) points.push_back(center + p * size);
        // The wider outline goes first and shows as an edge 0.8 of the stroke wide on each side of
        // the coloured line.
        canvas.draw_polyline(points, RUNE_OUTLINE, 2.6 * stroke);
        canvas.draw_polyline(points, color, stroke);
    }
}

}  // namespace vellomar
