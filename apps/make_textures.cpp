// The texture program: paints the adventure front-end's wall, floor, hero, switch, seal and socket
// textures and its four backdrops from fixed seeds, and writes them as PNG files.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app.h"
#include "platform/canvas.h"
#include "platform/image.h"
#include "platform/node.h"
#include "platform/random.h"

namespace {

namespace vp = vellomar::platform;
using vp::Color;
using vp::Image;
using vp::Vector2;

constexpr double PI = std::numbers::pi;

double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}

// Eases from 0 at e0 to 1 at e1, flat at both ends: smoothstep(0.5, 4.0, 2.25) is 0.5. The edges
// may be given in falling order, which turns the ramp round, as the gloss band of glomby_body
// does. They must differ, since their difference is the divisor.
double smoothstep(double e0, double e1, double x) {
    double t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// Clamping t keeps the result between a and b, so callers may pass sums that overshoot.
Color mix(Color a, Color b, double t) {
    return a.lerp(b, clamp01(t));
}

// Writes one RGBA pixel. Each channel is clamped before it is scaled, as a value above 1 would
// otherwise wrap in the byte; 0.5 is stored as 128. The caller keeps x and y inside the image.
void put(Image& img, int x, int y, Color c) {
    uint8_t* p = img.at(x, y);
    p[0] = uint8_t(std::lround(clamp01(c.r) * 255));
    p[1] = uint8_t(std::lround(clamp01(c.g) * 255));
    p[2] = uint8_t(std::lround(clamp01(c.b) * 255));
    p[3] = uint8_t(std::lround(clamp01(c.a) * 255));
}

// Value noise on a lattice that wraps with the given period, so textures tile.
class Noise {
  public:
    // Fills a period by period grid, row by row, from one seeded generator. The period must be
    // positive, as _v takes remainders by it.
    Noise(uint64_t seed, int period) : _period(period), _values(size_t(period) * period) {
        vp::Rng rng(seed);
        for (double& v : _values) v = rng.randf();
    }
    // Blends the four lattice values around the point. At (2.5, 3) the result is the mean of the
    // values at (2, 3) and (3, 3).
    double at(double x, double y) const {
        double fx = std::floor(x), fy = std::floor(y);
        int ix = int(fx), iy = int(fy);
        double tx = x - fx, ty = y - fy;
        // Easing the fractions gives the blend zero slope at lattice lines, so cell borders do not
        // show as creases.
        tx = tx * tx * (3 - 2 * tx);
        ty = ty * ty * (3 - 2 * ty);
        double a = _v(ix, iy), b = _v(ix + 1, iy), c = _v(ix, iy + 1), d = _v(ix + 1, iy + 1);
        return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
    }
    // Octaves of doubling frequency; x and y in lattice cells of the first octave.
    double fbm(double x, double y, int octaves) const {
        // Three octaves weigh 0.5, 0.25 and 0.125. Dividing by their sum, 0.875, keeps the result
        // in the range of the lattice values whatever the count, which must be at least 1.
        // Doubling a span of whole periods leaves it whole, so a sum that tiles in the first
        // octave tiles in the later ones.
        double sum = 0, amp = 0.5, norm = 0;
        for (int o = 0; o < octaves; ++o) {
            sum += at(x, y) * amp;
            norm += amp;
            x *= 2;
            y *= 2;
            amp *= 0.5;
        }
        return sum / norm;
    }

  private:
    double _v(int x, int y) const {
        // The remainder of a negative number is negative in C++, so the period is added and the
        // remainder taken again: with period 8, -1 becomes 7 and 8 becomes 0.
        int px = ((x % _period) + _period) % _period, py = ((y % _period) + _period) % _period;
        return _values[size_t(py) * _period + px];
    }
    int _period;
    std::vector<double> _values;
};

// Coverage of convex polygons by 4x4 supersampling, for the crisp-edged small textures.
bool inside_convex(const std::vector<Vector2>& poly, Vector2 p) {
    // A point is inside when it lies on the same side of every edge. Either winding works, because
    // only a mix of signs rejects it, and a point exactly on an edge counts as inside. A concave
    // outline would give wrong answers.
    bool pos = false, neg = false;
    for (size_t i = 0; i < poly.size(); ++i) {
        Vector2 a = poly[i], b = poly[(i + 1) % poly.size()];
        double c = (b - a).cross(p - a);
        pos |= c > 0;
        neg |= c < 0;
    }
    return !(pos && neg);
}

double coverage(const std::vector<Vector2>& poly, int x, int y) {
    // Samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel each way, so none falls on its
    // border. Eight hits of sixteen give 0.5.
    int hits = 0;
    for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
            hits += inside_convex(poly, {x + (sx + 0.5) / 4, y + (sy + 0.5) / 4}) ? 1 : 0;
        }
    }
    return hits / 16.0;
}

