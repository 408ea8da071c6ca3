// The classic world's drawing kit: the palette, colour rules, the noise every procedural choice
// comes from, rounded rectangles, chiselled plates, masonry and the drifting pillar rows.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/canvas.h"
#include "platform/types.h"

namespace vellomar::classic {

using platform::Canvas;
using platform::Color;
using platform::Rect2;
using platform::Vector2;

struct WorldPalette {
    static constexpr Color BG = Color::hex(0x0b1119);
    static constexpr Color SURFACE = Color::hex(0x162332);
    static constexpr Color SURFACE_RAISED = Color::hex(0x223549);
    static constexpr Color FLOOR_LIT = Color::hex(0x274357);
    static constexpr Color FLOOR_LIT_ALT = Color::hex(0x34536b);
    static constexpr Color WALL = Color::hex(0x31475b);
    static constexpr Color WALL_EDGE = Color::hex(0x526a7d);
    static constexpr Color INK = Color::hex(0xf4efd8);
    static constexpr Color MUTED = Color::hex(0x9fb0bb);
    static constexpr Color LIME = Color::hex(0xb8e34b);
    static constexpr Color GOLD = Color::hex(0xf0b84d);
    static constexpr Color DANGER = Color::hex(0xed6a5a);
    static constexpr Color DOOR_DEEP = Color::hex(0x16304a);
    static constexpr Color DOOR_GLOW = Color::hex(0x4d86b8);
    static constexpr Color DOOR_EDGE = Color::hex(0x8fb6d6);
    static constexpr Color DOOR_MARK = Color::hex(0xcfe6f7);
    static constexpr Color SLIME = Color::hex(0x92d93f);
    static constexpr Color SLIME_DARK = Color::hex(0x477b31);
    static constexpr Color HC_FLOOR = Color::hex(0x08131d);
    static constexpr Color HC_FLOOR_ALT = Color::hex(0x102334);
    static constexpr Color HC_WALL = Color::hex(0x718b9f);
    static constexpr Color HC_WALL_EDGE = Color::hex(0xe1edf3);
    static constexpr Color BLACK{0, 0, 0, 1};
};

// Light falls from the top left.
inline constexpr Vector2 LIGHT_TO_SOURCE{-0.6, -0.8};
inline constexpr Vector2 SHADOW_DIRECTION{0.6, 0.8};
inline constexpr double WALL_SHADOW_LENGTH = 9.0;
inline constexpr double WALL_SHADOW_SOFTNESS = 6.0;

// Red, green and blue moved toward 1 by k / multiplied by 1 - k; alpha kept.
constexpr Color lightened(Color c, double k) {
    return {c.r + (1.0 - c.r) * k, c.g + (1.0 - c.g) * k, c.b + (1.0 - c.b) * k, c.a};
}
constexpr Color darkened(Color c, double k) {
    return {c.r * (1.0 - k), c.g * (1.0 - k), c.b * (1.0 - k), c.a};
}
// Linear in all four channels.
constexpr Color mixed(Color a, Color b, double t) {
    return a.lerp(b, t);
}
inline Color black(double alpha) {
    return {0, 0, 0, alpha};
}

// Noise of three integers in [0, 1): the fractional part of sin(127x + 311y + 74 seed) times
// 43758.5453, the sum taken in integer arithmetic and the rest in double precision.
double hash01(int64_t x, int64_t y, int64_t seed);

// Point buffers the painters reuse, allocated once so painting allocates nothing per frame.
struct WorldBuffers {
    std::vector<Vector2> rounded_rect_points = std::vector<Vector2>(32);
    std::vector<Vector2> masonry_points = std::vector<Vector2>(8);
    std::vector<Color> masonry_colors = std::vector<Color>(8);
    std::vector<Vector2> torch_flame_points = std::vector<Vector2>(6);
    std::vector<Vector2> glomby_mesh_points = std::vector<Vector2>(20);
    std::vector<Color> glomby_mesh_colors = std::vector<Color>(20);
    std::vector<Vector2> glomby_outline_points = std::vector<Vector2>(21);
    std::vector<Vector2> spike_points = std::vector<Vector2>(3);
    std::vector<Vector2> portal_spill_points = std::vector<Vector2>(4);
    std::vector<Vector2> chiseled_points = std::vector<Vector2>(8);
    std::vector<Color> chiseled_colors = std::vector<Color>(8);
    std::vector<Vector2> arc_points = std::vector<Vector2>(8);
    std::vector<Vector2> quad_points = std::vector<Vector2>(4);
};

// Writes the 32 points of a rounded rectangle (8 per corner, top left first, clockwise) into
// out[0..31]; r is used as given.
void set_rounded_rect_points(std::vector<Vector2>& out, const Rect2& rect, double r);
// Filled; the radius is held to 0.48 of the shorter side and a plain rectangle under 0.5.
void paint_rounded_rect(Canvas& canvas, WorldBuffers& buffers, const Rect2& rect, Color color,
                        double radius);
// Outlined; the radius is held to half the shorter side and a plain outline under 0.5.
void paint_rounded_outline(Canvas& canvas, WorldBuffers& buffers, const Rect2& rect, Color color,
                           double radius, double width);
// A rectangle with unevenly cut corners, filled with one colour or, with a visible lower
// colour, a top-to-bottom gradient into it.
void paint_chiseled_rect(Canvas& canvas, WorldBuffers& buffers, const Rect2& rect, Color color,
                         Color lower = {0, 0, 0, 0});
// A carved stone plate: cast shadow, side, face, edge lines, and pins and flecks on large plates.
void paint_stone_plate(Canvas& canvas, WorldBuffers& buffers, const Rect2& rect, Color fill,
                       Color edge, double depth = 7.0);
// One dressed stone with chamfered corners, lit edges and, on large stones, cracks, damp and
// flecks chosen by its seed. A rectangle without area draws nothing.
void paint_masonry_block(Canvas& canvas, WorldBuffers& buffers, const Rect2& rect, Color stone,
                         int seed);

// The two rows of pillar silhouettes behind every screen. Each row slides right at its own
// speed and wraps at its own spacing; the pillars' indices shift with the wraps, so every
// pillar keeps its size and place as it slides.
struct PillarRow {
    static constexpr int ROWS = 2;
    static double spacing(int row) { return 180.0 + 84.0 * row; }
    static double speed(int row) { return 2.4 * (1.0 - 0.38 * row); }
    // The row's offset into one spacing, and how many times it has wrapped, at a time.
    struct Drift {
        double offset = 0.0;
        int64_t wraps = 0;
    };
    static Drift drift(int row, double time, bool reduced_motion);
    struct Pillar {
        double x = 0.0;  // left edge
        double width = 0.0;
        double height = 0.0;
        int64_t index = 0;  // the pillar's own number, which its size comes from
    };
    // Slot k (0 the leftmost) of a row over a background starting at `left`.
    static Pillar pillar(int row, int slot, const Drift& drift, double left);
};

}  // namespace vellomar::classic
