// The root's drawing kit: frames that slide with the screen, text that fits its rect, panels,
// rounded shapes, stars, unit rectangles and button glows, shared by every screen drawer.
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "frontends/classic/game.h"

namespace vellomar::classic {

using platform::Canvas;
using platform::FontRef;
using platform::HAlign;

namespace {

constexpr double PI = std::numbers::pi;
constexpr std::string_view ELLIPSIS = "\xE2\x80\xA6";

Vector2 real(IntVec v) {
    return {double(v.x), double(v.y)};
}

}  // namespace

// ---- Frames -----------------------------------------------------------------------------------

Vector2 VellomarGame::_screen_draw_origin() const {
    return design_origin + screen_transition_offset * layout_scale;
}

void VellomarGame::_set_screen_base(Canvas& canvas) const {
    canvas.set_transform(_screen_draw_origin(), 0.0, {layout_scale, layout_scale});
}

void VellomarGame::_set_screen_part(Canvas& canvas, int order, Vector2 extra) const {
    canvas.set_transform(_screen_draw_origin() + (_scene_part_offset(order) + extra) * layout_scale,
                         0.0, {layout_scale, layout_scale});
}

// ---- Shapes -----------------------------------------------------------------------------------

void VellomarGame::_set_star_points(Vector2 center, double radius) {
    for (int i = 0; i < 10; ++i) {
        const double angle = -0.5 * PI + i * PI / 5.0;
        const double r = i % 2 == 0 ? radius : 0.44 * radius;
        star_points[size_t(i)] = center + Vector2{std::cos(angle), std::sin(angle)} * r;
    }
}

void VellomarGame::_draw_star(Canvas& canvas, Vector2 center, double radius, Color color) {
    _set_star_points(center, radius);
    canvas.draw_polygon(star_points, color);
}

void VellomarGame::_draw_rounded_rect(Canvas& canvas, const Rect2& rect, Color color,
                                      double radius) {
    paint_rounded_rect(canvas, world_buffers, rect, color, radius);
}

void VellomarGame::_draw_rounded_outline(Canvas& canvas, const Rect2& rect, Color color,
                                         double radius, double width) {
    paint_rounded_outline(canvas, world_buffers, rect, color, radius, width);
}

void VellomarGame::_draw_panel(Canvas& canvas, const Rect2& rect, Color fill, Color border) {
    const Color stone = Color::hex(0x344957);
    const Color face = mixed(fill, stone.with_alpha(fill.a), 0.54);
    const Color edge = mixed(border, Color::hex(0x829193).with_alpha(border.a), 0.5);
    paint_stone_plate(canvas, world_buffers, rect, face, edge, 11.0);
}

void VellomarGame::_draw_ui_glow(Canvas& canvas, const std::string& key, Color color) {
    const auto it = ui.find(key);
    if (it == ui.end() || !it->second) return;
    const MountedButton* b = it->second;
    const double a = b->opacity();
    if (a <= 0.02) return;
    const Rect2 r{b->position(), b->size()};
    for (int pass = 3; pass >= 1; --pass) {
        const double alpha = (0.012 + 0.018 * (3 - pass)) * a * a;
        _draw_rounded_rect(canvas, r.grow(3.0 + 5.0 * pass), color.with_alpha(alpha),
                           15.0 + 3.0 * pass);
    }
}

// ---- Unit rectangles --------------------------------------------------------------------------

Rect2 VellomarGame::_u_rect_to_design(const IntRect& units) const {
    return _u_rect_to_design_at(units, {});
}

Rect2 VellomarGame::_attract_u_rect(const IntRect& units, const Rect2& room, double cell) const {
    const double k = cell / double(UNITS_PER_CELL);
    return {room.position + real(units.position) * k, real(units.size) * k};
}

// ---- Text -------------------------------------------------------------------------------------

VellomarGame::FittedLine VellomarGame::_fit_single_line(const FontRef& font, std::string_view text,
                                                        double size, double width) const {
    FittedLine fit;
    fit.size = size;
    if (!font || width <= 0.0 || text.empty()) return fit;
    const double full = font->string_width(text, size);
    if (full <= width) return fit;
    // Shrinking keeps the whole text while it can: down to four fifths of the size. Widths
    // are not quite proportional to the size (glyph advances round), so the estimate is
    // refined until the line fits.
    const double smallest = MIN_TEXT_FIT_SCALE * size;
    double shrunk = std::max(smallest, size * width / full);
    for (int i = 0; i < 8; ++i) {
        const double w = font->string_width(text, shrunk);
        if (w <= width) {
            fit.size = shrunk;
            return fit;
        }
        if (shrunk <= smallest) break;
        shrunk = std::max(smallest, std::min(shrunk * width / w, shrunk - 0.05));
    }
    shrunk = smallest;
    fit.size = shrunk;
    // Still too wide: keep as many whole code points as fit ahead of an ellipsis.
    std::vector<size_t> ends;
    for (size_t i = 0; i < text.size();
         i += std::max<size_t>(1, platform::utf8_char_length(text, i)))
        ends.push_back(i);
    size_t lo = 0, hi = ends.size();  // the answer keeps ends[lo] bytes; ends[0] == 0
    std::string candidate;
    const auto fits = [&](size_t k) {
        candidate.assign(text.substr(0, ends[k]));
        while (!candidate.empty() && candidate.back() == ' ') candidate.pop_back();
        candidate.append(ELLIPSIS);
        return font->string_width(candidate, shrunk) <= width;
    };
    while (lo + 1 < hi) {
        const size_t mid = (lo + hi) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid;
    }
    fits(lo);
    fit.text = candidate;
    fit.truncated = true;
    return fit;
}

void VellomarGame::_draw_text_line(Canvas& canvas, std::string_view text, const Rect2& rect,
                                   double font_size, Color color, const FontRef& font,
                                   HAlign align) {
    const FontRef& face = font ? font : ui_font;
    if (!face || text.empty()) return;
    const double size = _text_size(font_size);
    double drawn_size = size;
    std::string_view drawn = text;
    if (face->string_width(text, size) > rect.size.x) {
        // An overflowing line is fitted once and looked up while it stays in the same rect.
        uint64_t h = std::hash<std::string_view>{}(text);
        h ^= std::hash<double>{}(size) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        h ^= std::hash<double>{}(rect.size.x) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        h ^= face->id() + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        auto it = text_fit_cache.find(h);
        if (it == text_fit_cache.end() || it->second.source != text) {
            if (text_fit_cache.size() >= TEXT_FIT_CACHE_LIMIT) text_fit_cache.clear();
            FittedText entry{std::string(text), _fit_single_line(face, text, size, rect.size.x)};
            it = text_fit_cache.insert_or_assign(h, std::move(entry)).first;
        }
        drawn_size = it->second.fit.size;
        if (it->second.fit.truncated) drawn = it->second.fit.text;
    }
    const double baseline = rect.position.y + (rect.size.y - face->line_height(drawn_size)) * 0.5 +
                            face->ascent(drawn_size);
    canvas.draw_string(face, {rect.position.x, baseline}, drawn, drawn_size, _text_color(color),
                       align, rect.size.x);
}

void VellomarGame::_draw_text_center(Canvas& canvas, std::string_view text, const Rect2& rect,
                                     double font_size, Color color, const FontRef& font) {
    _draw_text_line(canvas, text, rect, font_size, color, font, HAlign::CENTER);
}

void VellomarGame::_draw_text_left(Canvas& canvas, std::string_view text, const Rect2& rect,
                                   double font_size, Color color, const FontRef& font) {
    _draw_text_line(canvas, text, rect, font_size, color, font, HAlign::LEFT);
}

double VellomarGame::_draw_text_multiline(Canvas& canvas, std::string_view text, const Rect2& rect,
                                          double font_size, Color color, const FontRef& font,
                                          HAlign align) {
    const FontRef& face = font ? font : body_font;
    if (!face || text.empty()) return 0.0;
    return canvas
        .draw_multiline_string(face, rect.position, text, _text_size(font_size), rect.size.x,
                               _text_color(color), align)
        .height();
}

}  // namespace vellomar::classic
