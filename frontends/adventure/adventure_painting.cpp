// Interim painting of the world layers in plain shapes: the room (floor, walls, sticky coats,
// spikes, gates, switches, doors), the body and effects,
// plus the two text primitives that every painter uses.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "adventure/adventure_cosmetics.h"
#include "frontends/adventure/adventure.h"
#include "frontends/adventure/adventure_art.h"
#include "platform/scene_tree.h"

namespace vellomar {

using platform::Canvas;
using platform::Color;
using platform::Rect2;
using platform::Vector2;

namespace {

constexpr Color FLOOR = Color::hex(0x1d4446);
constexpr Color FLOOR_LINE = Color::hex(0x24504f);
constexpr Color WALL = Color::hex(0x5d8a80);
constexpr Color WALL_EDGE = Color::hex(0x3a5f58);
constexpr Color INNER_GATE = Color::hex(0x6fb4f2);
constexpr Color DOOR = Color::hex(0x9c7fe0);
constexpr Color SHADOW = Color::hex(0x06181a);

Rect2 to_design(Vector2 origin, double k, const IntRect& r) {
    return {origin + Vector2{double(r.position.x), double(r.position.y)} * k,
            Vector2{double(r.size.x), double(r.size.y)} * k};
}

}  // namespace

Vector2 AdventureGame::_world_point(Vector2 units, int section) const {
    if (section < 0) section = visual_section;
    Vector2 offset;
    auto it = section_offsets.find(section);
    if (it != section_offsets.end()) offset = it->second;
    return board_rect.position + offset + units * (cell_size / 8.0);
}

void AdventureGame::_text(Canvas& c, const std::string& value, Vector2 at, int pixels, Color color,
                          bool center, bool heading) {
    const platform::FontRef& font = heading ? title_font : body_font;
    if (!font) return;
    double size = (larger_text && pixels < 36) ? std::floor(pixels * 1.12) : double(pixels);
    if (center) at.x -= font->string_width(value, size) / 2.0;
    c.draw_string(font, at + Vector2{0, 2}, value, size, SHADOW.with_alpha(0.6 * color.a));
    c.draw_string(font, at, value, size, color);
}

void AdventureGame::_paragraph(Canvas& c, const std::string& value, const Rect2& rect, int pixels,
                               Color color) {
    if (!body_font) return;
    double size = larger_text ? std::floor(pixels * 1.12) : double(pixels);
    // The first baseline sits one size below the top.
    double top = rect.position.y + size - body_font->ascent(size);
    c.draw_multiline_string(body_font, {rect.position.x, top}, value, size, rect.size.x, color,
                            platform::HAlign::CENTER);
}

void AdventureGame::_paint_background(PaintLayer& layer, Canvas& c) {
    Vector2 v = tree() ? tree()->viewport_size() : size();
    c.draw_polygon({{0, 0}, {v.x, 0}, {v.x, v.y}, {0, v.y}},
                   std::vector<Color>{Color::hex(0x183a3f), Color::hex(0x183a3f),
                                      Color::hex(0x0b1f24), Color::hex(0x0b1f24)},
                   false);
}

void AdventureGame::_paint_board(PaintLayer& layer, Canvas& c) {
    if (screen != "play") return;
    const VellomarPuzzle& engine = _engine();
    double k = cell_size / 8.0;
    for (const auto& [section, offset] : section_offsets) {
        Vector2 origin = board_rect.position + offset;
        IntVec cells = engine.section_size(section);
        Vector2 size{cells.x * cell_size, cells.y * cell_size};
        c.draw_rounded_rect({origin - Vector2{10, 10}, size + Vector2{20, 20}}, 14,
                            SHADOW.with_alpha(0.55));
        c.draw_rect({origin, size}, FLOOR);
        for (int x = 1; x < cells.x; ++x) {
            c.draw_line(origin + Vector2{x * cell_size, 0}, origin + Vector2{x * cell_size, size.y},
                        FLOOR_LINE, 1.0);
        }
        for (int y = 1; y < cells.y; ++y) {
            c.draw_line(origin + Vector2{0, y * cell_size}, origin + Vector2{size.x, y * cell_size},
                        FLOOR_LINE, 1.0);
        }
        for (const IntRect& wall : engine.section_walls(section)) {
            Rect2 r = to_design(origin, k, wall);
            c.draw_rect(r, WALL_EDGE);
            c.draw_rect(r.grow(-2.0), WALL);
        }
        for (const IntRect& sticky : engine.section_sticky(section)) {
            c.draw_rect(to_design(origin, k, sticky).grow(-5.0),
                        AdventureArt::LIME.with_alpha(0.7));
        }
        for (const SpikeRecord& spike : engine.section_spikes(section)) {
            Rect2 r = to_design(origin, k, spike.rect).grow(-3.0);
            Vector2 a = r.position, b = r.end();
            Vector2 mid = r.center();
            std::vector<Vector2> tri;
            switch (spike.symbol) {
                case '>':
                    tri = {{a.x, a.y}, {b.x, mid.y}, {a.x, b.y}};
                    break;
                case 'v':
                    tri = {{a.x, a.y}, {b.x, a.y}, {mid.x, b.y}};
                    break;
                case '<':
                    tri = {{b.x, a.y}, {b.x, b.y}, {a.x, mid.y}};
                    break;
                default:
                    tri = {{a.x, b.y}, {mid.x, a.y}, {b.x, b.y}};
                    break;
            }
            c.draw_polygon(tri, AdventureArt::CORAL);
        }
        for (const GateRecord& gate : engine.section_gates(section)) {
            Color color = gate.to < 0 ? AdventureArt::GOLD : INNER_GATE;
            double from = gate.span.x * k, to = gate.span.y * k, t = 8.0;
            Rect2 r;
            if (gate.dir.x > 0) r = {origin + Vector2{size.x - t / 2, from}, {t, to - from}};
            if (gate.dir.x < 0) r = {origin + Vector2{-t / 2, from}, {t, to - from}};
            if (gate.dir.y > 0) r = {origin + Vector2{from, size.y - t / 2}, {to - from, t}};
            if (gate.dir.y < 0) r = {origin + Vector2{from, -t / 2}, {to - from, t}};
            c.draw_rounded_rect(r, 3, color);
        }
        for (const SwitchRecord& sw : engine.section_switches(section)) {
            Rect2 r = to_design(origin, k, sw.rect);
            bool lit = (visual_switch_mask & sw.bit) != 0;
            c.draw_circle(r.center(), cell_size * 0.3,
                          lit ? AdventureArt::GOLD : DOOR.with_alpha(0.5));
            c.draw_circle_outline(r.center(), cell_size * 0.3, DOOR, 2.0);
        }
        for (const DoorRecord& door : engine.section_doors(section)) {
            Rect2 r = to_design(origin, k, door.rect).grow(-2.0);
            if (visual_switch_mask & door.bit) {
                c.draw_rect(r, DOOR.with_alpha(0.9), false, 2.0);
            } else {
                c.draw_rect(r, DOOR);
            }
        }
    }
}

void AdventureGame::_paint_actors(PaintLayer& layer, Canvas& c) {
    if (screen != "play") return;
    double k = cell_size / 8.0;
    for (const TrailPoint& p : trail_points) {
        if (!section_offsets.count(p.section)) continue;
        c.draw_circle(_world_point(p.point, p.section), 3.0 * (1.0 - p.age / 0.48),
                      AdventureArt::LIME.with_alpha(0.45));
    }
    for (const SplashMark& s : splashes) {
        if (!section_offsets.count(s.section)) continue;
        double fade = 1.0 - s.age / 0.58;
        c.draw_circle(_world_point(s.point, s.section), (3.0 + 5.0 * s.energy) * (0.6 + s.age),
                      AdventureArt::LIME.with_alpha(0.7 * fade));
    }
    Vector2 centre = _world_point(visual_anchor);
    Vector2 body = visual_size * k;
    double wobble = 1.0 + 0.08 * impact_wobble * std::sin(time * 40.0);
    body = {body.x * wobble, body.y / wobble};
    Color tint = platform::Color::hex(Cosmetics::skin(selected_skin).color);
    Rect2 r{centre - body * 0.5, body};
    c.draw_rounded_rect(r, std::min(body.x, body.y) * 0.35, tint);
    // Two eyes looking the way Glomby last went.
    double eye = std::max(1.5, std::min(body.x, body.y) * 0.12);
    Vector2 gaze = look * (eye * 0.5);
    double spread = std::min(body.x * 0.22, 10.0 * k);
    for (double side : {-1.0, 1.0}) {
        Vector2 at = centre + Vector2{side * spread, -std::min(body.y * 0.12, 4.0 * k)} + gaze;
        c.draw_circle(at, eye, AdventureArt::DARK);
    }
    for (const Particle& p : particles) {
        double fade = 1.0 - p.age / std::max(p.life, 1e-6);
        c.draw_circle(p.position, p.radius * (p.star ? 1.4 : 1.0), p.color.with_alpha(fade));
    }
}

void AdventureGame::_paint_tutorial(PaintLayer& layer, Canvas& c) {}

void AdventureGame::_show_switch_mask(int mask) {
    int fresh = mask & ~visual_switch_mask;
    for (int bit = 1; bit > 0 && bit <= fresh; bit <<= 1) {
        if (fresh & bit) light_pulses[bit] = 0.0;
    }
    if (fresh && !preview_active) _feedback("crystal", 0.7);
    visual_switch_mask = mask;
}

}  // namespace vellomar