// Wall: one stone block, mottled, with a few hairline cracks and darker worn edges.
Image wall_teal() {
    const int n = 256;
    Image img(n, n);
    // The periods match the factors on u and v below, 8 and 32, so each noise comes full circle
    // across the image. Changing one without the other breaks the tiling.
    Noise grain(101, 8), fine(102, 32);
    vp::Rng rng(103);
    std::vector<std::vector<Vector2>> cracks;
    for (int c = 0; c < 4; ++c) {
        std::vector<Vector2> pts{{rng.randf_range(20, 236), rng.randf_range(20, 236)}};
        double angle = rng.randf_range(0, 2 * PI);
        // Each crack is a random walk of nine 7-pixel steps that turns by at most 0.6 radians a
        // step, so it wanders without doubling back sharply. A walk may leave the image, as its
        // points are only used for distances.
        for (int s = 0; s < 9; ++s) {
            angle += rng.randf_range(-0.6, 0.6);
            pts.push_back(pts.back() + Vector2{std::cos(angle), std::sin(angle)} * 7.0);
        }
        cracks.push_back(pts);
    }
    const Color low = Color::hex(0x345a56), high = Color::hex(0x5d8a80);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            double u = x / double(n), v = y / double(n);
            double t =
                0.35 + 0.55 * grain.fbm(u * 8, v * 8, 4) + 0.12 * (fine.at(u * 32, v * 32) - 0.5);
            Color c = mix(low, high, t);
            double edge = std::min({u, v, 1 - u, 1 - v});
            // Brightness rises from 0.72 at the border to 1 at 9% of the width, about 23 pixels
            // in.
            double wear = 1 - 0.28 * (1 - smoothstep(0.0, 0.09, edge));
            double crack = 1.0;
            for (const auto& pts : cracks) {
                for (size_t i = 0; i + 1 < pts.size(); ++i) {
                    Vector2 a = pts[i], b = pts[i + 1], p{x + 0.5, y + 0.5};
                    // h is the place on the segment nearest the pixel centre, held to the
                    // segment's ends; d is the distance to it. The divisor cannot be zero, as each
                    // step is 7 pixels long.
                    double h = std::clamp((p - a).dot(b - a) / (b - a).length_squared(), 0.0, 1.0);
                    double d = (p - (a + (b - a) * h)).length();
                    // Taking the darkest value instead of multiplying keeps the joints of a crack
                    // and crossings of two cracks from turning darker than the rest. A crack is
                    // 0.62 at its centre and fades out 1.6 pixels away.
                    crack = std::min(crack, 0.62 + 0.38 * smoothstep(0.4, 1.6, d));
                }
            }
            double light = 1 + 0.08 * (0.5 - v);  // light from above
            put(img, x, y,
                Color(c.r * wear * crack * light, c.g * wear * crack * light,
                      c.b * wear * crack * light, 1));
        }
    }
    return img;
}

// Floor: worn teal flagstones in a grid with dark joints.
Image floor_teal() {
    const int n = 512, slabs = 6;
    Image img(n, n);
    // The tone lattice has one cell per slab and wraps after the last, so its period has to follow
    // slabs.
    Noise grain(201, 16), tone(202, slabs);
    const Color low = Color::hex(0x1a3938), high = Color::hex(0x2b5450),
                joint = Color::hex(0x0c1e1f);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            double u = x / double(n) * slabs, v = y / double(n) * slabs;
            int sx = int(u), sy = int(v);
            double fu = u - sx, fv = v - sy;
            // Sampled at the middle of the cell, from whole slab numbers, so all pixels of a slab
            // share one tone.
            double slab = tone.at(sx + 0.5, sy + 0.5);
            double t = 0.25 + 0.45 * slab + 0.35 * (grain.fbm(u * 2.7, v * 2.7, 4) - 0.5);
            Color c = mix(low, high, t);
            // Turns the distance to the nearest slab side from a fraction into pixels. A slab is
            // 512 / 6, about 85 pixels, so its middle is some 43 from the joint.
            double edge = std::min({fu, fv, 1 - fu, 1 - fv}) * (n / double(slabs));
            // Soft joints: the floor is stretched over rooms of any shape, so its slabs must not
            // read as the room's grid.
            double j = smoothstep(0.5, 4.0, edge);
            // Even in the middle of a joint, where j is 0, only 35% of the joint colour is mixed
            // in. The bevel below is scaled by j, so it fades out before it reaches the joint.
            c = mix(c, joint, 0.35 * (1 - j));
            // A faint bevel: the upper-left rim of each slab catches light.
            if (edge < 6 && (fu < 0.05 || fv < 0.05)) c = mix(c, Color::hex(0x3a6b63), 0.25 * j);
            put(img, x, y, c);
        }
    }
    return img;
}

