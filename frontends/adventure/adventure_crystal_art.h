// Switch crystals and door seals of a room section: buds, empty settings and bursts, seal runs
// with stone caps, and the eight group runes, drawn at once on the canvas they are given.
#pragma once

#include <array>
#include <map>
#include <string_view>
#include <vector>

#include "engine/puzzle_types.h"
#include "platform/canvas.h"
#include "platform/image.h"
#include "platform/types.h"

namespace vellomar {

// Seconds since each group was shown latched, keyed by its bit; a bit that is absent counts as
// long ago.
using LightPulses = std::map<int, double>;

// One rectangle of one or more door cells of one group, in engine units.
struct BarrierRun {
    IntRect rect;
    int id = 0;
    int bit = 1;
    bool operator==(const BarrierRun&) const = default;
};

class AdventureCrystalArt {
  public:
    AdventureCrystalArt() = delete;

    // Group colours by id modulo 8.
    static constexpr std::array<platform::Color, 8> COLORS = {
        platform::Color::hex(0xbaa5ee), platform::Color::hex(0x78d7cf),
        platform::Color::hex(0xefa9c7), platform::Color::hex(0xe8ca84),
        platform::Color::hex(0x98b9ec), platform::Color::hex(0xaacc89),
        platform::Color::hex(0xe8a589), platform::Color::hex(0xd6bedf)};
    // Seconds a switch's burst lasts; the frame loop stops counting a pulse here.
    static constexpr double PULSE_DURATION = 0.55;
    // A door's slivers fade over this long once its group opens.
    static constexpr double SLIVER_DURATION = 0.24;

    // Role colours.
    static constexpr platform::Color CONTRAST_RUNE = platform::Color::hex(0xfbf9df);
    static constexpr platform::Color SETTING_RUNE = platform::Color::hex(0x718c80);
    static constexpr platform::Color SETTING_RUNE_CONTRAST = platform::Color::hex(0xb5c5b3);
    static constexpr platform::Color SOCKET_TINT = platform::Color::hex(0x879d91);
    static constexpr platform::Color SOCKET_TINT_CONTRAST = platform::Color::hex(0xbac5b9);
    static constexpr platform::Color HOLE = platform::Color::hex(0x0d2426);
    static constexpr platform::Color SETTING_LIP = platform::Color::hex(0x9fb5a6);
    static constexpr platform::Color SWITCH_SHADOW = platform::Color::hex(0x041011);
    static constexpr platform::Color RUNE_OUTLINE = platform::Color(0.03, 0.05, 0.1, 0.95);
    static constexpr platform::Color SPARKLE = platform::Color::hex(0xfff8e0);
    static constexpr platform::Color BEVEL_LIGHT = platform::Color::hex(0xe6ecea);
    static constexpr platform::Color BEVEL_DARK = platform::Color::hex(0x0b2527);
    static constexpr platform::Color CAP_TINT = platform::Color::hex(0xbfd0c4);

    static constexpr std::string_view BUD_PATH = "assets/remake/ruin_pressure_bud.png";
    static constexpr std::string_view SEAL_PATH = "assets/remake/ruin_seal_material.png";
    static constexpr std::string_view SOCKET_STONE_PATH = "assets/remake/ruin_gate_stone.png";
    // Loaded on the first call (through the front-end's shared textures); null when missing.
    static const platform::TextureRef& BUD();
    static const platform::TextureRef& SEAL();
    static const platform::TextureRef& SOCKET_STONE();

    // The switches of one section; origin is the canvas position of the section's top-left
    // corner, unit the canvas length of one engine unit, mask the switch mask as shown.
    static void switches(platform::Canvas& canvas, const std::vector<SwitchRecord>& entries,
                         platform::Vector2 origin, double unit, int mask, const LightPulses& pulses,
                         double time, bool reduced, bool contrast);
    // The doors of one section, merged into runs on every call.
    static void barriers(platform::Canvas& canvas, const std::vector<DoorRecord>& entries,
                         platform::Vector2 origin, double unit, int mask, const LightPulses& pulses,
                         double time, bool reduced, bool contrast);

    // Neighbouring door cells of one group merged into rectangles, scanning pairs in list order,
    // so how an irregular group is cut follows the order of its doors.
    static std::vector<BarrierRun> _runs(const std::vector<DoorRecord>& entries);
    static void _empty_setting(platform::Canvas& canvas, const platform::Rect2& rect, int id,
                               bool contrast);
    static void _activation(platform::Canvas& canvas, platform::Vector2 center, double size,
                            platform::Color tint, int id, double age);
    static void _barrier(platform::Canvas& canvas, const platform::Rect2& rect, int id, bool on,
                         double age, bool contrast);
    static platform::Color _mineral(platform::Color tint) {
        return {tint.r + 2.0, tint.g, tint.b, tint.a};
    }
    // A run-frame point (x across the run, y along it, both 0..1) placed in the run's rectangle.
    static platform::Vector2 _axis_point(const platform::Rect2& rect, platform::Vector2 p);
    static std::vector<platform::Vector2> _axis_points(const platform::Rect2& rect,
                                                       const std::vector<platform::Vector2>& pts);
    // Fills a polygon; with a texture, maps it over map_rect with its vertical axis along the
    // run and the colour as modulate. A missing texture draws nothing.
    static void _polygon(platform::Canvas& canvas, const std::vector<platform::Vector2>& points,
                         platform::Color color);
    static void _polygon(platform::Canvas& canvas, const std::vector<platform::Vector2>& points,
                         platform::Color color, const platform::TextureRef& texture,
                         const platform::Rect2& map_rect);
    static void _rune(platform::Canvas& canvas, int id, platform::Vector2 center, double size,
                      platform::Color color, double stroke);
};

}  // namespace vellomar
