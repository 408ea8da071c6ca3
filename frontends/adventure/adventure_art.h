// The adventure front-end's drawing kit: the shared palette and the primitives every painter uses.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "platform/canvas.h"
#include "platform/image.h"
#include "platform/types.h"

namespace vellomar {

// A wall cell, or a closed door cell, that the body's leading face touches (engine units).
struct SlimeSupport {
    platform::Rect2 rect;
    int bit = 0;  // 0 for a wall, else the door's group bit
};

// One run of slime down a wall, from its start to the point below it where it stops.
struct SlimeDrip {
    platform::Vector2 from;
    platform::Vector2 to;
    double delay = 0.0;  // seconds before it starts to run
};

// The slime of one smear that lies on one support, in engine units of the section.
struct SlimeRegion {
    std::vector<std::vector<platform::Vector2>> patches;
    std::vector<std::vector<platform::Vector2>> highlights;
    std::vector<SlimeDrip> drips;
    int bit = 0;
};

// One smear of slime on a wall or closed door of a section; drawn every frame until the room ends.
struct WallSmear {
    int section = 0;
    double age = 0.0;  // seconds; the frame loop stops counting at 30
    platform::Color tint;
    std::vector<SlimeRegion> geometry;
};

class AdventureArt {
  public:
    AdventureArt() = delete;

    // The play picture's textures, by resource path.
    static constexpr const char* BACKGROUND_TEXTURE_PATH = "assets/remake/ruins_background.png";
    static constexpr const char* WALL_TEXTURE_PATH = "assets/remake/wall_teal.png";
    static constexpr const char* FLOOR_TEXTURE_PATH = "assets/remake/floor_teal.png";
    static constexpr const char* BODY_TEXTURE_PATH = "assets/remake/glomby_body";

    // Ordinary text, light strokes and outlines, the focus ring of buttons.
    static constexpr platform::Color INK = platform::Color::hex(0xf5efd8);
    // Secondary text, locked titles.
    static constexpr platform::Color MUTED = platform::Color::hex(0xb7cdc7);
    // Ink on primary (lime) buttons.
    static constexpr platform::Color DARK = platform::Color::hex(0x102a2d);
    // Primary button fill, selection outlines, default tint of splashes, slime and the trail.
    static constexpr platform::Color LIME = platform::Color::hex(0xc5e75d);
    // Headings and highlights, earned stars, hint arrows, exit-gate inlays, open star gates.
    static constexpr platform::Color GOLD = platform::Color::hex(0xf9ce78);
    // Spike thorns, the urgent move counter and the tide warning.
    static constexpr platform::Color CORAL = platform::Color::hex(0xf38d7e);