// The hero: a soft jelly block. Only broad shading, so it survives being stretched 16:1 either
// way: a soft alpha edge, a darker rim and belly, a gloss patch near the upper left.
Image glomby_body() {
    const int n = 256;
    Image img(n, n);
    const Color base = Color::hex(0xa5d84e), deep = Color::hex(0x5b9a2c),
                rim = Color::hex(0x3f7a24);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Maps pixel centres to -1 to 1 with v growing downwards, so both sides of the block
            // are treated alike.
            double u = (x + 0.5) / n * 2 - 1, v = (y + 0.5) / n * 2 - 1;
            // The fifth-power norm gives a rounded square: d is 1 at the middle of each side but
            // about 1.15 in the corners, which therefore fall outside the body.
            double d = std::pow(std::pow(std::fabs(u), 5) + std::pow(std::fabs(v), 5), 0.2);
            double alpha = 1 - smoothstep(0.9, 1.0, d);
            if (alpha <= 0) {
                // Clear pixels keep the body colour, so filtering the texture when it is scaled
                // does not pull a dark fringe into the soft edge.
                put(img, x, y, Color(base.r, base.g, base.b, 0));
                continue;
            }
            // The mixes build on one another: belly shade, rim, core, then gloss on top. Moving
            // the gloss earlier would let the rim and core tint it.
            Color c = mix(base, deep, smoothstep(-0.2, 1.0, v) * 0.75);
            c = mix(c, rim, smoothstep(0.72, 0.97, d) * 0.7);
            // Light through the jelly: a brighter core a little above the middle.
            double core = std::exp(-(u * u + (v + 0.15) * (v + 0.15)) * 2.2);
            c = mix(c, Color::hex(0xd4f27c), 0.35 * core);
            // Gloss: a soft oval near the upper left and a pale band along the top.
            double gu = (u + 0.42) / 0.32, gv = (v + 0.55) / 0.2;
            double gloss = std::exp(-(gu * gu + gv * gv));
            // The first edge is the larger one, so the band grows towards the top: 0 at v = -0.55
            // and 1 from -0.78 upwards. The second factor ends it before the rounded corners.
            double band = smoothstep(-0.55, -0.78, v) * (1 - smoothstep(0.75, 0.95, std::fabs(u)));
            // The stronger of the two highlights wins; adding them would burn out the place where
            // they overlap.
            c = mix(c, Color::hex(0xf6ffe0), std::max(0.85 * gloss, 0.3 * band));
            put(img, x, y, Color(c.r, c.g, c.b, alpha));
        }
    }
    return img;
}

// Switch bud: a cluster of three crystal shards on a round foot, pale, its facets told apart by
// brightness so a mineral tint colours the whole.
Image ruin_pressure_bud() {
    const int n = 128;
    Image img(n, n);
    struct Facet {
        std::vector<Vector2> poly;
        double lum;
    };
    std::vector<Facet> facets;
    // Adds one shard as four facets: two tall sides up to the shoulders at about 72% of the
    // height, and two that close at the tip. The ridge sits a little right of centre and the left
    // facets are the brighter ones, as if lit from the left. For the last call below the tip is at
    // y = 106 - 86 = 20 and the shoulders are near 44.
    auto shard = [&](double cx, double base_y, double half, double height, double lean) {
        Vector2 tip{cx + lean, base_y - height};
        Vector2 shoulder_l{cx - half, base_y - height * 0.72},
            shoulder_r{cx + half, base_y - height * 0.72};
        Vector2 foot_l{cx - half, base_y}, foot_r{cx + half, base_y},
            mid_foot{cx + half * 0.15, base_y + 3};
        Vector2 mid_sh{cx + half * 0.15 + lean * 0.2, base_y - height * 0.7};
        facets.push_back({{foot_l, shoulder_l, mid_sh, mid_foot}, 0.82});
        facets.push_back({{mid_foot, mid_sh, shoulder_r, foot_r}, 0.55});
        facets.push_back({{shoulder_l, tip, mid_sh}, 1.0});
        facets.push_back({{mid_sh, tip, shoulder_r}, 0.7});
    };
    shard(38, 102, 12, 56, -6);
    shard(90, 102, 12, 60, 6);
    // The tall middle shard comes last because facets are painted in list order: it spans x 48 to
    // 80 and must cover the inner edges of its neighbours, at 50 and 78.
    shard(64, 106, 16, 86, 0);
    Noise grain(301, 8);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // The foot: a flat dark disc the shards stand in.
            double fu = (x + 0.5 - 64) / 50, fv = (y + 0.5 - 104) / 14;
            // An ellipse 50 pixels wide and 14 high to each side of its centre, solid to 85% of
            // that and then fading out.
            double foot = 1 - smoothstep(0.85, 1.0, std::sqrt(fu * fu + fv * fv));
            Color c(0.36, 0.38, 0.38, foot);
            for (const Facet& f : facets) {
                double cov = coverage(f.poly, x, y);
                // Most facets miss a given pixel, and leaving here spares the noise sums below.
                if (cov <= 0) continue;
                double g = 0.92 + 0.16 * (grain.fbm(x / 16.0, y / 16.0, 3) - 0.5);
                // Each facet brightens toward its upper end, as light catches the tip.
                double up = 1 + 0.12 * (0.5 - y / double(n));
                double l = clamp01(f.lum * g * up);
                Color fc(l, l, l * 0.98, 1);
                // Lays an opaque facet over what is there in proportion to its coverage. Half
                // coverage over a clear pixel gives alpha 0.5; over the solid foot alpha stays 1.
                c = Color(c.r + (fc.r - c.r) * cov, c.g + (fc.g - c.g) * cov,
                          c.b + (fc.b - c.b) * cov, c.a + (1 - c.a) * cov);
            }
            put(img, x, y, c);
        }
    }
    return img;
}

