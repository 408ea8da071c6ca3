// The game button: its properties, press and hover spring, focus ring and drawing by kind.
#include "frontends/adventure/adventure_button.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "frontends/adventure/adventure_art.h"
#include "platform/tessellator.h"

namespace vellomar {

using platform::Canvas;
using platform::Color;
using platform::HAlign;
using platform::Rect2;
using platform::StyleBox;
using platform::Transform2D;
using platform::Vector2;
using Art = AdventureArt;

namespace {

// Draws one button control in several looks chosen by the kind string, and moves its press and
// hover values between 0 and 1. Setters store a value and queue a redraw, while the signals joined
// in the constructor lead to _animate, which either jumps to the targets or turns on process.
// process then steps the values until they rest and turns itself off. draw_control reads them on
// each redraw: text, toggle and portrait return early, and the other kinds build on _face and
// _radius. The focus ring depends on kind and size, so a change of either must run
// _update_focus_style.
constexpr double PI = std::numbers::pi;

// Margins are not checked against the size, so a small rectangle can come out with a negative
// width or height. _text_in_rect draws nothing for such a result.
Rect2 inset(const Rect2& r, double left, double top, double right, double bottom) {
    return {r.position.x + left, r.position.y + top, r.size.x - left - right,
            r.size.y - top - bottom};
}

Rect2 shrunk(const Rect2& r, double by) {
    return inset(r, by, by, by, by);
}

}  // namespace

GameButton::GameButton(std::string name) : platform::Button(std::move(name)) {
    // The kit's tints (hero silhouettes, portraits) need the palette material.
    set_material(platform::Material::palette());
    // draw_control paints the label from _label, so the base button's own text is emptied and
    // switched off to avoid a second caption.
    set_text("");
    draw_text = false;
    // Raises each axis on its own and keeps a larger minimum already set: {60, 20} becomes {60,
    // 44}.
    Vector2 min = custom_minimum_size();
    set_custom_minimum_size({std::max(min.x, MIN_TARGET), std::max(min.y, MIN_TARGET)});
    set_cursor_shape(platform::CursorShape::POINTING_HAND);
    style_normal = style_hover = style_pressed = style_disabled = StyleBox::empty();
    // A virtual call inside a constructor runs this class's version even when a derived object is
    // being built. An override is first reached through the later calls, such as those from
    // resized or set_kind.
    _update_focus_style();
    resized.connect(life(), [this] { _update_focus_style(); });
    // Press and hover are read back from the base class in _animate, so one handler serves all six
    // signals. The focus signals change neither target and serve to redraw.
    for (platform::Signal<>* s :
         {&button_down, &button_up, &mouse_entered, &mouse_exited, &focus_entered, &focus_exited}) {
        s->connect(life(), [this] { _animate(); });
    }
    // Idle buttons cost no per-frame work; _animate turns processing on when something changes.
    set_process(false);
}

// Properties --------------------------------------------------------------------------------------

void GameButton::set_label(std::string value) {
    _label = std::move(value);
    queue_redraw();
}

void GameButton::set_glyph(std::string value) {
    _glyph = std::move(value);
    queue_redraw();
}

void GameButton::set_kind(std::string value) {
    // Any string is accepted. One that no branch knows is drawn with the quiet face and a label,
    // but without the light line along the top.
    _kind = std::move(value);
    _update_focus_style();
    queue_redraw();
}

void GameButton::set_detail(std::string value) {
    _detail = std::move(value);
    queue_redraw();
}

void GameButton::set_rating(int value) {
    // Not clamped: a negative value hides the stars, 0 shows three empty ones, and 3 or more fills
    // them all. Only the room kind draws it.
    _rating = value;
    queue_redraw();
}

void GameButton::set_selected(bool value) {
    _selected = value;
    queue_redraw();
}

void GameButton::set_completed(bool value) {
    _completed = value;
    queue_redraw();
}

void GameButton::set_reduced_motion(bool value) {
    _reduced_motion = value;
    // A button at rest stays without per-frame processing; one that is moving jumps to its
    // target under less motion, or keeps springing without it.
    const bool resting = _press == (_press_target() ? 1.0 : 0.0) && _velocity == 0.0 &&
                         _hover == (_hover_target() ? 1.0 : 0.0);
    if (value || !resting) _animate();
}

void GameButton::set_shape_size(Vector2 value) {
    _shape_size = value;
    queue_redraw();
}

void GameButton::set_shape_texture(platform::TextureRef value) {
    _shape_texture = std::move(value);
    queue_redraw();
}

// Focus ring and spring ---------------------------------------------------------------------------

double GameButton::_radius() const {
    // Measured on the whole control, not on the face, so draw_control caps it again. A 66 by 66
    // disc gives 33 here, while its face is 59 high and is drawn with 29.5.
    return _kind == "circle" ? std::min(size().x, size().y) * 0.5 : 20.0;
}

void GameButton::_update_focus_style() {
    // The ring's corner is 2 wider than the button's and rounded to a whole number: 22 for the
    // usual 20, and 35 for a 66 by 66 disc.
    set_focus_style(StyleBox::outline(Art::INK, 2.0, std::round(_radius() + 2.0), 3.0));
}

void GameButton::_animate() {
    if (_reduced_motion) {
        _press = _press_target() ? 1.0 : 0.0;
        // Clearing the velocity keeps an interrupted swing from carrying on if springing is
        // allowed again later.
        _velocity = 0.0;
        _hover = _hover_target() ? 1.0 : 0.0;
        set_process(false);
    } else {
        set_process(true);
    }
    queue_redraw();
}

void GameButton::process(double delta) {
    // A long frame is cut to a thirtieth of a second, so after a stall the stiff spring moves late
    // instead of being thrown far past its target. A negative delta counts as 0.
    const double step = std::clamp(delta, 0.0, MAX_STEP);
    const double target = _press_target() ? 1.0 : 0.0;
    const double hover_target = _hover_target() ? 1.0 : 0.0;
    // The velocity is updated first and the position then uses the new value, which keeps the
    // stepping stable. From rest toward 1 with a step of 1/60, the velocity becomes 5.5 and the
    // press about 0.092. The damping is below critical (about 36 for this stiffness), so the press
    // swings a little past its target before it settles.
    _velocity += ((target - _press) * STIFFNESS - _velocity * DAMPING) * step;
    _press += _velocity * step;
    // Hover moves at a constant rate, taking about 0.14 seconds for the full range. The min and
    // max stop it exactly on the target, which the equality test below relies on.
    if (_hover < hover_target) {
        _hover = std::min(hover_target, _hover + HOVER_RATE * step);
    } else {
        _hover = std::max(hover_target, _hover - HOVER_RATE * step);
    }
    // Position alone is not enough, since a spring crossing its target at speed would be stopped
    // in mid swing.
    if (std::fabs(_press - target) < 0.001 && std::fabs(_velocity) < 0.01 &&
        _hover == hover_target) {
        _press = target;
        _velocity = 0.0;
        set_process(false);
    }
    queue_redraw();
}

// Drawing -----------------------------------------------------------------------------------------

const platform::FontRef& GameButton::_font_or_default() const {
    // Callers still test the result before using it.
    return font() ? font() : platform::Font::fallback();
}

Rect2 GameButton::_face() const {
    const Vector2 s = size();
    // The plate is much slimmer than the touch area: a control 44 high gets a plate 21 high.
    if (_kind == "hud") return inset({{0, 0}, s}, 2, 10, 2, 13);
    if (_kind == "circle") {
        // The 7 is 2 above and 5 below, the same margins as the other plates. A 100 by 66 control
        // gets a 59 disc starting at x 20.5.
        double side = std::min(s.x, s.y) - 7.0;
        return {(s.x - side) * 0.5, 2.0, side, side};
    }
    // The larger bottom margin leaves room for the shadow, which draw_control places up to 4 below
    // the face when the button is at rest.
    return inset({{0, 0}, s}, 2, 2, 2, 5);
}

void GameButton::_text_in_rect(Canvas& canvas, std::string_view value, const Rect2& rect,
                               double pixels, Color color, HAlign alignment) const {
    // Written as negated comparisons so that NaN is refused along with zero and negative sizes.
    if (value.empty() || !(rect.size.x > 0.0) || !(rect.size.y > 0.0) || !(pixels > 0.0)) return;
    const platform::FontRef& f = _font_or_default();
    if (!f) return;
    const double line_height = f->line_height(pixels);
    const int max_lines =
        std::max(1, line_height > 0 ? int(std::floor(rect.size.y / line_height)) : 1);
    platform::TextLayout layout = f->layout(value, pixels, rect.size.x, max_lines);
    double top = rect.position.y + (rect.size.y - layout.height()) * 0.5;
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        // The y passed is the baseline, hence the ascent added to the top of the block.
        canvas.draw_string(f,
                           {rect.position.x, top + layout.ascent + double(i) * layout.line_height},
                           layout.lines[i].text, pixels, color, alignment, rect.size.x);
    }
}