    // Role colours -------------------------------------------------------------------------------
    static constexpr platform::Color WHITE{1, 1, 1, 1};
    static constexpr platform::Color SHADOW = platform::Color::hex(0x061315);
    // The vector hero, drawn when its texture is missing.
    static constexpr platform::Color BODY_FILL = platform::Color::hex(0xc3e858);
    static constexpr platform::Color BODY_RIM = platform::Color::hex(0x2f5a22);
    static constexpr platform::Color BODY_GLOSS = platform::Color::hex(0xf4ffd8);
    static constexpr platform::Color BODY_HIGHLIGHT = platform::Color::hex(0xfdfff4);
    // The face.
    static constexpr platform::Color FACE_LINE = platform::Color::hex(0x1f3d1c);
    static constexpr platform::Color EYE_WHITE = platform::Color::hex(0xfffbe9);
    static constexpr platform::Color PUPIL = platform::Color::hex(0x142a22);
    static constexpr platform::Color CHEEK = platform::Color::hex(0xff9357);
    static constexpr platform::Color MOUTH = platform::Color::hex(0x3b1a22);
    static constexpr platform::Color TONGUE = platform::Color::hex(0xff8aa1);
    // Relic panels.
    static constexpr platform::Color PANEL_FILL = platform::Color::hex(0x16393b);
    static constexpr platform::Color PANEL_PAINT_TINT{0.55, 0.67, 0.54, 1};
    static constexpr platform::Color PANEL_EDGE = platform::Color::hex(0xcfe2cb);
    // Hearts.
    static constexpr platform::Color HEART_EMPTY = platform::Color::hex(0x263843);
    static constexpr platform::Color HEART_TOP = platform::Color::hex(0xffcaa6);
    static constexpr platform::Color HEART_BOTTOM = platform::Color::hex(0xbd3a5a);
    static constexpr platform::Color HEART_CHARGING = platform::Color::hex(0xff8c9c);
    static constexpr platform::Color HEART_OUTLINE = platform::Color::hex(0x9fb7a8);
    static constexpr platform::Color HEART_GLINT = platform::Color::hex(0xfff6ef);
    // Wall stones.
    static constexpr platform::Color STONE_BASE = platform::Color::hex(0x2a4543);
    static constexpr platform::Color STONE_TOP_BEVEL = platform::Color(0.86, 0.93, 0.88, 0.55);
    static constexpr platform::Color STONE_LEFT_BEVEL = platform::Color::hex(0x9bb8a9);
    static constexpr platform::Color STONE_DEEP = platform::Color::hex(0x0b2324);
    static constexpr platform::Color MOSS = platform::Color::hex(0x6e8a2c);
    // Gates: the two tints tell exits (gold) from inner gates (blue-green).
    static constexpr platform::Color GATE_EXIT_TINT = platform::Color::hex(0xffdc8b);
    static constexpr platform::Color GATE_INNER_TINT = platform::Color::hex(0xa6dcd3);
    static constexpr platform::Color GATE_JAMB = platform::Color::hex(0x15322f);
    static constexpr platform::Color GATE_STONE_TINT = platform::Color::hex(0xc8d3ce);
    // Spikes.
    static constexpr platform::Color SPIKE_BASE = platform::Color::hex(0x3d4b57);
    static constexpr platform::Color SPIKE_SHADE = platform::Color::hex(0xbf574d);
    static constexpr platform::Color SPIKE_SHINE = platform::Color(1.0, 0.9, 0.86, 0.85);
    // Sticky coatings.
    static constexpr platform::Color STICKY_AMBER = platform::Color::hex(0xdf9f35);
    static constexpr platform::Color STICKY_BAND = platform::Color::hex(0xffcf6c);
    static constexpr platform::Color STICKY_EDGE = platform::Color::hex(0x5a3410);
    static constexpr platform::Color STICKY_SHINE = platform::Color::hex(0xfff3b2);
    static constexpr platform::Color STICKY_BUBBLE = platform::Color::hex(0xfff5da);

    // The play picture's backdrop veils, floor and tide.
    static constexpr platform::Color BACKDROP_FILL = platform::Color::hex(0x061719);
    static constexpr platform::Color VEIL_TEAL = platform::Color::hex(0x04191c);
    static constexpr platform::Color VEIL_VIOLET = platform::Color::hex(0x120a22);
    static constexpr platform::Color WASH_VIOLET = platform::Color::hex(0x6a4aa8);
    static constexpr platform::Color SIDE_SHADE = platform::Color::hex(0x020a0b);
    static constexpr platform::Color FLOOR_FILL = platform::Color::hex(0x173b3c);
    static constexpr platform::Color FLOOR_CONTRAST_TINT{0.62, 0.66, 0.66, 1};
    static constexpr platform::Color WATER = platform::Color::hex(0x3fa7b0);
    static constexpr platform::Color WATER_LINE = platform::Color::hex(0xd8f6f2);
    static constexpr platform::Color BUBBLE = platform::Color::hex(0xe4fbf8);

    // Colour arithmetic
    // ---------------------------------------------------------------------------- Each of red,
    // green and blue moved the fraction f of the way to 1; alpha kept.
    static constexpr platform::Color lightened(platform::Color c, double f) {
        return {c.r + (1.0 - c.r) * f, c.g + (1.0 - c.g) * f, c.b + (1.0 - c.b) * f, c.a};
    }
    // Each of red, green and blue multiplied by 1 - f; alpha kept.
    static constexpr platform::Color darkened(platform::Color c, double f) {
        return {c.r * (1.0 - f), c.g * (1.0 - f), c.b * (1.0 - f), c.a};
    }
    static constexpr platform::Color at_alpha(platform::Color c, double a) {
        return {c.r, c.g, c.b, a};
    }
    // On a palette-material canvas: paint the hero texture in this tint.
    static constexpr platform::Color hero_flag(platform::Color tint, double alpha) {
        return {tint.r, tint.g, tint.b + 2.0, alpha};
    }