// Door seal: a tall crystal pane with streaks along its length, a bright core and darker sides,
// near-opaque, in greys so the mineral tint colours it. Vertical axis along the run.
Image ruin_seal_material() {
    const int w = 128, h = 256;
    Image img(w, h);
    Noise streak(401, 16);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            double u = (x + 0.5) / w, v = (y + 0.5) / h;
            // 0 on the pane's long axis and 1 at its left and right sides.
            double across = std::fabs(u - 0.5) * 2;
            // A noise cell is 8 pixels wide but 128 tall, and this stretch is what turns the noise
            // into streaks along the pane.
            double s = streak.fbm(u * 16, v * 2, 3);
            double core = std::exp(-across * across * 3.5);
            double l = 0.38 + 0.42 * core + 0.22 * (s - 0.5);
            // Chevrons etched into the pane, faint, one every eighth of its length.
            double chev = std::fmod(v * 8 + across * 0.6, 1.0);
            // The difference of two ramps is a thin line: it rises over 0 to 0.04 of a repeat,
            // holds, and is gone at 0.1. One repeat is 32 pixels, so the line is about 3 pixels
            // thick. The across term lifts it towards the sides, which makes the V shape.
            l += 0.1 * (smoothstep(0.0, 0.04, chev) - smoothstep(0.06, 0.1, chev));
            // Gloss: a pale stripe down the left third.
            double gx = (u - 0.3) / 0.05;
            l += 0.22 * std::exp(-gx * gx);
            // Core, streak, chevron and stripe can add up to more than 1. Clamping before the blue
            // channel is scaled keeps the slight warm cast in the brightest spots.
            l = clamp01(l);
            // Alpha is 0.9 over most of the pane and falls to 0.8 at the long sides.
            double alpha = 0.9 - 0.1 * smoothstep(0.85, 1.0, across);
            put(img, x, y, Color(l, l, l * 0.97, alpha));
        }
    }
    return img;
}

// Socket stone: fine-grained grey-green stone for the ring of an empty setting.
Image ruin_gate_stone() {
    const int n = 128;
    Image img(n, n);
    Noise grain(501, 8), speck(502, 64);
    const Color low = Color::hex(0x7d8c84), high = Color::hex(0xc7d3c8);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            double u = x / double(n), v = y / double(n);
            double t = grain.fbm(u * 8, v * 8, 4);
            Color c = mix(low, high, t);
            double sp = speck.at(u * 64, v * 64);
            // Only the peaks of the fine noise become specks. The weight starts at 0 on the
            // threshold and stays below about 0.7, so specks have soft borders and never fully
            // hide the stone.
            if (sp > 0.86) c = mix(c, Color::hex(0x4f5c56), (sp - 0.86) * 5);
            put(img, x, y, c);
        }
    }
    return img;
}

// Backdrops
// ----------------------------------------------------------------------------------------

constexpr int BW = 1920, BH = 1080;

// A polygon whose colour runs from top to bottom of its own extent.
void gradient_polygon(vp::Canvas& c, const std::vector<Vector2>& pts, Color top, Color bottom) {
    // Reads the first point straight away, so pts must not be empty.
    double lo = pts[0].y, hi = pts[0].y;
    for (const Vector2& p : pts) {
        lo = std::min(lo, p.y);
        hi = std::max(hi, p.y);
    }
    // One colour per corner, by its height between the extremes. An outline with no height takes
    // the top colour, which avoids a division by zero.
    std::vector<Color> cols;
    for (const Vector2& p : pts)
        cols.push_back(mix(top, bottom, hi > lo ? (p.y - lo) / (hi - lo) : 0));
    c.draw_polygon(pts, cols);
}

