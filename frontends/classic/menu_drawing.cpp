// The root's drawing kit: frames that slide with the screen, text that fits its rect, panels,
// rounded shapes, stars, unit rectangles and button glows, shared by every screen drawer.
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "frontends/classic/game.h"
#include "frontends/common/fit_text.h"

namespace vellomar::classic {

using platform::Canvas;
using platform::FontRef;
using platform::HAlign;

namespace {

using P = WorldPalette;
constexpr double PI = std::numbers::pi;

}  // namespace

// ---- Frames -----------------------------------------------------------------------------------

Vector2 VellomarGame::_screen_draw_origin() const {
    // The flow's offset is in design units, so it goes through the design-to-screen mapping as a
    // rectangle without a size; just the mapped position is kept. The result is in screen units
    // and must not be multiplied by layout_scale again.
    return _design_rect_to_screen({flow_.offset(), {}}).position;
}

// The transform for whatever has to line up with the mounted buttons, whose positions are in
// design units. The drawers come back to it after their sliding parts, because a part's offset
// stays on the canvas until another transform replaces it.
void VellomarGame::_set_screen_base(Canvas& canvas) const {
    canvas.set_transform(_screen_draw_origin(), 0.0, {layout_scale, layout_scale});
}

// Both the offset of the part and `extra` are design units, so their sum is scaled before it joins
// an origin that is already in screen units. Pieces given different orders can move apart from one
// another during a transition.
void VellomarGame::_set_screen_part(Canvas& canvas, int order, Vector2 extra) const {
    canvas.set_transform(_screen_draw_origin() + (_scene_part_offset(order) + extra) * layout_scale,
                         0.0, {layout_scale, layout_scale});
}

// ---- Shapes -----------------------------------------------------------------------------------

void VellomarGame::_set_star_points(Vector2 center, double radius) {
    // Ten points 36 degrees apart, starting straight up because y grows downward. Even points are
    // tips and odd ones notches at 0.44 of the radius: with radius 10, point 0 lies 10 above the
    // centre and point 1 lies 4.4 away. The points are written by index, so star_points must
    // already hold ten.
    for (int i = 0; i < 10; ++i) {
        const double angle = -0.5 * PI + i * PI / 5.0;
        const double r = i % 2 == 0 ? radius : 0.44 * radius;
        star_points[size_t(i)] = center + Vector2{std::cos(angle), std::sin(angle)} * r;
    }
}

void VellomarGame::_draw_star(Canvas& canvas, Vector2 center, double radius, Color color) {
    // The point buffer is shared by all stars, so it is refilled right before the polygon is
    // drawn; points set for one star do not outlive the next call.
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
    // The stone colour is given the fill's own alpha before mixing, so the blend shifts the hue
    // and leaves the panel as translucent as the caller asked. The edge is treated the same way
    // with the border's alpha.
    const Color face = mixed(fill, stone.with_alpha(fill.a), 0.54);
    const Color edge = mixed(border, Color::hex(0x829193).with_alpha(border.a), 0.5);
    paint_stone_plate(canvas, world_buffers, rect, face, edge, 11.0);
}

// Accepts null, so callers can hand over the result of a lookup without testing it. The glow
// follows the button's current position, not its resting one, and expects the base transform to be
// set.
void VellomarGame::_draw_ui_glow(Canvas& canvas, const MountedButton* b, Color color) {
    if (!b) return;
    const double a = b->opacity();
    if (a <= 0.02) return;
    const Rect2 r{b->position(), b->size()};
    // Passes run from the widest to the tightest and overlap, so the light builds up toward the
    // button. At full opacity pass 3 grows the rect by 18 at alpha 0.012, pass 2 by 13 at 0.030
    // and pass 1 by 8 at 0.048. Squaring the opacity makes the glow fade sooner than the button
    // does.
    for (int pass = 3; pass >= 1; --pass) {
        const double alpha = (0.012 + 0.018 * (3 - pass)) * a * a;
        _draw_rounded_rect(canvas, r.grow(3.0 + 5.0 * pass), color.with_alpha(alpha),
                           15.0 + 3.0 * pass);
    }
}

// ---- Unit rectangles --------------------------------------------------------------------------

Rect2 VellomarGame::_u_rect_to_design(const IntRect& units) const {
    return painter_.unit_rect(units);
}

// ---- Text -------------------------------------------------------------------------------------

void VellomarGame::_draw_text_line(Canvas& canvas, std::string_view text, const Rect2& rect,
                                   double font_size, Color color, const FontRef& font,
                                   HAlign align) {
    // An unset font means ui_font here, while the multiline version falls back to body_font. With
    // no usable font or no text, nothing is drawn or recorded.
    const FontRef& face = font ? font : ui_font;
    if (!face || text.empty()) return;
    // Callers pass the nominal size and _text_size is applied here, once. Passing a size that has
    // already been through it would apply it twice.
    const double size = _text_size(font_size);
    double drawn_size = size;
    std::string_view drawn = text;
    if (face->string_width(text, size) > rect.size.x) {
        // An overflowing line is fitted once and looked up while it stays in the same rect.
        uint64_t h = std::hash<std::string_view>{}(text);
        // The key mixes in what changes the fit besides the text: the final size, the width
        // available and the font's id. Switching the text size or the font therefore leads to a
        // new entry, not a stale fit.
        h ^= std::hash<double>{}(size) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        h ^= std::hash<double>{}(rect.size.x) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        h ^= face->id() + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        auto it = text_fit_cache.find(h);
        // Two different strings can share a hash, so the stored source is compared as well. On a
        // mismatch the line is fitted again and replaces the entry under that key.
        if (it == text_fit_cache.end() || it->second.source != text) {
            // At the limit the whole cache is dropped instead of choosing an entry to evict; lines
            // still in use are simply fitted again when next drawn. This happens before the
            // insertion, and the iterator is then taken from the new entry, so the clear leaves
            // nothing dangling.
            if (text_fit_cache.size() >= TEXT_FIT_CACHE_LIMIT) text_fit_cache.clear();
            FittedText entry{std::string(text),
                             frontend::fit_line(face, text, size, rect.size.x, MIN_TEXT_FIT_SCALE)};
            it = text_fit_cache.insert_or_assign(h, std::move(entry)).first;
        }
        // `drawn` may now view a string owned by the cache, so nothing between here and the end of
        // the function may touch text_fit_cache. When the line was merely shrunk, the caller's
        // text is still drawn whole.
        drawn_size = it->second.fit.size;
        if (it->second.fit.truncated) drawn = it->second.fit.text;
    }
    // Centres the line's height in the rect and then steps down by the ascent to reach the
    // baseline. For a rect at y 100 and 40 high, a line height of 24 and an ascent of 18 give 100
    // + 8 + 18 = 126. A rect shorter than the line makes the text stick out equally above and
    // below.
    const double baseline = rect.position.y + (rect.size.y - face->line_height(drawn_size)) * 0.5 +
                            face->ascent(drawn_size);
    canvas.draw_string(face, {rect.position.x, baseline}, drawn, drawn_size, _text_color(color),
                       align, rect.size.x);
    // The record needs the box the glyphs take up, not the rect they were given, so the alignment
    // is worked out again from the measured width of what was actually drawn, after any shrinking
    // or cutting.
    if (draw_record) {
        const double w = face->string_width(drawn, drawn_size);
        const double x =
            align == HAlign::CENTER ? rect.position.x + (rect.size.x - w) * 0.5 : rect.position.x;
        const double top = baseline - face->ascent(drawn_size);
        _log_drawn(canvas, rect, {x, top, w, face->ascent(drawn_size) + face->descent(drawn_size)},
                   true);
    }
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
    // Wraps to the rect's width at full size and never shrinks; rect.size.y plays no part in the
    // layout, so the text may run below the rect. The height returned lets callers move their y
    // cursor past it, and it is 0 for empty text so that the cursor stays put.
    const FontRef& face = font ? font : body_font;
    if (!face || text.empty()) return 0.0;
    const platform::TextLayout layout = canvas.draw_multiline_string(
        face, rect.position, text, _text_size(font_size), rect.size.x, _text_color(color), align);
    if (draw_record) {
        const double x = align == HAlign::CENTER
                             ? rect.position.x + (rect.size.x - layout.width) * 0.5
                             : rect.position.x;
        _log_drawn(canvas, rect, {x, rect.position.y, layout.width, layout.height()}, true);
    }
    return layout.height();
}

double VellomarGame::_wrapped_height(const FontRef& font, std::string_view text, double size,
                                     double width) {
    // Measures wrapped text without drawing it, for plates that must be sized before their text
    // goes on top. Unlike _draw_text_multiline it takes the size as it is, so callers apply
    // _text_size themselves and pass the same width they will draw with; otherwise plate and text
    // disagree.
    if (!font || text.empty()) return 0.0;
    uint64_t h = std::hash<std::string_view>{}(text);
    h ^= std::hash<double>{}(size) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    h ^= std::hash<double>{}(width) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    h ^= font->id() + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    const auto it = wrapped_height_cache.find(h);
    // As with fitted lines, the text itself is compared too, so a shared hash cannot return the
    // height of another string.
    if (it != wrapped_height_cache.end() && it->second.first == text) return it->second.second;
    // Uses the same limit as the line cache but a map of its own, cleared whole when full.
    if (wrapped_height_cache.size() >= TEXT_FIT_CACHE_LIMIT) wrapped_height_cache.clear();
    const double height = font->layout(text, size, width).height();
    wrapped_height_cache.insert_or_assign(h, std::make_pair(std::string(text), height));
    return height;
}

// ---- Plates and the drawing record -------------------------------------------------------------

void VellomarGame::_draw_plate(Canvas& canvas, const Rect2& rect, Color fill, Color edge,
                               double depth) {
    // Draws the plate and records it as a non-text shape. _draw_panel leaves no record, so a
    // caller that wants a panel listed must log it.
    paint_stone_plate(canvas, world_buffers, rect, fill, edge, depth);
    _log_drawn(canvas, rect, rect, false);
}

void VellomarGame::_log_drawn(const Canvas& canvas, const Rect2& rect, const Rect2& box,
                              bool text) {
    // Does nothing unless a record is being kept, so callers need not check. It reads the canvas's
    // current transform, so it has to be called before the transform the shape was drawn under is
    // changed.
    if (!draw_record) return;
    const platform::Transform2D& t = canvas.current_transform();
    // Mapping two opposite corners is enough because the transforms set in these drawers have a
    // rotation of 0; under a rotation the result would no longer bound the shape.
    const auto map = [&](const Rect2& r) {
        const Vector2 a = t.xform(r.position), b = t.xform(r.end());
        return Rect2{a, b - a};
    };
    draw_record->push_back({text, map(rect), map(box)});
}

void VellomarGame::_draw_small_plate(Canvas& canvas, const Rect2& rect, Color fill, Color edge,
                                     double opacity) {
    // Small plates keep to a cut face and a thin edge: the bevels of a large one would crowd
    // what they carry.
    paint_chiseled_rect(canvas, world_buffers, rect.grow(3.0), black(0.4 * opacity));
    // Painted from the outside in, each layer covering the middle of the one before: the dark rect
    // is 3 larger than the face and the edge 2 larger, which leaves a rim of 1 and an edge of 2.
    // Opacity multiplies all the layers, so the plate fades as one piece.
    paint_chiseled_rect(canvas, world_buffers, rect.grow(2.0), edge.with_alpha(0.9 * opacity));
    paint_chiseled_rect(canvas, world_buffers, rect, lightened(fill, 0.1).with_alpha(opacity),
                        darkened(fill, 0.2).with_alpha(opacity));
    _log_drawn(canvas, rect, rect, false);
}

// ---- The root ---------------------------------------------------------------------------------

void VellomarGame::draw_control(Canvas& canvas) {
    // Nothing is drawn until the design root, the puzzle and both fonts exist. This returns before
    // the record is cleared, so a record from an earlier draw survives such a call.
    if (!design_root || !puzzle || !ui_font || !body_font) return;
    // Cleared at the start of a draw, so the record describes one frame and does not grow from
    // frame to frame.
    if (draw_record) draw_record->clear();
    _set_screen_base(canvas);
    // The vignette lies over the world and under everything else the root draws; it stays with
    // the viewport while the screen slides.
    canvas.set_transform(design_origin, 0.0, {layout_scale, layout_scale});
    painter_.paint_foreground_vignette(canvas, _viewport_background_bounds());
    // The vignette was painted under a transform that ignores the slide, so the sliding base has
    // to be restored before a screen is drawn.
    _set_screen_base(canvas);
    if (flow_.screen() == Screen::Home) {
        _draw_home(canvas);
    } else if (flow_.screen() == Screen::Levels) {
        _draw_levels(canvas);
    } else if (flow_.screen() == Screen::Settings) {
        _draw_settings(canvas);
    } else if (flow_.screen() == Screen::Store) {
        _draw_store(canvas);
    } else if (flow_.screen() == Screen::ChapterComplete) {
        _draw_chapter_complete(canvas);
    } else if (flow_.screen() == Screen::Play) {
        _draw_play_screen(canvas);
    }
    // A screen drawer may leave one of its part transforms behind. Setting the base again keeps
    // the star balance from inheriting that part's offset, and drawing it last puts it above the
    // screen's own pieces.
    _set_screen_base(canvas);
    _draw_star_balance(canvas);
    // Leaves no scale or slide on the canvas for whatever draws to it next.
    canvas.reset_transform();
}

// ---- Star balance -------------------------------------------------------------------------------

Rect2 VellomarGame::_star_balance_rect() const {
    const Rect2& b = play_design_bounds;
    // A plate of 100 by 32, 16 in from the right edge and 12 down from the top. With bounds from 0
    // to 1280 it begins at x 1280 - 16 - 100 = 1164.
    return {b.end().x - 16.0 - 100.0, b.position.y + 12.0, 100.0, 32.0};
}

void VellomarGame::_draw_star_balance(Canvas& canvas) {
    const Rect2 r = _star_balance_rect();
    _draw_small_plate(canvas, r, Color::hex(0x22323f), _text_color(P::GOLD), 1.0);
    // The star is centred 17 in from the plate's left edge and the number is centred between 28
    // and 92, so a long balance shrinks within its own 64 units and does not run over the star.
    _draw_star(canvas, {r.position.x + 17.0, r.center().y}, 9.5, _text_color(P::GOLD));
    _draw_text_center(canvas, copy_.star_balance_text,
                      {r.position.x + 28.0, r.position.y, 64.0, 32.0}, PLAY_TEXT_SIZE, P::INK);
}

// ---- Shared pieces of the menus ---------------------------------------------------------------

namespace {

// Picks one string of a counting animation. The index is clamped, so a list shorter than the
// animation stays on its last string: frame 60 of three strings gives the third. An empty list
// gives a static empty string, because a reference must have something that lasts to refer to.
const std::string& frame_of(const std::vector<std::string>& frames, int i) {
    static const std::string empty;
    if (frames.empty()) return empty;
    return frames[size_t(std::clamp(i, 0, int(frames.size()) - 1))];
}

constexpr Color PLATE_FILL = Color::hex(0x1d2c39);
constexpr Color PLATE_EDGE = Color::hex(0x5c707f);

}  // namespace

// States outside 1 to 3, 0 included, take the dark wall colour, which does not pass through
// _text_color. States 2 and 3 give the bright colours; the chapter complete screen relies on that
// when it puts dark numbers on chips of state 2 and up.
Color VellomarGame::_marker_state_color(int state) const {
    switch (state) {
        case 3:
            return _text_color(P::GOLD);
        case 2:
            return _text_color(P::LIME);
        case 1:
            return _text_color(P::MUTED);
        default:
            return darkened(P::WALL, 0.28);
    }
}

void VellomarGame::_draw_title_plate(Canvas& canvas, const Rect2& rect, std::string_view title,
                                     double title_size, std::string_view subtitle,
                                     Color subtitle_color, bool wrap_subtitle) {
    _draw_plate(canvas, rect, PLATE_FILL.with_alpha(0.9), PLATE_EDGE, 7.0);
    const double x = rect.position.x + 20.0, w = rect.size.x - 40.0;
    // The subtitle's place follows from the title's size: a title of 52 gets a row 65 high
    // starting 14 below the top, and the subtitle starts 18 + 65 = 83 below the top. The plate
    // does not grow, so the caller's rect must leave room for a subtitle that wraps.
    const double title_h = title_size * 1.25;
    _draw_text_left(canvas, title, {x, rect.position.y + 14.0, w, title_h}, title_size, P::LIME);
    const Rect2 sub{x, rect.position.y + 18.0 + title_h, w, _text_size(22) * 1.3};
    if (wrap_subtitle)
        _draw_text_multiline(canvas, subtitle, sub, 22, subtitle_color, body_font, HAlign::LEFT);
    else
        _draw_text_left(canvas, subtitle, sub, 22, subtitle_color, body_font);
}

// ---- Home -------------------------------------------------------------------------------------

Vector2 VellomarGame::_home_glomby_center() const {
    // The horizontal place follows the play bounds while the height is fixed. The body, the
    // caption plate and the look direction all start from this point, so they stay together if it
    // moves.
    return {play_design_bounds.position.x + MENU_MARGIN + 170.0, 312.0};
}

double VellomarGame::_home_glomby_press_amount() const {
    // Turns the focused button's scale into a press from 0 to 1, so the hero squashes in step with
    // it. If BUTTON_PRESS_SCALE were 0.9, a scale of 0.95 would give 0.5. The clamp absorbs scales
    // above 1 or below the pressed one, and BUTTON_PRESS_SCALE must differ from 1 or the division
    // breaks down.
    if (reduced_motion) return 0.0;
    const MountedButton* focus = ui.find(home_focus);
    if (!focus) return 0.0;
    return std::clamp((1.0 - focus->scale().x) / (1.0 - BUTTON_PRESS_SCALE), 0.0, 1.0);
}

double VellomarGame::_home_glomby_blink_amount() const {
    if (reduced_motion) return 0.0;
    // A blink takes the first 0.12 seconds of a 4.4 second cycle and follows half a sine, peaking
    // at 0.06. The 0.41 shifts the cycle so that time 0 falls after the blink; the first one then
    // comes at 3.99 seconds.
    const double phase = std::fmod(presentation_time + 0.41, 4.4);
    return phase < 0.12 ? std::sin(PI * phase / 0.12) : 0.0;
}

Vector2 VellomarGame::_home_glomby_look_direction() const {
    const MountedButton* b = ui.find(home_focus);
    if (!b) return {1.0, 0.0};
    // Points from the hero to the middle of the focused button and is scaled to length 1. Without
    // a button, or with one exactly at the hero's centre, the hero looks right, which also avoids
    // a division by zero.
    const Vector2 d = (b->position() + b->size() * 0.5) - _home_glomby_center();
    const double len = std::hypot(d.x, d.y);
    return len > 1e-9 ? d * (1.0 / len) : Vector2{1.0, 0.0};
}

void VellomarGame::_draw_home_glomby(Canvas& canvas) {
    // Breathing multiplies the width and divides the height by the same factor, so the body keeps
    // its area as it swells and settles. A press comes on top of it: at full press and a breath of
    // 1, the 152 by 82 body becomes about 164 by 74.
    const double breath =
        reduced_motion ? 1.0
                       : 1.0 + 0.035 * std::sin(2.0 * PI * presentation_time / IDLE_BREATH_SECONDS);
    const double press = _home_glomby_press_amount();
    const Vector2 size{152.0 * breath * (1.0 + 0.08 * press), 82.0 / breath * (1.0 - 0.1 * press)};
    const Vector2 c = _home_glomby_center();
    // The size changes around a fixed centre, so neither breathing nor pressing moves the hero.
    _draw_menu_glomby(canvas, {c - size * 0.5, size}, _home_glomby_look_direction(), false,
                      _home_glomby_blink_amount());
}

void VellomarGame::_draw_home(Canvas& canvas) {
    const Rect2& b = play_design_bounds;
    const double left = b.position.x + MENU_MARGIN;
    // Taken once, so both counters below show the same step of the animation.
    const int frame = _menu_count_frame();

    _set_screen_part(canvas, 0);
    // Eight columns, each 160 wide and 88 apart, overlap by 72, so their faint alphas add up to a
    // soft shade on the left. The alpha falls from 0.036 for the first to 0.008 for the last,
    // which ends 776 from the left edge.
    for (int i = 0; i < 8; ++i)
        canvas.draw_rect({b.position.x + 88.0 * i, b.position.y, 160.0, b.size.y},
                         P::BG.with_alpha(0.008 + (7 - i) * 0.004));
    canvas.draw_rect({b.position.x, b.position.y, b.size.x, 64.0}, P::BG.with_alpha(0.12));
    const Rect2 title{left - 8.0, 60.0, 420.0, 156.0};
    _draw_plate(canvas, title, PLATE_FILL.with_alpha(0.9), PLATE_EDGE, 7.0);
    _draw_text_left(canvas, "VELLOMAR", {left + 12.0, 72.0, 380.0, 78.0}, 62, P::LIME);
    _draw_text_left(canvas, "Swipe. Squish. Escape.", {left + 12.0, 150.0, 380.0, 34.0}, 23, P::INK,
                    body_font);
    canvas.draw_line({left + 12.0, 194.0}, {left + 150.0, 194.0},
                     _text_color(P::LIME).with_alpha(0.62), 3.0);

    _set_screen_part(canvas, 1);
    _draw_home_glomby(canvas);
    const Vector2 hero = _home_glomby_center();
    const Rect2 ready{hero.x - 110.0, 372.0, 220.0, 40.0};
    _draw_plate(canvas, ready, PLATE_FILL.with_alpha(0.82), PLATE_EDGE, 4.0);
    // The text is centred in the upper 34 of the plate's 40 units, so it sits a little above the
    // middle.
    _draw_text_center(canvas, "Glomby is ready.", {ready.position, {ready.size.x, 34.0}}, 20,
                      P::MUTED.with_alpha(0.92), body_font);

    _set_screen_part(canvas, 2);
    // The action plate hangs from the Play button and is left out when there is none. It uses the
    // resting position, so it stays still when the button moves; starting 112 above and being 96
    // high, it leaves a gap of 16.
    if (const MountedButton* play = ui.find(ControlKind::Play)) {
        const Rect2 action{play->rest_position().x, play->rest_position().y - 112.0, play->size().x,
                           96.0};
        _draw_plate(canvas, action, PLATE_FILL.with_alpha(0.88), PLATE_EDGE, 6.0);
        _draw_text_left(
            canvas, copy_.home_action_text,
            {action.position.x + 20.0, action.position.y + 8.0, action.size.x - 40.0, 42.0}, 28,
            P::INK, body_font);
        _draw_text_left(
            canvas, copy_.home_action_detail,
            {action.position.x + 20.0, action.position.y + 50.0, action.size.x - 40.0, 30.0}, 20,
            P::LIME, body_font);
    }

    _set_screen_part(canvas, 3);
    const Rect2 progress{left - 8.0, 436.0, 420.0, 160.0};
    _draw_plate(canvas, progress, PLATE_FILL.with_alpha(0.9), PLATE_EDGE, 7.0);
    // Two equal columns inside a padding of 20: (420 - 40) / 2 = 190 each. x1 is both the start of
    // the second column and the place of the dividing line.
    const double col = (progress.size.x - 40.0) * 0.5;
    const double x0 = progress.position.x + 20.0, x1 = x0 + col;
    _draw_text_center(canvas, "Rooms done", {x0, 448.0, col, 30.0}, 22, P::MUTED, body_font);
    _draw_text_center(canvas, frame_of(copy_.home_cleared_frames, frame), {x0, 478.0, col, 56.0},
                      42, P::INK);
    _draw_text_center(canvas, copy_.home_rooms_text, {x0, 538.0, col, 30.0}, 20, P::MUTED,
                      body_font);
    _draw_text_center(canvas, "Stars earned", {x1, 448.0, col, 30.0}, 20, P::MUTED, body_font);
    _draw_text_center(canvas, frame_of(copy_.home_at_par_frames, frame), {x1, 478.0, col, 56.0}, 42,
                      P::GOLD);
    canvas.draw_line({x1, 460.0}, {x1, 560.0}, PLATE_EDGE.with_alpha(0.5), 2.0);

    // The glow is placed by the button's own position, so the offset of the last part has to go
    // first.
    _set_screen_base(canvas);
    _draw_ui_glow(canvas, ui.find(ControlKind::Play), _text_color(P::LIME));
}

// ---- Menu hero --------------------------------------------------------------------------------

void VellomarGame::_draw_menu_glomby(Canvas& canvas, const Rect2& rect, Vector2 look, bool happy,
                                     double blink) {
    const double shorter = std::min(rect.size.x, rect.size.y);
    Rect2 shadow = rect;
    shadow.position = shadow.position + Vector2{7.0, 9.0};
    _draw_rounded_rect(canvas, shadow, black(0.34), std::min(18.0, 0.2 * shorter));
    painter_.paint_slime_body(canvas, rect, 1.0, 0.0, false, _world_view());

    // The eye radius follows the shorter side within limits: a body 82 high gets about 4.5, while
    // one 132 high would get 7.26 and is held at 7.
    const double r = std::clamp(0.055 * shorter, 3.0, 7.0);
    const double ey = rect.position.y + 0.38 * rect.size.y;
    Vector2 eyes[2] = {{rect.center().x - 0.16 * rect.size.x, ey},
                       {rect.center().x + 0.16 * rect.size.x, ey}};
    // `look` may have any length, since it is normalised here. The pupils' shift is capped at 2.8
    // and, for small eyes, at 0.55 of their radius. A look of almost no length leaves the eyes
    // centred and avoids dividing by zero.
    const double len = std::hypot(look.x, look.y);
    if (len > 0.01) {
        const Vector2 shift = look * (std::min(2.8, 0.55 * r) / len);
        for (Vector2& e : eyes) e = e + shift;
    }
    for (const Vector2& e : eyes) {
        // Happy takes precedence over a blink. Its arc covers the upper half of the circle,
        // because y grows downward, and so reads as a closed, smiling eye.
        if (happy) {
            canvas.draw_arc(e, r, PI, 2.0 * PI, 10, P::BG, std::max(1.5, 0.55 * r));
        } else if (blink > 0.72) {
            canvas.draw_line(e - Vector2{r, 0.0}, e + Vector2{r, 0.0}, P::BG, 2.0);
        } else {
            canvas.draw_circle(e, r, P::BG);
            canvas.draw_circle(e - Vector2{0.26 * r, 0.26 * r}, std::max(0.8, 0.22 * r), P::INK);
        }
    }
    if (happy) {
        // Placed from the eye line before the look shifted the eyes, so the mouth stays in the
        // middle of the body.
        const Vector2 mouth{rect.center().x, ey + 2.1 * r};
        canvas.draw_arc(mouth, std::min(10.0, 0.08 * rect.size.x), 0.0, PI, 12, P::BG, 2.2);
    }
}

// ---- Levels -----------------------------------------------------------------------------------

Rect2 VellomarGame::_chapter_progress_rect() const {
    // The bar's height on the screen is whatever _draw_levels last stored in levels_bar_y, so the
    // rectangle is current only after that drawer has laid out its text.
    return {play_design_bounds.position.x + MENU_MARGIN + 20.0, levels_bar_y, 234.0, 10.0};
}

void VellomarGame::_draw_levels(Canvas& canvas) {
    const Rect2& b = play_design_bounds;
    const double left = b.position.x + MENU_MARGIN;
    const double right = b.end().x - MENU_MARGIN;
    // Where the room area starts beside the side column; the panel below falls back to it when the
    // tiles give no usable left edge.
    const double area_left = left + MENU_SIDE_COLUMN + 2 * MENU_GUTTER;
    const int frame = _menu_count_frame();

    _set_screen_part(canvas, 0);
    canvas.draw_rect({left - 24.0, 118.0, right - left + 48.0, 12.0},
                     P::WALL_EDGE.with_alpha(0.44));
    const Rect2 plate{left, 166.0, MENU_SIDE_COLUMN, 252.0};
    _draw_plate(canvas, plate, PLATE_FILL.with_alpha(0.9), PLATE_EDGE, 7.0);
    const double x = left + 20.0, w = MENU_SIDE_COLUMN - 40.0;
    double y = 178.0;
    _draw_text_left(canvas, "Pick a room", {x, y, w, 32.0}, 24, P::INK, body_font);
    y += 32.0;
    _draw_text_left(canvas, copy_.levels_chapter_text, {x, y, w, 58.0}, 46, P::LIME);
    y += 62.0;
    // The progress text can wrap, so the cursor moves by the height actually drawn and the mode
    // line and bar are pushed down with it.
    y += _draw_text_multiline(canvas, frame_of(copy_.levels_progress_frames, frame),
                              {x, y, w, 30.0}, 22, P::INK, body_font, HAlign::LEFT);
    y += 6.0;
    _draw_text_left(canvas, copy_.levels_mode_text, {x, y, w, 30.0}, 20, P::MUTED, body_font);
    y += 40.0;
    // The bar follows the text but stays on the plate, which ends at 418, so it goes no lower than
    // 392. With progress text 29 high, y comes to 272 + 29 + 6 + 40 = 347 and is used as it is. It
    // must be stored before _chapter_progress_rect is called.
    levels_bar_y = std::min(y, plate.end().y - 26.0);
    const Rect2 track = _chapter_progress_rect();
    _draw_rounded_rect(canvas, track, P::WALL.with_alpha(0.7), 4.0);
    // The counts are those of the last fill_copy, so the copy has to be filled before this is
    // drawn. The floor of 1 guards a chapter with no rooms counted. Six of 24 rooms give 0.25, or
    // 58.5 of the track's 234.
    const double share =
        double(levels_.cleared_count()) / double(std::max(1, levels_.room_total()));
    // Skipped at zero so that no rounded rectangle without width is painted.
    if (share > 0.0)
        _draw_rounded_rect(canvas, {track.position, {track.size.x * std::min(1.0, share), 10.0}},
                           _text_color(P::LIME), 4.0);
    canvas.draw_rect({plate.end().x + 12.0, 158.0, b.end().x - plate.end().x - 12.0, 3.0},
                     P::WALL_EDGE.with_alpha(0.28));

    // The negative factor moves the panel against menu_parallax, by about a fifth of its amount.
    _set_screen_part(canvas, 2, menu_parallax * -0.22);
    const MountedButton* start = ui.find(ControlKind::Start);
    // The panel stops 24 short of the Start button at rest, or runs to the right margin when that
    // button is absent.
    const double panel_right = start ? start->rest_position().x - 24.0 : right;
    // The panel lines up with the tile grid, whose rows are centred in their area.
    double grid_left = b.end().x;
    // Finds the leftmost tile, taking mounted buttons with a level index of 0 or more as tiles.
    // Resting positions are used so that a moving tile does not drag the panel's edge along.
    for (const MountedButton* t : ui_buttons)
        if (ui.marks(t).level_local_index >= 0)
            grid_left = std::min(grid_left, t->rest_position().x);
    // Without tiles grid_left is still the right edge of the bounds, which fails this test like a
    // grid that leaves 200 or less for the panel. Both cases go back to the start of the room
    // area, and the next line still guarantees a width of 200.
    if (grid_left >= panel_right - 200.0) grid_left = area_left;
    const double panel_w = std::max(200.0, panel_right - grid_left);
    // A teaching text that wraps (the Hard cue's, under larger text) grows the panel downward,
    // into the free column between Back and Start, so the status line stays on it.
    const double teaching_h =
        _wrapped_height(body_font, copy_.levels_teaching_text, _text_size(22), panel_w - 40.0);
    // The 122 is the 80 above the teaching text plus 42 for the status line. Teaching text 60 high
    // gives a panel of 182, with the status at 142, just 2 below the text; up to 34 high, the
    // panel keeps its 156. The measured width of panel_w - 40 has to stay equal to pw below.
    const Rect2 panel{grid_left, 438.0, panel_w, std::max(156.0, 122.0 + teaching_h)};
    _draw_panel(canvas, panel, P::SURFACE.with_alpha(0.88),
                (levels_.selected_at_target() ? P::GOLD : P::WALL_EDGE).with_alpha(0.82));
    // Logged here because _draw_panel, unlike _draw_plate, does not record itself.
    if (draw_record) _log_drawn(canvas, panel, panel, false);
    // Either cue changes the heading here and adds a glow further down; the name and teaching
    // lines come from the copy in both cases.
    const bool cue = cues_.cue() == ClassicSaveFile::GUIDE_NEXT_ROOM ||
                     cues_.cue() == ClassicSaveFile::GUIDE_HARD;
    const double px = panel.position.x + 20.0, pw = panel.size.x - 40.0;
    double py = panel.position.y + 12.0;
    _draw_text_left(canvas, cue ? "GUIDANCE" : "This room", {px, py, pw, 28.0}, 20, P::MUTED,
                    body_font);
    py += 28.0;
    _draw_text_left(canvas, copy_.levels_name_text, {px, py, pw, 40.0}, 32, P::INK);
    py += 40.0;
    py += _draw_text_multiline(canvas, copy_.levels_teaching_text, {px, py, pw, 28.0}, 22, P::MUTED,
                               body_font, HAlign::LEFT);
    // The status sits 40 above the panel's bottom, unless the text drawn above reaches lower, in
    // which case it goes 2 below that text.
    _draw_text_left(canvas, copy_.levels_status_text,
                    {px, std::max(py + 2.0, panel.end().y - 40.0), pw, 28.0}, 20,
                    levels_.selected_at_target() ? P::GOLD : P::LIME, body_font);

    _set_screen_base(canvas);
    _draw_ui_glow(canvas, ui.find(hard_mode ? ControlKind::Hard : ControlKind::Normal),
                  _text_color(P::LIME));
    _draw_ui_glow(canvas, ui.find(ControlKind::Start), _text_color(P::LIME));
    // The room selected may have no control among those shown; null is passed then and no glow
    // appears.
    _draw_ui_glow(canvas,
                  levels_.selected_control() ? ui.find(*levels_.selected_control()) : nullptr,
                  _text_color(levels_.selected_at_target() ? P::GOLD : P::LIME));
    // Cue glows come on top of those above, so a button can carry two, as the Hard button does
    // when Hard mode is on during its cue.
    if (cues_.cue() == ClassicSaveFile::GUIDE_NEXT_ROOM)
        _draw_ui_glow(canvas, ui.find(ControlKind::Level, 1), _text_color(P::LIME));
    else if (cues_.cue() == ClassicSaveFile::GUIDE_HARD)
        _draw_ui_glow(canvas, ui.find(ControlKind::Hard), _text_color(P::GOLD));
}

// ---- Settings ---------------------------------------------------------------------------------

namespace {

// The key does double duty: it finds the row's mounted button and selects its icon.
struct SettingRowCopy {
    std::string_view key, label, detail;
};
// Rows are drawn where their buttons are, so the order here does not place them. A row whose key
// has no mounted button is skipped, and a key without an icon branch gets the slashed disc, as
// "motion" does.
constexpr SettingRowCopy SETTING_ROWS[] = {
    {"sound", "Sound", "Swipes and squishes"},
    {"haptics", "Vibration", "Bumps and spikes"},
    {"motion", "Less motion", "Stops extra movement"},
    {"contrast", "High contrast", "Brighter game colors"},
    {"text", "Larger text", "Bigger labels"},
};

}  // namespace

void VellomarGame::_draw_settings(Canvas& canvas) {
    // The guide replaces the whole settings page, so neither the title nor the rows are drawn
    // while it is open.
    if (settings_.guide_open()) {
        const Rect2& b = play_design_bounds;
        _draw_guide_review(canvas, b.position.x, b.end().x);
        return;
    }
    const Rect2& b = play_design_bounds;
    const double left = b.position.x + MENU_MARGIN;
    _set_screen_part(canvas, 0);
    _draw_title_plate(canvas, {left, 64.0, MENU_SIDE_COLUMN, 140.0}, "Settings", 52,
                      "Pick what feels good.", P::INK, true);
    const double area_left = b.position.x + 438.0;
    // A slow sway with a period of about 10.8 seconds. The lines take between 0.18 and 0.30 of it,
    // so they move at most 3.2 to 5.4 units and drift slightly against one another.
    const double drift = reduced_motion ? 0.0 : 18.0 * std::sin(0.58 * presentation_time);
    for (int i = 0; i < 4; ++i) {
        const double dy = drift * (0.18 + 0.04 * i);
        const Vector2 from{area_left, 120.0 + 142.0 * i + dy};
        const Vector2 to{b.end().x, from.y + 112.0};
        const Color c = (i == 0 ? P::LIME : P::WALL_EDGE).with_alpha(0.07);
        canvas.draw_line(from, to, c, 2.0);
        // Puts the dots at 0.125, 0.375, 0.625 and 0.875 of their lines, so they step across the
        // page from left to right.
        const double t = (i + 0.5) / 4.0;
        canvas.draw_circle(from + (to - from) * t, 4.0, P::LIME.with_alpha(0.12));
    }
    _draw_menu_glomby(canvas, {{left + 86.0, 226.0}, {128.0, 70.0}}, {1.0, 0.0}, false,
                      _home_glomby_blink_amount());
    // The note appears only while there is an error text. Its plate has a fixed height of 96 and
    // the text wraps without shrinking, so a message has to be short enough to fit.
    if (!copy_.privacy_error_text.empty()) {
        const Rect2 note{left, 506.0, MENU_SIDE_COLUMN, 96.0};
        _draw_plate(canvas, note, PLATE_FILL.with_alpha(0.9), Color::hex(0xa46b74), 4.0);
        _draw_text_multiline(
            canvas, copy_.privacy_error_text,
            {note.position.x + 14.0, note.position.y + 8.0, note.size.x - 28.0, 30.0}, 20,
            Color::hex(0xff8174), body_font, HAlign::LEFT);
    }

    // The rows follow live button positions and set their own transforms from the screen origin,
    // so they take no part offset.
    _set_screen_base(canvas);
    for (const SettingRowCopy& row : SETTING_ROWS) {
        const MountedButton* t = ui.find(row.key);
        if (!t) continue;
        _draw_setting_row(canvas, row.key, row.label, row.detail, {t->position(), t->size()});
    }
}

void VellomarGame::_draw_setting_row(Canvas& canvas, std::string_view key, std::string_view label,
                                     std::string_view detail, const Rect2& rect) {
    const MountedButton* b = ui.find(key);
    if (!b) return;
    const Vector2 s = b->scale();
    // Scales the row about its button's pivot. Adding pivot * (1 - s) to the origin keeps the
    // pivot fixed: with it at x 200 and a scale of 0.96, the point lands at 192 + 8 = 200. That
    // shift is in design units, hence the layout_scale.
    canvas.set_transform(
        _screen_draw_origin() + Vector2{(rect.position.x + b->pivot().x) * (1.0 - s.x),
                                        (rect.position.y + b->pivot().y) * (1.0 - s.y)} *
                                    layout_scale,
        0.0, s * layout_scale);
    // A press lowers the face by `depth` and takes the same amount off the plate's thickness, so
    // the two always add up to 7 and the row seems to sink into its base. MOUNT_PRESS_DEPTH must
    // not exceed 7, or the thickness turns negative.
    const double depth = std::clamp(b->depression(), 0.0, 1.0) * MOUNT_PRESS_DEPTH;
    const Rect2 face{rect.position.x, rect.position.y + depth, rect.size.x, rect.size.y - 8.0};
    const Color fill = b->is_hovered() ? Color::hex(0x2b3f4f) : Color::hex(0x223443);
    _draw_plate(canvas, face, fill, high_contrast_enabled ? Color::hex(0xd4e4ed) : PLATE_EDGE,
                7.0 - depth);

    // One value drives the icon's colour, the track's tint and the knob's place and colour, so all
    // of them change together while the switch slides.
    const double progress = std::clamp(_setting_toggle_progress(b->id().kind), 0.0, 1.0);
    const Color inactive = high_contrast_enabled ? Color::hex(0xdce9ef) : P::MUTED;
    const Color active = high_contrast_enabled ? Color::hex(0xdcff6b) : P::LIME;
    const Vector2 icon{face.position.x + 36.0, face.center().y};
    _draw_setting_icon(canvas, key, icon, mixed(inactive, active, progress));

    const Rect2 track{face.end().x - 20.0 - 72.0, face.center().y - 17.0, 72.0, 34.0};
    const double tx = face.position.x + 68.0;
    // The text ends 14 before the track, and both lines are fitted to this width, so larger text
    // shrinks before it reaches the switch.
    const double tw = track.position.x - 14.0 - tx;
    // The two line heights follow _text_size, which keeps the pair centred on the face as a block
    // when the text size changes.
    const double label_h = _text_size(26) * 1.2, detail_h = _text_size(20) * 1.2;
    const double ty = face.center().y - (label_h + detail_h) * 0.5;
    _draw_text_left(canvas, label, {tx, ty, tw, label_h}, 26, P::INK);
    _draw_text_left(canvas, detail, {tx, ty + label_h, tw, detail_h}, 20, P::INK, body_font);

    paint_chiseled_rect(canvas, world_buffers, track.grow(4.0), Color::hex(0x111b23));
    _draw_rounded_rect(canvas, track,
                       mixed(Color::hex(0x0d161e), active.with_alpha(1.0), 0.32 * progress), 17.0);
    // The knob's centre stays 16 from either end of the 72 wide track, a travel of 40: it is 16 in
    // at progress 0, 36 at a half and 56 at 1.
    const Vector2 knob{track.position.x + 16.0 + (track.size.x - 32.0) * progress,
                       track.center().y};
    const Color off_knob = high_contrast_enabled ? P::HC_WALL_EDGE : P::WALL_EDGE;
    canvas.draw_circle(knob + Vector2{0.0, 2.0}, 15.0, P::BG.with_alpha(0.8));
    canvas.draw_circle(knob, 15.0, mixed(off_knob, active, progress));
    canvas.draw_arc(knob, 11.0, PI * 1.1, PI * 1.9, 8, P::INK.with_alpha(0.32), 2.0);
    canvas.draw_line(knob + Vector2{0.0, -5.0}, knob + Vector2{0.0, 5.0},
                     darkened(mixed(off_knob, active, progress), 0.35), 2.0);
    // Removes the row's press scale, so nothing drawn afterwards is squeezed with it.
    _set_screen_base(canvas);
}

void VellomarGame::_draw_setting_icon(Canvas& canvas, std::string_view kind, Vector2 c,
                                      Color color) {
    if (kind == "sound") {
        // The shared buffer must hold exactly six points: they are set by index, nothing resizes
        // it, and the whole vector is drawn as the speaker's outline.
        std::vector<Vector2>& p = setting_icon_points;
        p[0] = c + Vector2{-13.0, -5.0};
        p[1] = c + Vector2{-6.0, -5.0};
        p[2] = c + Vector2{3.0, -12.0};
        p[3] = c + Vector2{3.0, 12.0};
        p[4] = c + Vector2{-6.0, 5.0};
        p[5] = c + Vector2{-13.0, 5.0};
        canvas.draw_polygon(p, color);
        canvas.draw_arc(c + Vector2{4.0, 0.0}, 9.0, -0.3 * PI, 0.3 * PI, 8, color, 2.5);
    } else if (kind == "haptics") {
        canvas.draw_circle(c + Vector2{-8.0, 0.0}, 4.5, color);
        canvas.draw_arc(c + Vector2{-8.0, 0.0}, 10.0, -0.3 * PI, 0.3 * PI, 8, color, 2.5);
        // The fainter strokes of these icons scale the colour's own alpha instead of setting a
        // fixed one, so an icon drawn translucent stays translucent throughout.
        canvas.draw_arc(c + Vector2{-8.0, 0.0}, 17.0, -0.3 * PI, 0.3 * PI, 8,
                        color.with_alpha(0.62 * color.a), 2.5);
    } else if (kind == "contrast") {
        canvas.draw_circle(c, 13.0, color.with_alpha(0.16 * color.a));
        canvas.draw_arc(c, 13.0, -0.5 * PI, 0.5 * PI, 10, color, 2.5);
        canvas.draw_line(c + Vector2{0.0, -13.0}, c + Vector2{0.0, 13.0}, color, 2.5);
        canvas.draw_circle(c + Vector2{6.0, 0.0}, 3.0, color);
    } else if (kind == "text") {
        canvas.draw_line(c + Vector2{-14.0, -10.0}, c + Vector2{-2.0, -10.0}, color, 3.0);
        canvas.draw_line(c + Vector2{-8.0, -10.0}, c + Vector2{-8.0, 11.0}, color, 3.0);
        canvas.draw_line(c + Vector2{2.0, -2.0}, c + Vector2{14.0, -2.0}, color, 2.5);
        canvas.draw_line(c + Vector2{2.0, 7.0}, c + Vector2{10.0, 7.0},
                         color.with_alpha(0.72 * color.a), 2.5);
    } else {
        // The fallback for keys not named above, which "motion" relies on: a half ring over a
        // faint disc, crossed by a slash.
        canvas.draw_circle(c, 13.0, color.with_alpha(0.18 * color.a));
        canvas.draw_arc(c, 13.0, -0.5 * PI, 0.5 * PI, 10, color, 2.5);
        canvas.draw_line(c + Vector2{-9.0, 8.0}, c + Vector2{9.0, -8.0}, color, 2.5);
    }
}

// ---- How to play --------------------------------------------------------------------------------

namespace {

struct GuideCard {
    std::string_view kicker, heading, copy;
    Color accent;
};
// Indexed by page, then by card from top to bottom. The page dots count
// SettingsScreen::GUIDE_PAGES instead, so another page means changing that, this table's size and
// the page range in _draw_guide_review. Prices, rewards and limits are written out as text here
// and do not follow changes to the game's rules.
const GuideCard GUIDE_CARDS[4][3] = {
    {{"MOVE", "SWIPE ANYWHERE",
      "Glomby slides until a wall, floor, ceiling, spike, or doorway stops him.", P::LIME},
     {"RESHAPE", "SIDE WALLS", "A side hit grows Glomby TALL. Another side hit reaches TALLER.",
      P::GOLD},
     {"RESHAPE", "FLOOR + CEILING",
      "A vertical hit grows Glomby FLAT. Another vertical hit reaches FLATTER.", P::DOOR_MARK}},
    {{"ESCAPE", "AMBER DOORWAY", "Reach the glowing amber exit to finish the level.", P::GOLD},
     {"DANGER", "RED SPIKES", "Touching a spike restarts that room. Spent stars are not refunded.",
      P::DANGER},
     {"CHAMBERS", "BLUE DOORWAYS",
      "The level continues beyond them. Helpers are bought separately in each chamber.",
      P::DOOR_MARK}},
    {{"REWARD", "THREE STAR TARGET", "At target: 3 stars. Within 25% above it: 2. Any finish: 1.",
      P::GOLD},
     {"NORMAL ONLY", "SHAPE SHIFT",
      "Preview shapes for free. Confirming costs 3 stars and adds 1 move.", P::LIME},
     {"TWO VIEWS", "ROUTE HINT",
      "Spend 9 stars or watch an hourly video to see this chamber's route twice.", P::DOOR_MARK}},
    {{"PROGRESS", "NORMAL MODE",
      "Complete each room to unlock the next. Hard opens for that same finished room.", P::LIME},
     {"EXACT TARGET", "HARD MODE",
      "Miss the target and the try ends. First win gives 2 stars. No Shape Shift.", P::DANGER},
     {"EVERY 6 HOURS", "STAR STORE", "Watch one video to earn 4 stars. No purchase is required.",
      P::GOLD}},
};

}  // namespace

void VellomarGame::_draw_guide_review(Canvas& canvas, double left_edge, double right_edge) {
    const double left = left_edge + MENU_MARGIN;
    const double right = right_edge - MENU_MARGIN;
    // Whatever is not 0, 1 or 2 shows the last page, so -1 and 7 both give 3 and the table is
    // never read out of range.
    const int page =
        settings_.guide_page() >= 0 && settings_.guide_page() <= 2 ? settings_.guide_page() : 3;

    _set_screen_part(canvas, 0);
    const Rect2 plate{left, 64.0, 340.0, 520.0};
    _draw_plate(canvas, plate, PLATE_FILL.with_alpha(0.9), PLATE_EDGE, 7.0);
    const double x = left + 20.0, w = plate.size.x - 40.0;
    _draw_text_left(canvas, "HOW TO PLAY", {x, 76.0, w, 58.0}, 46, P::LIME);
    const double copy_h = _draw_text_multiline(
        canvas, "Short lessons appear when they matter. No extra Next taps while playing.",
        {x, 138.0, w, 30.0}, 22, P::INK, body_font, HAlign::LEFT);
    // The dots and the hero below follow the height of the wrapped text. If it is 90 high the dots
    // are at 250 and the hero keeps its usual 290; at 120 they are at 280 and the hero moves to
    // 310.
    const double pip_y = 138.0 + copy_h + 22.0;
    for (int i = 0; i < SettingsScreen::GUIDE_PAGES; ++i) {
        const Vector2 c{x + 8.0 + 26.0 * i, pip_y};
        canvas.draw_circle(c, 7.0,
                           i == page ? _text_color(P::LIME) : P::WALL_EDGE.with_alpha(0.58));
        canvas.draw_circle_outline(c, 8.5, P::INK.with_alpha(0.22), 1.5);
    }
    const double hero_top = std::max(pip_y + 30.0, 290.0);
    _draw_menu_glomby(canvas, {{plate.center().x - 70.0, hero_top}, {140.0, 76.0}}, {1.0, 0.0},
                      false, 0.0);
    const double foot = plate.end().y - 30.0;
    double fx = x + 10.0;
    for (int form : RUNG_FORMS) {
        const IntVec u = FORM_SIZES[form];
        // Scales a form so that its longer side is 26, keeping its proportions: one of 1 by 2
        // would come out as 13 by 26. The floor of 2 keeps very thin forms visible, and each is
        // centred in a cell 26 wide.
        const double k = 26.0 / std::max(u.x, u.y);
        const Vector2 size{std::max(2.0, u.x * k), std::max(2.0, u.y * k)};
        const Color c = form == FORM_SQUARE ? P::GOLD : P::LIME.with_alpha(0.68);
        canvas.draw_rect({{fx + (26.0 - size.x) * 0.5, foot - size.y * 0.5}, size}, c);
        fx += 54.0;
    }

    _set_screen_part(canvas, 1);
    const double cards_left = plate.end().x + 24.0;
    // Three cards with two gaps take 3 * 164 + 2 * 14 = 520, the height of the plate on the left,
    // so both columns end at 584. Changing either number breaks that alignment.
    const double card_h = 164.0, gap = 14.0;
    for (int i = 0; i < 3; ++i) {
        const GuideCard& card = GUIDE_CARDS[page][i];
        _draw_guide_review_card(canvas,
                                {cards_left, 64.0 + i * (card_h + gap), right - cards_left, card_h},
                                card.kicker, card.heading, card.copy, card.accent);
    }
}

void VellomarGame::_draw_guide_review_card(Canvas& canvas, const Rect2& rect,
                                           std::string_view kicker, std::string_view heading,
                                           std::string_view copy, Color accent) {
    _draw_plate(canvas, rect, PLATE_FILL.with_alpha(0.92), accent, 6.0);
    const double x = rect.position.x + 24.0;
    // The heading column takes 40 percent of the card up to 300, a limit reached at a width of
    // 750, and the explanation wraps in what is left. The card's height does not follow the text.
    const double head_w = std::min(300.0, 0.4 * rect.size.x);
    const double y = rect.position.y + 26.0;
    _draw_text_left(canvas, kicker, {x, y, head_w, 30.0}, 20, accent, body_font);
    _draw_text_left(canvas, heading, {x, y + 32.0, head_w, 44.0}, 34, P::INK);
    const double cx = x + head_w + 24.0;
    _draw_text_multiline(canvas, copy, {cx, y, rect.end().x - 24.0 - cx, 30.0}, 22, P::INK,
                         body_font, HAlign::LEFT);
}

// ---- Store ------------------------------------------------------------------------------------

Rect2 VellomarGame::_store_offer_rect() const {
    const Rect2& b = play_design_bounds;
    // Starts two gutters past the side column, the same left edge the rooms screen uses for its
    // room area.
    const double left = b.position.x + MENU_MARGIN + MENU_SIDE_COLUMN + 2 * MENU_GUTTER;
    return {left, 140.0, b.end().x - MENU_MARGIN - left, 370.0};
}

void VellomarGame::_draw_store(Canvas& canvas) {
    const Rect2& b = play_design_bounds;
    const double left = b.position.x + MENU_MARGIN;
    const bool cue = cues_.cue() == ClassicSaveFile::GUIDE_STORE;

    _set_screen_part(canvas, 0);
    _draw_title_plate(canvas, {left, 64.0, MENU_SIDE_COLUMN, 156.0}, "Star Store", 52,
                      "Earn help without buying anything.", P::INK, true);

    _set_screen_part(canvas, 1);
    const Rect2 balance{left, 250.0, MENU_SIDE_COLUMN, 250.0};
    _draw_plate(canvas, balance, PLATE_FILL.with_alpha(0.92), P::GOLD, 7.0);
    _draw_star(canvas, {balance.center().x, balance.position.y + 62.0}, 34.0, _text_color(P::GOLD));
    _draw_text_center(
        canvas, copy_.star_balance_text,
        {balance.position.x + 20.0, balance.position.y + 104.0, balance.size.x - 40.0, 84.0}, 68,
        P::INK);
    _draw_text_center(
        canvas, "AVAILABLE",
        {balance.position.x + 20.0, balance.position.y + 192.0, balance.size.x - 40.0, 32.0}, 22,
        P::MUTED, body_font);

    _set_screen_part(canvas, 2);
    const Rect2 offer = _store_offer_rect();
    _draw_plate(canvas, offer, PLATE_FILL.with_alpha(0.92), PLATE_EDGE, 8.0);
    const double x = offer.position.x + 28.0, w = offer.size.x - 56.0;
    double y = offer.position.y + 22.0;
    // A store cue replaces just this title; the outline near the end is its other sign, and the
    // reward text comes from the copy either way.
    _draw_text_left(canvas, cue ? std::string_view(cues_.title()) : "Earn 4 stars", {x, y, w, 60.0},
                    46, P::GOLD);
    y += 68.0;
    // The reward text can wrap, so the star counts and the status line move down by the height it
    // really took.
    y += _draw_text_multiline(canvas, copy_.store_reward_text, {x, y, w, 34.0}, 26, P::INK,
                              body_font, HAlign::LEFT);
    y += 24.0;
    const double half = w * 0.5;
    // Labels take 45 percent of a half row, up to 110. The normal count stops 12 short of the
    // middle so that it does not touch the HARD label.
    const double label_w = std::min(110.0, half * 0.45);
    _draw_text_left(canvas, "NORMAL", {x, y, label_w, 36.0}, 20, P::MUTED, body_font);
    _draw_text_left(canvas, copy_.normal_stars_text, {x + label_w, y, half - label_w - 12.0, 36.0},
                    26, P::INK);
    _draw_text_left(canvas, "HARD", {x + half, y, label_w, 36.0}, 20, P::MUTED, body_font);
    _draw_text_left(canvas, copy_.hard_stars_text, {x + half + label_w, y, half - label_w, 36.0},
                    26, P::INK);
    y += 52.0;
    _draw_text_multiline(canvas, copy_.store_status_text, {x, y, w, 30.0}, 22,
                         store_.ready() ? P::LIME : P::MUTED, body_font, HAlign::LEFT);

    _set_screen_base(canvas);
    if (cue)
        _draw_rounded_outline(canvas, offer.grow(8.0), _text_color(P::LIME).with_alpha(0.9), 14.0,
                              3.0);
    if (store_.ready())
        _draw_ui_glow(canvas, ui.find(ControlKind::StoreWatch), _text_color(P::LIME));
}

// ---- Chapter complete and the ending ------------------------------------------------------------

Vector2 VellomarGame::_chapter_reward_center() const {
    const Rect2& b = play_design_bounds;
    // Set 230 in from the right margin. The reward plate reaches 190 to either side of this point,
    // which leaves 40 between it and the margin.
    return {b.end().x - MENU_MARGIN - 230.0, 304.0};
}

void VellomarGame::_draw_chapter_complete(Canvas& canvas) {
    const Rect2& b = play_design_bounds;
    const double left = b.position.x + MENU_MARGIN;
    const double reveal = chapter_.progress(reduced_motion);
    // Turns the reveal into a step from 0 to 60 for the counting strings; a reveal of 0.5 gives
    // 30. All the counters on this screen use it, so they finish together.
    const int frame = std::clamp(int(std::lround(reveal * 60.0)), 0, 60);

    _set_screen_part(canvas, 0);
    // The left column is at most 560 wide and ends no further right than the reward plate's left
    // edge, which lies 190 from the reward's centre.
    const double plate_w = std::min(560.0, _chapter_reward_center().x - 190.0 - left);
    _draw_title_plate(canvas, {left, 52.0, plate_w, 124.0}, copy_.chapter_title_text, 52,
                      copy_.chapter_mode_text, P::MUTED, false);
    // The ending wraps its chips by chapter page, while an ordinary chapter puts them all in one
    // row. The floor of 1 keeps the divisions below valid when there are no chips.
    const int per_row = chapter_.ending()
                            ? CHAPTERS_PER_PAGE
                            : std::max<int>(1, int(copy_.chapter_marker_texts.size()));
    for (size_t i = 0; i < copy_.chapter_marker_texts.size(); ++i) {
        const int row = int(i) / per_row, col = int(i) % per_row;
        const Rect2 r{left + 4.0 + col * 42.0, 194.0 + row * 42.0, 32.0, 32.0};
        // The list of states may be shorter than the list of texts; chips beyond its end are drawn
        // as state 0.
        const int state = i < chapter_.marker_states().size() ? chapter_.marker_states()[i] : 0;
        const Color sc = _marker_state_color(state);
        const double a = chapter_.chip_progress(int(i), reduced_motion);
        const Color fill = state >= 2 ? sc : P::SURFACE_RAISED;
        _draw_small_plate(canvas, r, fill, sc, a);
        _draw_text_center(canvas, copy_.chapter_marker_texts[i], r, 20,
                          (state >= 2 ? P::BG : P::MUTED).with_alpha(a), body_font);
    }
    // Divides rounding up, so a last row that is partly filled still counts: 13 chips at 6 per row
    // give (13 + 5) / 6 = 3 rows.
    const int rows = copy_.chapter_marker_texts.empty()
                         ? 0
                         : (int(copy_.chapter_marker_texts.size()) + per_row - 1) / per_row;
    const double results_top = 194.0 + rows * 42.0 + 10.0;
    const double small_row = std::max(28.0, _text_size(20) * 1.25);
    const bool note = chapter_.summary() && !chapter_.summary()->all_moves_known;
    // Adds up the same steps the y cursor takes below, plus 12 of padding at either end, so a
    // change to one must be made in the other. With rows of 28 it comes to 216, or 244 with the
    // note. The plate is cut at 596 if the chips push it down too far.
    const double content =
        12.0 + small_row + 54.0 + small_row + 48.0 + 34.0 + (note ? small_row : 0.0) + 12.0;
    const Rect2 results{left, results_top, plate_w, std::min(596.0 - results_top, content)};
    _draw_plate(canvas, results, PLATE_FILL.with_alpha(0.9), PLATE_EDGE, 7.0);
    const double x = left + 20.0, w = plate_w - 40.0;
    double y = results_top + 12.0;
    _draw_text_left(canvas, "Rooms done", {x, y, w, small_row}, 20, P::MUTED, body_font);
    y += small_row;
    _draw_text_left(canvas, frame_of(copy_.chapter_cleared_frames, frame), {x, y, w, 52.0}, 42,
                    P::INK);
    y += 54.0;
    _draw_text_left(canvas, copy_.chapter_metric_text, {x, y, w, small_row}, 20, P::MUTED,
                    body_font);
    y += small_row;
    _draw_text_left(canvas, frame_of(copy_.chapter_moves_frames, frame), {x, y, w, 48.0}, 38,
                    P::INK);
    y += 48.0;
    _draw_text_left(canvas, frame_of(copy_.chapter_at_par_frames, frame), {x, y, w, 32.0}, 25,
                    P::GOLD);
    y += 34.0;
    if (note) {
        // `note` already implies that there is a summary, so it can be read here without another
        // check.
        const bool unfinished =
            chapter_.ending() && chapter_.summary()->cleared < progress_.level_count();
        _draw_text_left(
            canvas,
            unfinished ? "Finish every room to see a total." : "Old saves do not show move totals.",
            {x, y, w, 28.0}, 20, P::MUTED, body_font);
    }

    _set_screen_part(canvas, 1);
    const Vector2 c = _chapter_reward_center();
    // Drawn before the hero, so that he stands in front of the doorway.
    _draw_chapter_reward(canvas, c);
    const double idle =
        reduced_motion ? 1.0 : 1.0 + 0.025 * std::sin(2.0 * PI * presentation_time / 1.9);
    // The cheer adds a swell that is zero at both ends of the reveal and 0.1 at its middle, so the
    // hero passes into his idle breathing without a jump.
    const double cheer = reduced_motion ? 1.0 : idle + 0.1 * std::sin(PI * reveal);
    const Vector2 hero{196.0 * cheer, 132.0 * cheer};
    _draw_menu_glomby(canvas, {c + Vector2{0.0, 12.0} - hero * 0.5, hero}, {}, true, 0.0);
    // Measured with the same nominal size and width as the text drawn below, then padded by 22 to
    // size the plate, which keeps at least 48.
    const double reward_lines =
        _wrapped_height(body_font, copy_.chapter_reward_text, _text_size(21), 380.0 - 32.0);
    const Rect2 reward{c.x - 190.0, chapter_.ending() ? 500.0 : 470.0, 380.0,
                       std::max(48.0, reward_lines + 22.0)};
    _draw_plate(canvas, reward, PLATE_FILL.with_alpha(0.88), PLATE_EDGE, 5.0);
    _draw_text_multiline(
        canvas, copy_.chapter_reward_text,
        {reward.position.x + 16.0, reward.position.y + 10.0, reward.size.x - 32.0, 30.0}, 21,
        P::INK.with_alpha(0.88), body_font, HAlign::CENTER);

    _set_screen_base(canvas);
    // One button glows as the suggested way on: the rooms after the ending, otherwise the next
    // chapter if its button is mounted, and Home if not.
    if (chapter_.ending())
        _draw_ui_glow(canvas, ui.find(ControlKind::ChapterLevels), _text_color(P::LIME));
    else if (const MountedButton* next = ui.find(ControlKind::ChapterNextChapter))
        _draw_ui_glow(canvas, next, _text_color(P::LIME));
    else
        _draw_ui_glow(canvas, ui.find(ControlKind::ChapterHome), _text_color(P::LIME));
}

void VellomarGame::_draw_chapter_reward(Canvas& canvas, Vector2 center) {
    const double reveal = chapter_.progress(reduced_motion);
    const double strength = std::clamp(chapter_.reward_strength(), 0.0, 1.0);
    // The doorway swells and returns to its size as the reveal ends. At the middle it is 1.04
    // times as large with no strength and 1.09 times at full strength.
    const double pulse =
        reduced_motion ? 1.0 : 1.0 + std::sin(PI * reveal) * (0.04 + 0.05 * strength);
    const Vector2 size = Vector2{124.0, 208.0} * pulse;
    const Rect2 aperture{center - size * 0.5, size};
    const Color gold = _text_color(P::GOLD), lime = _text_color(P::LIME);
    for (int pass = 3; pass >= 1; --pass)
        _draw_rounded_rect(
            canvas, aperture.grow(12.0 * pass),
            gold.with_alpha(reveal * (0.015 + 0.02 * (3 - pass)) * (0.7 + 0.3 * strength)), 48.0);
    _draw_rounded_outline(canvas, aperture, gold.with_alpha(0.7 * reveal), 42.0, 3.0);
    _draw_rounded_rect(canvas, aperture.grow(-12.0), P::BG.with_alpha(0.76 * reveal), 34.0);
    for (int i = 0; i < 5; ++i) {
        // The bars' half widths run 60, 47, 34, 47, 60, which draws a waist in the middle of the
        // doorway.
        const double half = 34.0 + 13.0 * std::abs(i - 2);
        // Turns the reveal back into seconds and starts each bar UI_STAGGER_SECONDS after the one
        // above. The clamp holds a bar at nothing before its turn and at full width afterwards.
        const double g = _ease_back_out(std::clamp(
            (reveal * UI_REWARD_SECONDS - i * UI_STAGGER_SECONDS) / UI_CONTROL_SECONDS, 0.0, 1.0));
        const double y = center.y - 54.0 + 27.0 * i;
        const Color c = mixed(lime, gold, i / 4.0).with_alpha(0.72 * reveal);
        canvas.draw_line({center.x - half * g, y}, {center.x + half * g, y}, c, 4.0);
    }
    if (chapter_.ending()) {
        const int count = int(chapter_.marker_states().size());
        // The left column takes the extra chip when the count is odd: 7 chips make 4 on the left
        // and 3 on the right.
        const int left_count = (count + 1) / 2;
        for (int i = 0; i < count; ++i) {
            const bool right = i >= left_count;
            const int in_column = right ? count - left_count : left_count;
            const int k = right ? i - left_count : i;
            // Centres each column on the doorway by its own number of chips: four sit at -48, -16,
            // 16 and 48, and three at -32, 0 and 32.
            const double y = center.y + (k - (in_column - 1) * 0.5) * 32.0;
            const Vector2 sc{center.x + (right ? 138.0 : -138.0), y};
            const int state = chapter_.marker_states()[size_t(i)];
            const Color color = _marker_state_color(state);
            const double chip = chapter_.chip_progress(i, reduced_motion);
            const double plate_a = (state >= 2 ? 0.22 : 0.08) * chip;
            _draw_rounded_rect(canvas, {sc - Vector2{18.0, 13.0}, {36.0, 26.0}},
                               color.with_alpha(plate_a), 5.0);
            for (int r = 0; r < 5; ++r) {
                // A small copy of the doorway's bars, with half widths of 10, 8, 6, 8 and 10.
                const double half = 6.0 + 2.0 * std::abs(r - 2);
                const double ry = sc.y - 6.0 + 3.0 * r;
                canvas.draw_line({sc.x - half, ry}, {sc.x + half, ry}, color.with_alpha(chip), 1.5);
            }
        }
    }
    // The streaks are pure motion and come last, so leaving here skips nothing else.
    if (reduced_motion) return;
    const double ease = _ease_out_cubic(reveal);
    for (int i = 0; i < 18 && i < chapter_.reward_particles(); ++i) {
        const double side = i % 2 == 0 ? -1.0 : 1.0;
        const int lane = i / 2;
        // Sides alternate and each pair starts 5 further out than the one before. The heights are
        // scattered by a remainder of the index, not by chance, so a streak keeps its place from
        // frame to frame: i = 5 gives 155 % 150 = 5 and starts 67 above the centre.
        const Vector2 from = center + Vector2{side * (84.0 + 5.0 * lane), -72.0 + (31 * i) % 150};
        // The far end moves outward and upward with the eased reveal, so a streak grows from
        // nothing at its fixed start. Strength widens the reach from 22 to 48.
        const Vector2 to =
            from + Vector2{side * (22.0 + 26.0 * strength), -18.0 - (13 * i) % 24} * ease;
        canvas.draw_line(from, to, (i % 3 == 0 ? gold : lime).with_alpha(0.62 * reveal),
                         2.0 + strength);
    }
}

}  // namespace vellomar::classic