void GameButton::draw_control(Canvas& canvas) {
    const Vector2 s = size();
    if (s.x < 8.0 || s.y < 8.0) return;
    const bool disabled = is_disabled();
    // The raw value may overshoot and drives the movement; the clamped one drives colours and
    // opacity, which must stay in range.
    const double press = _press;
    const double pressed = std::clamp(press, 0.0, 1.0);
    // A full press moves the drawing down by 2 and shrinks it to 96 percent about its middle. It
    // is set before any branch, so the kinds that return early move in the same way.
    canvas.set_transform(
        Transform2D::make({0, 2.0 * press}, 0.0, Vector2{1, 1} * (1.0 - 0.04 * press), s * 0.5));

    if (_kind == "text") {
        Color ink = disabled ? DISABLED_INK : Art::lightened(Art::MUTED, 0.2 * _hover);
        _text_in_rect(canvas, _label, inset({{0, 0}, s}, 8, 2, 8, 2), font_size(), ink);
        return;
    }
    if (_kind == "toggle" || _kind == "portrait") {
        _draw_choice(canvas);
        return;
    }

    const Rect2 face = _face();
    // Half the face height is the largest corner that fits: a quiet button 44 high has a face of
    // 37 and uses 18.5 instead of 20.
    const double radius = std::min(_radius(), face.size.y * 0.5);
    const bool primary = _kind == "primary";
    const bool circle = _kind == "circle";
    const bool room = _kind == "room";

    Color fill = primary              ? Art::LIME
                 : circle             ? FACE_CIRCLE
                 : _kind == "link"    ? FACE_LINK
                 : room && _completed ? FACE_ROOM_DONE
                                      : FACE_QUIET;
    // A selected primary keeps its lime fill and shows its state by the wider rim alone.
    if (_selected && !primary) fill = fill.lerp(SELECTED_MOSS, 0.22);
    fill = Art::darkened(Art::lightened(fill, 0.06 * _hover), pressed * (primary ? 0.1 : 0.16));
    Color ink = primary ? Art::DARK : Art::INK;
    // The primary rim is taken from the fill after its hover and press tints, so it follows them.
    Color rim = primary ? Art::darkened(fill, 0.22) : _kind == "link" ? RIM_LINK : RIM_SOFT;
    // Comes after the tints on purpose: a disabled face replaces them and shows neither hover nor
    // press.
    if (disabled) {
        fill = DISABLED_FACE;
        ink = DISABLED_INK;
        rim = DISABLED_RIM;
    }

    // A tab has no plate at rest; selection shows as a gold underline and a brighter label.
    if (_kind == "tab") {
        if (_hover > 0.0 && !disabled) {
            Art::round_rect(canvas, face, Art::at_alpha(WASH, 0.5 * _hover), radius);
        }
        if (_selected) {
            double y = face.end().y - 3.0;
            canvas.draw_line({face.position.x + 18, y}, {face.end().x - 18, y}, Art::GOLD, 2.0);
        }
        ink = disabled ? DISABLED_INK : _selected ? Art::INK : Art::MUTED;
    } else if (_kind == "hud") {
        Art::round_rect(canvas, face, Art::at_alpha(HUD_PLATE, disabled ? 0.58 : 0.85), 12.0);
        canvas.draw_line({face.position.x + 12, face.position.y + 0.5},
                         {face.end().x - 12, face.position.y + 0.5},
                         Art::at_alpha(Art::WHITE, 0.16), 1.0);
    } else {
        Rect2 shadow = face;
        // The gap to the face shrinks from 4 to 2 as the press rises, so the button seems to sink
        // toward its shadow.
        shadow.position.y += 4.0 - 2.0 * press;
        Art::round_rect(canvas, shadow, Art::at_alpha(Art::SHADOW, disabled ? 0.15 : 0.35), radius);
        // The rim is a full plate with the smaller fill laid over it, so what stays visible at the
        // edge is the inset: 2 when selected, otherwise 1.1.
        Color rim_plate = _selected ? (disabled ? Art::darkened(Art::LIME, 0.2) : Art::LIME) : rim;
        Art::round_rect(canvas, face, rim_plate, radius);
        const double inner = _selected ? 2.0 : 1.1;
        const Rect2 fill_rect = shrunk(face, inner);
        // The corner shrinks by the same inset as the rectangle, which keeps the rim equally wide
        // around the curve.
        Art::round_rect(canvas, fill_rect, fill, std::max(0.0, radius - inner));
        if (primary && !disabled) {
            Rect2 gloss = fill_rect;
            gloss.size.y *= 0.43;
            Art::round_rect(canvas, gloss, Art::at_alpha(Art::WHITE, 0.16),
                            std::max(0.0, radius - inner));
            double r = std::max(2.0, radius - 5.0);
            // With y pointing down, angles between PI and 1.5 PI lie at the upper left, so this is
            // a glint in that corner.
            canvas.draw_arc(fill_rect.position + Vector2{radius, radius}, r, 1.12 * PI, 1.38 * PI,
                            7, Art::at_alpha(Art::WHITE, 0.55), 2.0);
        }
    }

    // The light line along the top of the face, which the press wipes away.
    if (!disabled && (primary || circle || room || _kind == "quiet" || _kind == "link")) {
        Color line = Art::at_alpha(Art::WHITE, (primary ? 0.2 : 0.13) * (1.0 - pressed));
        if (circle) {
            canvas.draw_arc(face.center(), face.size.x * 0.5 - 3.0, 1.2 * PI, 1.8 * PI, 13, line,
                            1.0);
        } else {
            double y = face.position.y + 3.0;
            // Starting 0.8 of the radius in from each end keeps the line off the rounded corners.
            canvas.draw_line({face.position.x + 0.8 * radius, y}, {face.end().x - 0.8 * radius, y},
                             line, 1.0);
        }
    }

    if (circle) {
        // With no label to fall back on, the glyph goes to the icon call even if the kit does not
        // know it. The scale stops growing at a face of 56; a face of 37 gives about 0.66.
        if (Art::is_icon(_glyph) || _label.empty()) {
            Art::icon(canvas, _glyph, face.center(), ink, std::min(1.0, face.size.y / 56.0));
        } else {
            // A disc whose glyph the kit does not draw still says what it does.
            _text_in_rect(canvas, _label, shrunk(face, 6), font_size(), ink);
        }
        return;
    }
    if (room) {
        // The picture moves up by 8 only when the star row is shown.
        Vector2 center = face.center() - Vector2{0, _rating >= 0 ? 8.0 : 0.0};
        // A shape size takes precedence over the lock, so a disabled room with a shape shows it
        // faded. Without one, being disabled replaces the label with the lock.
        if (_shape_size.x > 0.0 && _shape_size.y > 0.0) {
            // The smaller ratio makes the shape fit both ways. For a 96 by 93 face and a 2 by 1
            // shape the ratios are 37 and 75, giving a body of 74 by 37. A face within the margins
            // gives no positive scale and draws no shape.
            double k = std::min((face.size.x - 22.0) / _shape_size.x,
                                (face.size.y - 18.0) / _shape_size.y);
            if (k > 0.0) {
                Vector2 body = _shape_size * k;
                Art::jelly(canvas, {center - body * 0.5, body}, _shape_texture, 0.0, "idle", {},
                           disabled ? 0.42 : 1.0, 0.0, _shape_tint);
            }
        } else if (disabled || _glyph == "lock") {
            Art::icon(canvas, "lock", center, ink, 0.95);
        } else {
            _text_in_rect(canvas, _label,
                          {face.position.x + 10, center.y - 22, face.size.x - 20, 44}, font_size(),
                          ink);
        }
        if (_rating >= 0) {
            for (int i = 0; i < 3; ++i) {
                // Placed from the face's centre, not the raised one, at offsets -15, 0 and 15. A
                // rating of 2 turns the first two gold.
                Vector2 at = face.center() + Vector2{(i - 1) * 15.0, 21.0};
                Art::star(canvas, at + Vector2{0, 1.2}, 6.2, Art::at_alpha(Art::SHADOW, 0.6));
                Art::star(canvas, at, 5.5, i < _rating ? Art::GOLD : PIP_EMPTY);
            }
        }
        return;
    }

    // primary, quiet, link, hud, tab: a label (with an icon and a detail line when given).
    Rect2 content = inset(face, 14, 6, 14, 6);
    Rect2 label_area = content;
    if (!_detail.empty()) {
        // Seven below the label's size but not under 18: 30 gives 23, and 22 gives 18.
        const double detail_size = std::max(18.0, font_size() - 7.0);
        const platform::FontRef& f = _font_or_default();
        double strip = (f ? f->line_height(detail_size) : detail_size) + 2.0;
        Rect2 strip_rect{content.position.x, content.end().y - strip, content.size.x, strip};
        // The strip comes off the bottom of the label's area, so the label is centred in what is
        // left and the two do not overlap.
        label_area.size.y -= strip;
        _text_in_rect(canvas, _detail, strip_rect, detail_size, ink);
    }
    if (!_glyph.empty()) {
        const platform::FontRef& f = _font_or_default();
        double label_width = std::max(0.0, label_area.size.x - 40.0);
        double text_width = 0.0;
        if (!_label.empty() && f) {
            text_width = std::min(label_width, f->string_width(_label, font_size()));
        }
        // Icon and label are centred as one group: 24 for the icon, a gap of 16, then the text. In
        // an area 200 wide with a text of 80, the group is 120 and starts 60 left of the centre.
        double group = _label.empty() ? 24.0 : 40.0 + text_width;
        double left = label_area.center().x - group * 0.5;
        Art::icon(canvas, _glyph, {left + 12.0, label_area.center().y}, ink, 0.82);
        if (!_label.empty()) {
            // The box has the full label_width, not the measured width, so rounding cannot wrap a
            // text that fits. Left alignment keeps it beside the icon.
            _text_in_rect(canvas, _label,
                          {left + 40.0, label_area.position.y, label_width, label_area.size.y},
                          font_size(), ink, HAlign::LEFT);
        }
    } else {
        _text_in_rect(canvas, _label, label_area, font_size(), ink);
    }
}