// Two bands that meet at 62% of the height. Both use the horizon colour there, so no seam shows.
void sky(vp::Canvas& c, Color top, Color horizon, Color bottom) {
    c.draw_polygon({{0, 0}, {BW, 0}, {BW, BH * 0.62}, {0, BH * 0.62}}, {top, top, horizon, horizon},
                   false);
    c.draw_polygon({{0, BH * 0.62}, {BW, BH * 0.62}, {BW, BH}, {0, BH}},
                   {horizon, horizon, bottom, bottom}, false);
}

// A soft round glow: a fan from an opaque centre to a clear rim.
void glow(vp::Canvas& c, Vector2 at, double radius, Color color) {
    const int n = 48;
    Color clear = color.with_alpha(0);
    // Alpha falls with the square of the distance, in three rings: 1, 4/9, 1/9 and 0 of the
    // colour's own alpha. A glow of 0.36 goes 0.36, 0.16, 0.04, 0. Neighbouring rings share the
    // value on their common edge, so they join smoothly.
    for (int ring = 0; ring < 3; ++ring) {
        double r0 = radius * ring / 3.0, r1 = radius * (ring + 1) / 3.0;
        double a0 = color.a * std::pow(1 - ring / 3.0, 2),
               a1 = color.a * std::pow(1 - (ring + 1) / 3.0, 2);
        for (int k = 0; k < n; ++k) {
            double t0 = 2 * PI * k / n, t1 = 2 * PI * (k + 1) / n;
            Vector2 d0{std::cos(t0), std::sin(t0)}, d1{std::cos(t1), std::sin(t1)};
            // The inner ring has no inner radius, so its pieces are triangles; a four-cornered
            // piece would have two corners in one place.
            if (ring == 0) {
                c.draw_polygon({at, at + d0 * r1, at + d1 * r1},
                               {color.with_alpha(a0), color.with_alpha(a1), color.with_alpha(a1)},
                               false);
            } else {
                c.draw_polygon({at + d0 * r0, at + d0 * r1, at + d1 * r1, at + d1 * r0},
                               {color.with_alpha(a0), ring == 2 ? clear : color.with_alpha(a1),
                                ring == 2 ? clear : color.with_alpha(a1), color.with_alpha(a0)},
                               false);
            }
        }
    }
}

// A row of columns joined by arches over a ground line, some broken off.
void arcade(vp::Canvas& c, vp::Rng& rng, double ground, double top, double spacing, double column,
            Color color, double broken) {
    // Starts up to one spacing left of the image and runs one past the right side, so arches cut
    // by either border are still drawn. The number of random draws per column depends on the
    // outcome, so a change here shifts everything the caller later draws from the same rng.
    for (double x = -rng.randf_range(0, spacing); x < BW + spacing; x += spacing) {
        bool snapped = rng.randf() < broken;
        // A broken column keeps 30% to 75% of its height.
        double h = snapped ? rng.randf_range(0.3, 0.75) * (ground - top) : ground - top;
        c.draw_rect({x - column / 2, ground - h, column, h}, color);
        // The capital is wider than the shaft and overlaps its top by 2 pixels, which leaves no
        // gap between them.
        c.draw_rect({x - column * 0.7, ground - h - 10, column * 1.4, 12}, color);
        // Only an unbroken column starts an arch. Whether the next one is broken is not yet
        // decided, so an arch may end above a stump.
        if (!snapped && rng.randf() > 0.2) {
            // The arch to the next column: a lintel band with a round opening below it.
            double span = spacing - column;
            std::vector<Vector2> arch;
            // The half circle springs from base, 1.1 radii below top, so its crown is 0.1 radii
            // below top. With spacing 230 and column 46 the radius is 92 and the band is 14 + 9.2
            // pixels thick at the crown.
            double cx = x + spacing / 2, r = span / 2, base = top + r * 1.1;
            arch.push_back({x + column / 2, top - 14});
            arch.push_back({x + spacing - column / 2, top - 14});
            arch.push_back({x + spacing - column / 2, base});
            // Runs the curve from right to left, continuing the outline from the right foot to the
            // left one. The other direction would make the outline cross itself.
            for (int k = 0; k <= 16; ++k) {
                double a = k * PI / 16;
                arch.push_back({cx + std::cos(a) * r, base - std::sin(a) * r});
            }
            arch.push_back({x + column / 2, base});
            c.draw_polygon(arch, color);
        }
    }
    // Fills everything below the ground line, which gives the columns something to stand on until
    // nearer layers cover it.
    c.draw_rect({0, ground, BW, BH - ground}, color);
}