    // Textures the kit owns
    // ------------------------------------------------------------------------
    static constexpr std::string_view GATE_STONE_PATH = "assets/remake/wall_teal.png";
    static constexpr std::string_view PANEL_PAINT_PATH = "assets/remake/floor_teal.png";
    // Loaded on the first call; null when the file is missing, which draws the shape untextured.
    static const platform::TextureRef& GATE_STONE();
    static const platform::TextureRef& PANEL_PAINT();

    // Every texture of the front-end by resource path, read and decoded on its first use and
    // then shared by every game of the process (textures are read-only once loaded; several
    // worlds and kits name the same file); null when the resource does not exist.
    static const platform::TextureRef& texture(std::string_view path);
    static bool texture_loaded(std::string_view path);
    // Drops them all, so the next use reads the file again (a cold start).
    static void forget_textures();

    // Primitives
    // -----------------------------------------------------------------------------------
    static void round_rect(platform::Canvas& canvas, const platform::Rect2& rect,
                           platform::Color color, double radius = 12.0);
    // A filled 24-gon.
    static void ellipse(platform::Canvas& canvas, platform::Vector2 center,
                        platform::Vector2 extent, platform::Color color);
    static void relic_panel(platform::Canvas& canvas, const platform::Rect2& rect,
                            double opacity = 0.94);
    static void star(platform::Canvas& canvas, platform::Vector2 center, double radius,
                     platform::Color color);
    static void heart(platform::Canvas& canvas, platform::Vector2 center, double radius,
                      double fill, bool charging = false, double time = 0.0);
    // Kinds: "undo", "restart", "play", "left", "right", "home", "lock", "check"; others draw
    // nothing.
    static void icon(platform::Canvas& canvas, std::string_view kind, platform::Vector2 center,
                     platform::Color color, double scale = 1.0);
    static bool is_icon(std::string_view kind);
    static void arrow(platform::Canvas& canvas, platform::Vector2 point,
                      platform::Vector2 direction, platform::Color color, double length = 25.0);
    // The hero in the rectangle it is given; moods "idle", "squish", "happy", "surprised".
    static void jelly(platform::Canvas& canvas, const platform::Rect2& rect,
                      const platform::TextureRef& texture, double time,
                      std::string_view mood = "idle", platform::Vector2 look = {},
                      double alpha = 1.0, double wobble = 0.0, platform::Color tint = WHITE);
    static void splash(platform::Canvas& canvas, platform::Vector2 point,
                       platform::Vector2i direction, double age, double energy,
                       platform::Color tint = LIME);
    // exposed: top, left, right, bottom.
    static void stone(platform::Canvas& canvas, const platform::Rect2& rect,
                      const platform::TextureRef& texture, int seed_value,
                      std::array<bool, 4> exposed);
    static void gate(platform::Canvas& canvas, platform::Vector2 at, platform::Vector2i direction,
                     double span, bool exit_gate, double cell = 48.0);
    static void spike(platform::Canvas& canvas, const platform::Rect2& rect, char symbol);
    static void sticky_wall(platform::Canvas& canvas, const platform::Rect2& rect);
    // Draws nothing: the slime of one impact clipped to each support it reaches, in support
    // order, in engine units. Called once when the smear is made.
    static std::vector<SlimeRegion> slime_geometry(platform::Vector2 point,
                                                   platform::Vector2i direction, double span,
                                                   const std::vector<SlimeSupport>& supports,
                                                   int seed_value);
    // One stored smear, drawn in engine units through a transform at origin scaled by unit.
    static void wall_slime(platform::Canvas& canvas, const WallSmear& smear,
                           platform::Vector2 origin, double unit, int mask, bool reduced);

    // Vertex counts the primitives keep, so every redraw costs the same.
    static constexpr int ELLIPSE_POINTS = 24;
    static constexpr int STAR_POINTS = 10;
    static constexpr int HEART_POINTS = 64;
    static constexpr int SLIME_POINTS = 48;
    static constexpr int STICKY_SAMPLES = 17;
};

}  // namespace vellomar