void GameButton::_draw_choice(Canvas& canvas) {
    const Vector2 s = size();
    const bool disabled = is_disabled();
    const Rect2 whole{{0, 0}, s};
    if (_kind == "toggle") {
        if (_hover > 0.0 && !disabled) {
            Art::round_rect(canvas, whole, Art::at_alpha(WASH, 0.45 * _hover));
        }
        canvas.draw_line({12, s.y - 1}, {s.x - 12, s.y - 1}, Art::at_alpha(Art::WHITE, 0.1), 1.0);
        const Color ink = disabled ? Art::MUTED : Art::INK;
        // The label ends at s.x - 88, exactly where the track begins. At a width of 100 or less it
        // has no room and is not drawn.
        _text_in_rect(canvas, _label, {12, 0, s.x - 100, s.y}, font_size(), ink, HAlign::LEFT);
        const Rect2 track{s.x - 18 - 70, s.y * 0.5 - 17, 70, 34};
        Color track_color = _selected ? TRACK_ON : TRACK_OFF;
        if (disabled) track_color = Art::darkened(track_color, 0.35);
        Art::round_rect(canvas, track, track_color, 17);
        Art::round_rect(canvas, {track.position + Vector2{4, 2}, {track.size.x - 8, 0.42 * 34}},
                        Art::at_alpha(Art::WHITE, 0.12), 7);
        const double knob = 13.0;
        // The knob's centre is 17 from the left end of the track when off and 53 when on. It
        // follows _selected directly, with no movement in between.
        Vector2 at{_selected ? track.end().x - 4 - knob : track.position.x + 4 + knob,
                   track.center().y};
        Art::ellipse(canvas, at + Vector2{0, 2}, {knob, knob}, Art::at_alpha(Art::SHADOW, 0.35));
        Art::ellipse(canvas, at, {knob, knob}, disabled ? Art::darkened(KNOB, 0.3) : KNOB);
        Art::ellipse(canvas, at + Vector2{-4, -5}, {4, 3}, Art::at_alpha(Art::WHITE, 0.7));
        return;
    }
    // portrait
    if (_selected) {
        Art::relic_panel(canvas, whole, 0.88);
    } else if (_hover > 0.0 && !disabled) {
        Art::round_rect(canvas, whole, Art::at_alpha(WASH, 0.45 * _hover));
    }
    Art::ellipse(canvas, {s.x * 0.5, 49}, {16, 3.5}, Art::at_alpha(Art::SHADOW, 0.45));
    // The portrait's heights are fixed from the top and only widths follow the control, so the
    // detail line needs a control at least 105 high.
    Art::jelly(canvas, {s.x * 0.5 - 20, 8, 40, 40}, _shape_texture, 0.0, "idle", {},
               disabled ? 0.42 : 1.0, 0.0, _shape_tint);
    _text_in_rect(canvas, _label, {6, 50, s.x - 12, 31}, font_size(),
                  disabled ? DISABLED_INK : Art::INK);
    // The exact text decides both the gold colour and the check mark, so the caller's wording must
    // match this string letter for letter.
    const bool in_use = _detail == "In use";
    _text_in_rect(canvas, _detail, {6, 80, s.x - 12, 25}, 18, in_use ? Art::GOLD : Art::MUTED);
    if (in_use) Art::icon(canvas, "check", {s.x - 16, 16}, Art::GOLD, 0.5);
}

}  // namespace vellomar