// Rolling ground: a band whose top follows a sum of sines.
void hills(vp::Canvas& c, double base, double amp, double phase, double freq, Color top,
           Color bottom) {
    std::vector<Vector2> pts;
    for (int i = 0; i <= 64; ++i) {
        double x = BW * i / 64.0;
        // The weights add up to 1, so the crest stays within amp of base. The second wave's
        // frequency is not a whole multiple of the first, which keeps the hills from repeating
        // evenly.
        double y = base - amp * (0.6 * std::sin(x * freq + phase) +
                                 0.4 * std::sin(x * freq * 2.3 + phase * 1.7));
        pts.push_back({x, y});
    }
    // The two lower corners close the band, so the gradient runs from the highest crest to the
    // bottom of the image.
    pts.push_back({BW, BH});
    pts.push_back({0, BH});
    gradient_polygon(c, pts, top, bottom);
}

void dust(vp::Canvas& c, vp::Rng& rng, int count, Color color, double max_radius) {
    for (int i = 0; i < count; ++i) {
        // Values in braces are evaluated left to right, so x is drawn before y. As plain function
        // arguments their order would be left to the compiler.
        Vector2 p{rng.randf_range(0, BW), rng.randf_range(0, BH)};
        double r = rng.randf_range(0.8, max_radius);
        c.draw_circle(p, r, color.with_alpha(color.a * rng.randf_range(0.3, 1.0)));
    }
}

// Layers go from far to near, each painted over the last, with the nearer ones darker. All random
// shapes share one generator, so adding or moving a draw changes those after it.
void ruins(vp::Canvas& c) {
    vp::Rng rng(601);
    sky(c, Color::hex(0x0a2325), Color::hex(0x2c6158), Color::hex(0x10302d));
    glow(c, {BW * 0.62, BH * 0.42}, 620, Color(0.75, 0.95, 0.7, 0.34));
    // Light shafts falling from the upper right.
    for (int i = 0; i < 5; ++i) {
        double x = BW * (0.45 + 0.1 * i) + rng.randf_range(-40, 40);
        double w = rng.randf_range(40, 110);
        // Each shaft slants 320 pixels to the left on its way down and fades from alpha 0.07 to
        // nothing at the bottom.
        c.draw_polygon({{x, 0}, {x + w, 0}, {x + w - 320, BH}, {x - 320, BH}},
                       {Color(0.85, 1, 0.8, 0.07), Color(0.85, 1, 0.8, 0.07),
                        Color(0.85, 1, 0.8, 0), Color(0.85, 1, 0.8, 0)},
                       false);
    }
    arcade(c, rng, BH * 0.7, BH * 0.36, 230, 46, Color::hex(0x1b4a44), 0.3);
    hills(c, BH * 0.74, 18, 1.0, 0.004, Color::hex(0x183f3a), Color::hex(0x0f2a28));
    arcade(c, rng, BH * 0.86, BH * 0.28, 420, 80, Color::hex(0x0f2d2b), 0.5);
    hills(c, BH * 0.9, 24, 2.0, 0.003, Color::hex(0x0b2322), Color::hex(0x071817));
    // Hanging vines on the near columns.
    for (int i = 0; i < 14; ++i) {
        double x = rng.randf_range(0, BW), len = rng.randf_range(80, 260);
        std::vector<Vector2> vine;
        // Thirteen points from the top edge down to len, swaying by up to 8 pixels. Adding i to
        // the phase gives each vine a different curve.
        for (int k = 0; k <= 12; ++k)
            vine.push_back({x + 8 * std::sin(k * 0.7 + i), len * k / 12.0});
        c.draw_polyline(vine, Color(0.2, 0.42, 0.2, 0.55), 4.0);
    }
    dust(c, rng, 140, Color(0.8, 1, 0.75, 0.35), 2.6);
}

void amber(vp::Canvas& c) {
    vp::Rng rng(602);
    sky(c, Color::hex(0x2a1406), Color::hex(0x9a5a1c), Color::hex(0x3a1d08));
    glow(c, {BW * 0.3, BH * 0.4}, 700, Color(1, 0.82, 0.45, 0.42));
    // The sun's disc shares its centre with the glow, and the dunes follow so that they can cover
    // either.
    c.draw_circle({BW * 0.3, BH * 0.4}, 90, Color(1, 0.9, 0.65, 0.55));
    hills(c, BH * 0.62, 40, 0.4, 0.0022, Color::hex(0x7a4414), Color::hex(0x4a260a));
    // Obelisks and a leaning gate on the far dunes.
    for (int i = 0; i < 7; ++i) {
        double x = rng.randf_range(80, BW - 80), h = rng.randf_range(120, 300),
               w = rng.randf_range(30, 60);
        double lean = rng.randf_range(-20, 20);
        // The shaft narrows from w to 0.6 w at height h and ends in a point 0.6 w higher; lean
        // moves only the upper corners. The base at 0.66 BH, about 713, lies below the far dune's
        // lowest possible crest, 669.6 + 40, so no obelisk floats.
        c.draw_polygon({{x - w / 2, BH * 0.66},
                        {x + w / 2, BH * 0.66},
                        {x + w * 0.3 + lean, BH * 0.66 - h},
                        {x + lean, BH * 0.66 - h - w * 0.6},
                        {x - w * 0.3 + lean, BH * 0.66 - h}},
                       Color::hex(0x4e290c));
    }
    hills(c, BH * 0.76, 50, 2.2, 0.0018, Color::hex(0x5a300e), Color::hex(0x2f1706));
    hills(c, BH * 0.9, 36, 4.1, 0.0026, Color::hex(0x2e1605), Color::hex(0x1a0c03));
    dust(c, rng, 220, Color(1, 0.85, 0.5, 0.4), 2.4);
}

void crystal(vp::Canvas& c) {
    vp::Rng rng(603);
    sky(c, Color::hex(0x0f0a22), Color::hex(0x3d2c66), Color::hex(0x150f2c));
    glow(c, {BW * 0.5, BH * 0.5}, 760, Color(0.72, 0.62, 1, 0.3));
    // Draws one row of crystals, each as two faces meeting on a ridge from the tip to a point
    // right of the middle. The right face uses darker shades of the same colours, which makes the
    // spire look solid. Width and lean scale with height, so tall spires keep their proportions.
    auto spires = [&](int count, double ground, double hmin, double hmax, Color light, Color dark) {
        for (int i = 0; i < count; ++i) {
            double x = rng.randf_range(-40, BW + 40), h = rng.randf_range(hmin, hmax);
            double w = h * rng.randf_range(0.16, 0.26), lean = rng.randf_range(-0.25, 0.25) * w;
            Vector2 tip{x + lean, ground - h}, l{x - w / 2, ground}, r{x + w / 2, ground};
            Vector2 mid{x + w * 0.1, ground};
            c.draw_polygon({l, tip, mid}, {dark, light, dark});
            c.draw_polygon({mid, tip, r}, {dark.lerp(Color(0, 0, 0, 1), 0.3), light.lerp(dark, 0.4),
                                           dark.lerp(Color(0, 0, 0, 1), 0.3)});
        }
    };
    spires(16, BH * 0.72, 180, 420, Color::hex(0x8f7bd0), Color::hex(0x2c2050));
    hills(c, BH * 0.74, 16, 0.7, 0.004, Color::hex(0x241a44), Color::hex(0x140e28));
    // The nearer row has fewer, taller and darker spires, and comes after the first hills so that
    // it stands in front of them.
    spires(10, BH * 0.92, 240, 560, Color::hex(0x6a56a8), Color::hex(0x1a1232));
    hills(c, BH * 0.93, 20, 3.0, 0.003, Color::hex(0x120c24), Color::hex(0x0a0716));
    dust(c, rng, 180, Color(0.9, 0.85, 1, 0.5), 2.2);
}

void moonwell(vp::Canvas& c) {
    vp::Rng rng(604);
    sky(c, Color::hex(0x040c1a), Color::hex(0x173d4d), Color::hex(0x081a22));
    for (int i = 0; i < 260; ++i) {
        // Stars stop at 60% of the height, 648, above the highest crest the first hills can reach,
        // about 667.
        Vector2 p{rng.randf_range(0, BW), rng.randf_range(0, BH * 0.6)};
        c.draw_circle(p, rng.randf_range(0.7, 1.8), Color(0.9, 0.95, 1, rng.randf_range(0.3, 0.9)));
    }
    glow(c, {BW * 0.7, BH * 0.24}, 420, Color(0.75, 0.9, 1, 0.36));
    c.draw_circle({BW * 0.7, BH * 0.24}, 70, Color::hex(0xe8f1f0));
    // A faint dark disc, shifted right and up, shades the moon and leaves a brighter crescent at
    // its lower left.
    c.draw_circle({BW * 0.7 + 22, BH * 0.24 - 14}, 62, Color(0.08, 0.2, 0.26, 0.35));
    hills(c, BH * 0.66, 46, 0.9, 0.0021, Color::hex(0x12313a), Color::hex(0x0b2029));
    arcade(c, rng, BH * 0.72, BH * 0.46, 300, 38, Color::hex(0x0d252c), 0.45);
    // The well: a pool with the moon's reflection, in a stone rim.
    Vector2 well{BW * 0.5, BH * 0.86};
    std::vector<Vector2> rim, pool;
    // Both outlines are flattened circles around one centre. The rim is 40 pixels wide at the
    // sides but 18 at the front and back, as a ring seen at a slant would be.
    for (int k = 0; k < 64; ++k) {
        double a = 2 * PI * k / 64;
        rim.push_back(well + Vector2{std::cos(a) * 430, std::sin(a) * 96});
        pool.push_back(well + Vector2{std::cos(a) * 390, std::sin(a) * 78});
    }
    hills(c, BH * 0.84, 10, 2.0, 0.003, Color::hex(0x0a1c22), Color::hex(0x050f14));
    // The rim is a filled shape, so the pool has to be painted after it, and both after the hill
    // they are set into.
    c.draw_polygon(rim, Color::hex(0x1d3a40));
    gradient_polygon(c, pool, Color::hex(0x2b6a78), Color::hex(0x0c2a33));
    glow(c, well + Vector2{60, -10}, 180, Color(0.8, 0.95, 1, 0.3));
    dust(c, rng, 90, Color(0.7, 0.95, 1, 0.35), 2.0);
}

// Paints a backdrop on a headless canvas, then breaks up flat areas with a faint, broad mottle.
Image backdrop(const std::function<void(vp::Canvas&)>& paint, uint64_t seed) {
    vp::AppConfig config;
    config.width = BW;
    config.height = BH;
    vp::App app(config);
    app.resize(BW, BH);
    auto* root = app.set_root(std::make_unique<vp::Node2D>("backdrop"));
    // The layer holds paint by reference. That holds good because the frame is rendered before
    // this function returns.
    root->create_child<vp::DrawLayer>("paint", [&](vp::DrawLayer&, vp::Canvas& c) { paint(c); });
    app.step(1);
    Image img = app.render_frame();
    // Cells are 240 pixels, so the image spans 8 by 4.5 of them and the first octave does not
    // repeat within the period of 12.
    Noise mottle(seed, 12);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            // The factor stays between 0.92 and 1.08 and is shared by the three colour channels,
            // so brightness varies but the hue hardly does.
            double f = 0.92 + 0.16 * mottle.fbm(x / 240.0, y / 240.0, 3);
            uint8_t* p = img.at(x, y);
            // Without the clamp a bright channel would wrap: 250 * 1.08 is 270, which a byte
            // stores as 14. The bounds are long because lround returns long and clamp needs one
            // type.
            for (int k = 0; k < 3; ++k) p[k] = uint8_t(std::clamp(std::lround(p[k] * f), 0L, 255L));
            // Forces full opacity, whatever alpha the blended layers left in the frame.
            p[3] = 255;
        }
    }
    return img;
}

}  // namespace

// Reads the output folder, then makes and writes the images one by one. An unknown argument ends
// the run with 2 before anything is painted.
int main(int argc, char** argv) {
    std::string out = "assets/remake";
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg.substr(0, 6) == "--out=") {
            out = std::string(arg.substr(6));
        } else {
            std::fprintf(stderr, "usage: make_textures [--out=DIR]\n");
            return 2;
        }
    }
    struct Job {
        const char* name;
        std::function<Image()> make;
    };
    // The numbers passed to backdrop seed only the mottle; the shapes of each scene come from the
    // seed inside its own function.
    const std::vector<Job> jobs = {
        {"wall_teal.png", wall_teal},
        {"floor_teal.png", floor_teal},
        {"glomby_body.png", glomby_body},
        {"ruin_pressure_bud.png", ruin_pressure_bud},
        {"ruin_seal_material.png", ruin_seal_material},
        {"ruin_gate_stone.png", ruin_gate_stone},
        {"ruins_background.png", [] { return backdrop(ruins, 701); }},
        {"amber_background.png", [] { return backdrop(amber, 702); }},
        {"crystal_background.png", [] { return backdrop(crystal, 703); }},
        {"moonwell_background.png", [] { return backdrop(moonwell, 704); }},
    };
    int failures = 0;
    for (const Job& job : jobs) {
        std::string path = out + "/" + job.name;
        // Made inside the loop, so one finished image is freed before the next is painted.
        Image img = job.make();
        if (!vp::save_png(img, path)) {
            std::fprintf(stderr, "could not write %s\n", path.c_str());
            // A failed write is counted and the remaining images are still made; the exit code is
            // then 1.
            ++failures;
            continue;
        }
        std::printf("%s %dx%d\n", path.c_str(), img.width, img.height);
    }
    return failures == 0 ? 0 : 1;
}
