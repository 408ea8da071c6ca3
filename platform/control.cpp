// Control behaviour: sizes and fill, focus, buttons (press, toggle, cancel), labels with wrapping
// and shadows, the text field's editing, and the scroll container's dead zone and dragging.
#include "platform/control.h"

#include <algorithm>
#include <cmath>

#include "platform/scene_tree.h"

namespace vellomar::platform {

// The fill goes first and the border over it. Either part is skipped when its alpha is zero, and a
// box left with no width or height after growing draws nothing.
void StyleBox::draw(Canvas& canvas, const Rect2& rect) const {
    Rect2 r = rect.grow(grow);
    if (r.size.x <= 0 || r.size.y <= 0) return;
    if (bg.a > 0) {
        if (radius > 0)
            canvas.draw_rounded_rect(r, radius, bg);
        else
            canvas.draw_rect(r, bg);
    }
    if (border.a > 0 && border_width > 0) {
        // The border lies inside the box.
        Rect2 b = r.grow(-border_width * 0.5);
        // The stroke is centred on b, so its corner radius shrinks by the same half width: with
        // radius 10 and width 2 the line runs 1 inside r with radius 9. The max stops a wide
        // border on a small radius from making the radius negative.
        if (radius > 0)
            canvas.draw_rounded_rect_outline(b, std::max(0.0, radius - border_width * 0.5), border,
                                             border_width);
        else
            canvas.draw_rect(b, border, false, border_width);
    }
}

// Control ---------------------------------------------------------------------------------------

Control::Control(std::string name) : CanvasItem(std::move(name)) {}

// Each axis is raised to the minimum on its own: with a minimum of {100, 40}, a request of {80,
// 60} gives {100, 60}. The new size is stored before the notification and the signal, so their
// handlers already read it. An unchanged size returns early and reaches neither the handlers nor
// the children.
void Control::set_size(Vector2 size) {
    Vector2 min = minimum_size();
    size.x = std::max(size.x, min.x);
    size.y = std::max(size.y, min.y);
    if (size == _size) return;
    _size = size;
    queue_redraw();
    notification(Notification::RESIZED);
    resized.emit();
    // Filling children take the new size through their own set_size(), which carries it further
    // down. Each child still applies its own minimum, so it can end up larger than this control.
    for (auto& c : children()) {
        if (auto* ctl = dynamic_cast<Control*>(c.get()); ctl && ctl->_fill) ctl->set_size(_size);
    }
}

// Passing the current size back through set_size() grows a control that is now below its minimum.
// Lowering the minimum does not shrink it, because set_size() only ever raises what it is given.
void Control::set_custom_minimum_size(Vector2 s) {
    _min_size = s;
    set_size(_size);
}

// A Control parent gives the size; without one the viewport does, which needs the tree. With
// neither, only the flag is kept and _on_enter_tree() repeats the call later. Turning the flag off
// leaves position and size as they are.
void Control::set_fill_parent(bool fill) {
    _fill = fill;
    if (!fill) return;
    if (auto* p = dynamic_cast<Control*>(parent())) {
        set_position({0, 0});
        set_size(p->size());
    } else if (tree()) {
        set_position({0, 0});
        set_size(tree()->viewport_size());
    }
}

void Control::_on_enter_tree() {
    if (_fill) set_fill_parent(true);
}

// The upright box around the four transformed corners, since under rotation two corners would not
// be enough. A {10, 20} control turned a quarter turn about the origin has corners (0, 0), (0,
// 10), (-20, 10) and (-20, 0), giving {-20, 0, 20, 10}.
Rect2 Control::global_rect() const {
    Transform2D t = global_transform();
    Vector2 c[4] = {t.xform({0, 0}), t.xform({_size.x, 0}), t.xform(_size), t.xform({0, _size.y})};
    double x0 = c[0].x, y0 = c[0].y, x1 = c[0].x, y1 = c[0].y;
    for (auto& p : c) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Does nothing outside a tree or when the focus mode is NONE.
void Control::grab_focus() {
    if (tree() && _focus_mode != FocusMode::NONE) tree()->_set_focus(this);
}

// The ownership test keeps this from taking the focus away from another control.
void Control::release_focus() {
    if (tree() && has_focus()) tree()->_set_focus(nullptr);
}

bool Control::has_focus() const {
    return tree() && tree()->focus_owner() == this;
}

bool Control::is_hovered() const {
    return tree() && tree()->hovered_control() == this;
}

// The life handle is stored beside the raw pointer so that focus_neighbor() can tell whether the
// neighbour still exists. The link is one-way: the neighbour's opposite side is not set.
void Control::set_focus_neighbor(Side side, Control* n) {
    _neighbors[size_t(side)] = n;
    _neighbor_life[size_t(side)] = n ? WeakLife(n->life()) : WeakLife();
}

Control* Control::focus_neighbor(Side side) const {
    // A neighbour that has been freed since is forgotten rather than dereferenced.
    if (_neighbor_life[size_t(side)].expired()) return nullptr;
    return _neighbors[size_t(side)];
}

// The focus outline comes last so that it lies over the content. The transform is reset first
// because draw_control() may have left its own on the canvas.
void Control::draw(Canvas& canvas) {
    draw_control(canvas);
    if (has_focus() && !_focus_style.is_empty()) {
        canvas.reset_transform();
        _focus_style.draw(canvas, local_rect());
    }
}

// Focus and hover are asked of the tree while drawing, so a change in either needs only a redraw.
// An override that wants this must call it, as Button does.
void Control::notification(Notification what) {
    if (what == Notification::FOCUS_ENTER || what == Notification::FOCUS_EXIT ||
        what == Notification::MOUSE_ENTER || what == Notification::MOUSE_EXIT) {
        queue_redraw();
    }
}

// Button -----------------------------------------------------------------------------------------

Button::Button(std::string name, std::string text)
    : Control(std::move(name)), _text(std::move(text)) {
    set_focus_mode(FocusMode::ALL);
    set_cursor_shape(CursorShape::POINTING_HAND);
    style_normal = StyleBox{{0.2, 0.3, 0.32, 1}, {0.5, 0.6, 0.6, 1}, 1.0, 8.0};
    style_hover = StyleBox{{0.26, 0.37, 0.4, 1}, {0.6, 0.7, 0.7, 1}, 1.0, 8.0};
    style_pressed = StyleBox{{0.14, 0.22, 0.24, 1}, {0.5, 0.6, 0.6, 1}, 1.0, 8.0};
    style_disabled = StyleBox{{0.18, 0.2, 0.2, 1}, {0.3, 0.32, 0.32, 1}, 1.0, 8.0};
    set_focus_style(StyleBox::outline({1, 1, 1, 0.9}, 2.0, 10.0, 2.0));
}

// The text takes no part in the minimum, so a long caption does not widen the button.
Vector2 Button::minimum_size() const {
    return custom_minimum_size();
}

// Disabling a held button ends the hold with button_up, to match the earlier button_down, but
// without pressed or toggled.
void Button::set_disabled(bool d) {
    if (_disabled == d) return;
    _disabled = d;
    if (d && _held) {
        _held = false;
        _held_pointer = -2;
        button_up.emit();
    }
    queue_redraw();
}

// The common end of a hold, for pointer, key and cancel. The state is cleared before any signal,
// so handlers see the button up. A handler may free the button, hence the life check before
// members are touched again. A toggle button going from off to on emits button_up, toggled(true),
// then pressed.
void Button::_release(bool activate) {
    _held = false;
    _held_pointer = -2;
    queue_redraw();
    WeakLife life = this->life();
    button_up.emit();
    if (life.expired() || !activate) return;
    if (_toggle) {
        _toggled = !_toggled;
        toggled.emit(_toggled);
        if (life.expired()) return;
    }
    pressed.emit();
}

void Button::gui_input(InputEvent& e) {
    if (_disabled) {
        // A disabled button with the STOP filter still marks pointer events as handled, though it
        // does not act on them. Key events are left unhandled.
        if (e.is_pointer()) e.handled = mouse_filter() == MouseFilter::STOP;
        return;
    }
    if (e.is_pointer_press()) {
        // The first pointer owns the hold, so a second press is ignored and stays unhandled.
        if (_held) return;
        _held = true;
        _held_pointer = e.pointer_id();
        queue_redraw();
        button_down.emit();
        e.handled = mouse_filter() == MouseFilter::STOP;
        return;
    }
    if (e.is_pointer_release()) {
        if (!_held || e.pointer_id() != _held_pointer) return;
        // The position and the handled flag are settled before _release(), whose handlers may free
        // this button. Letting go outside gives button_up without pressed.
        bool inside = has_point(e.local);
        e.handled = mouse_filter() == MouseFilter::STOP;
        _release(inside);
        return;
    }
    // A key press only begins the hold; activation waits for the key's release. Echoes are left
    // out, so a key kept down does not start again.
    if (e.kind == InputKind::KEY && (e.key == Key::ENTER || e.key == Key::SPACE) && !e.echo) {
        if (e.pressed && !_held) {
            _held = true;
            // Marks a hold begun by a key. The release branch below checks for it, so letting go
            // of Enter cannot activate a button that a pointer is holding.
            _held_pointer = -3;
            queue_redraw();
            button_down.emit();
        } else if (!e.pressed && _held && _held_pointer == -3) {
            _release(true);
        }
        e.handled = true;
    }
}

// Ends the hold without activating, for instance when a ScrollContainer turns the press into a
// scroll. A cancel for another pointer is ignored.
void Button::pointer_cancelled(int pointer_id) {
    if (_held && _held_pointer == pointer_id) _release(false);
}

// Leaving the tree drops the hold silently: no button_up is emitted here, unlike in set_disabled()
// and _release().
void Button::notification(Notification what) {
    Control::notification(what);
    if (what == Notification::EXIT_TREE && _held) {
        _held = false;
        _held_pointer = -2;
    }
}

// Disabled wins over pressed, and pressed over hover.
void Button::draw_control(Canvas& canvas) {
    const StyleBox& s = _disabled             ? style_disabled
                        : is_pressed_visual() ? style_pressed
                        : is_hovered()        ? style_hover
                                              : style_normal;
    s.draw(canvas, local_rect());
    if (draw_text && !_text.empty()) {
        const FontRef& f = _font ? _font : Font::fallback();
        if (!f) return;
        // The layout is made only to learn the height, so it must use the same width as the
        // drawing call below, or the wrapping could differ. On a 100 by 40 button the text gets 92
        // across, and a layout 16 high starts at y = 12.
        TextLayout lay = f->layout(_text, _font_size, size().x - 8, 0);
        double y = (size().y - lay.height()) * 0.5;
        canvas.draw_multiline_string(f, {4, y}, _text, _font_size, size().x - 8,
                                     _disabled ? font_disabled_color : font_color, HAlign::CENTER);
    }
}

// Label -------------------------------------------------------------------------------------------

Label::Label(std::string name, std::string text)
    : Control(std::move(name)), _text(std::move(text)) {
    set_mouse_filter(MouseFilter::IGNORE);
}

// Wrapping follows the current width, so the layout can change whenever the label is resized.
// Without a font the layout is empty.
TextLayout Label::text_layout() const {
    const FontRef& f = _font ? _font : Font::fallback();
    if (!f) return {};
    return f->layout(_text, _font_size, autowrap ? size().x : 0.0, max_lines);
}

void Label::draw_control(Canvas& canvas) {
    const FontRef& f = _font ? _font : Font::fallback();
    if (!f || _text.empty()) return;
    TextLayout lay = text_layout();
    double y = 0;
    if (v_align == VAlign::CENTER) y = (size().y - lay.height()) * 0.5;
    if (v_align == VAlign::BOTTOM) y = size().y - lay.height();
    // Pass 0 draws the shadow of every line and pass 1 the text, so no shadow falls over a line
    // already drawn. A fully transparent shadow starts at pass 1.
    for (int pass = shadow_color.a > 0 ? 0 : 1; pass < 2; ++pass) {
        Vector2 off = pass == 0 ? shadow_offset : Vector2{};
        Color c = pass == 0 ? shadow_color : color;
        // Strings are placed by their baseline, not their top. In a label 100 high, a centred
        // layout of height 40 with ascent 15 and line height 20 has y = 30 and baselines at 45 and
        // 65.
        double ly = y + lay.ascent;
        for (const auto& line : lay.lines) {
            double x = 0;
            if (h_align == HAlign::CENTER) x = (size().x - line.width) * 0.5;
            if (h_align == HAlign::RIGHT) x = size().x - line.width;
            canvas.draw_string(f, Vector2{x, ly} + off, line.text, _font_size, c);
            ly += lay.line_height;
        }
    }
}

// TextField ---------------------------------------------------------------------------------------

TextField::TextField(std::string name) : Control(std::move(name)) {
    set_focus_mode(FocusMode::ALL);
    set_cursor_shape(CursorShape::IBEAM);
}

// The limit counts characters, not bytes, and the cut falls between them: with max_length 2, "aéb"
// keeps "aé", which is 3 bytes. Zero or less means no limit. No text_changed is emitted here.
void TextField::set_text(std::string t) {
    if (max_length > 0) {
        size_t i = 0;
        int n = 0;
        while (i < t.size() && n < max_length) {
            i += utf8_char_length(t, i);
            ++n;
        }
        t.resize(i);
    }
    _text = std::move(t);
    queue_redraw();
}

// For the user's edits only. Since set_text() does not come through here, a text_changed handler
// can call it without setting itself off again.
void TextField::_changed() {
    queue_redraw();
    text_changed.emit(_text);
}

void TextField::gui_input(InputEvent& e) {
    if (e.is_pointer_press()) {
        grab_focus();
        e.handled = true;
        return;
    }
    // A press above takes the focus even when the field is not editable; typing and keys need
    // both.
    if (!has_focus() || !editable) return;
    if (e.kind == InputKind::TEXT) {
        std::string add;
        // Characters are admitted one by one, without control characters, until the limit. With
        // max_length 5 and "abc" present, typing "d", a newline and "ef" adds "de". The event
        // counts as handled even if nothing was added, and one event gives at most one
        // text_changed.
        int count = int(utf8_code_points(_text).size());
        for (size_t i = 0; i < e.text.size();) {
            size_t n = utf8_char_length(e.text, i);
            unsigned char c = static_cast<unsigned char>(e.text[i]);
            bool control_char = n == 1 && (c < 0x20 || c == 0x7f);
            if (!control_char && (max_length <= 0 || count < max_length)) {
                add.append(e.text, i, n);
                ++count;
            }
            i += n;
        }
        e.handled = true;
        if (!add.empty()) {
            _text += add;
            _changed();
        }
        return;
    }
    if (e.kind == InputKind::KEY && e.pressed) {
        if (e.key == Key::BACKSPACE) {
            if (!_text.empty()) {
                // Steps back over UTF-8 continuation bytes to the start of the last character, so
                // no partial one remains: for "é" (c3 a9), p moves from a9 to c3 and both bytes
                // go.
                size_t p = _text.size() - 1;
                while (p > 0 && (static_cast<unsigned char>(_text[p]) & 0xc0) == 0x80) --p;
                _text.resize(p);
                _changed();
            }
            e.handled = true;
        } else if (e.key == Key::ENTER && !e.echo) {
            // Echoes are excluded, so holding Enter submits once. The text stays in the field, and
            // an empty text is submitted too.
            e.handled = true;
            text_submitted.emit(_text);
        }
    }
}

namespace {

// The end of text that fits in width: typing happens at the end, so the caret stays in view.
std::string_view fitting_tail(const Font& f, std::string_view text, double size, double width) {
    // Drops whole characters from the front and measures the rest again each time. If not even the
    // last character fits, the result is empty.
    size_t start = 0;
    while (start < text.size() && f.string_width(text.substr(start), size) > width) {
        start += utf8_char_length(text, start);
    }
    return text.substr(start);
}

// The start of text that fits in width, cut between characters.
std::string_view fitting_head(const Font& f, std::string_view text, double size, double width) {
    size_t end = 0;
    while (end < text.size()) {
        size_t next = end + utf8_char_length(text, end);
        if (f.string_width(text.substr(0, next), size) > width) break;
        end = next;
    }
    return text.substr(0, end);
}

}  // namespace

void TextField::draw_control(Canvas& canvas) {
    (has_focus() ? style_focus : style_normal).draw(canvas, local_rect());
    const FontRef& f = _font ? _font : Font::fallback();
    if (!f) return;
    // Centres the line's height in the box, then goes down by the ascent: height 40, line height
    // 20 and ascent 15 give 25.
    double baseline = (size().y - f->line_height(_font_size)) * 0.5 + f->ascent(_font_size);
    bool empty = _text.empty();
    // Nothing is drawn past the box: the caret's end of the text, or the start of the
    // placeholder, whatever fits between the paddings.
    double room = std::max(0.0, size().x - 2 * TEXT_PADDING - CARET_ROOM);
    std::string shown(empty ? fitting_head(*f, placeholder, _font_size, room)
                            : fitting_tail(*f, _text, _font_size, room));
    if (!shown.empty()) {
        canvas.draw_string(f, {TEXT_PADDING, baseline}, shown, _font_size,
                           empty ? placeholder_color : color);
    }
    if (has_focus() && editable) {
        // The caret follows the visible tail of the text. In an empty field it stands at the left
        // padding, not after the placeholder.
        double x = TEXT_PADDING + (empty ? 0.0 : f->string_width(shown, _font_size)) + 1;
        canvas.draw_line({x, baseline - f->ascent(_font_size)},
                         {x, baseline + f->descent(_font_size) * 0.5}, color, 2.0);
    }
}

// ScrollContainer ---------------------------------------------------------------------------------

ScrollContainer::ScrollContainer(std::string name, Axis axis)
    : Control(std::move(name)), _axis(axis) {
    // Scrolling moves the whole content, so clipping is what hides the part outside the container.
    set_clip_children(true);
    set_mouse_filter(MouseFilter::PASS);
}

// The first child that is a Control is the content; other children before it are skipped, and
// later Controls are not scrolled.
Control* ScrollContainer::content() const {
    for (auto& c : children()) {
        if (auto* ctl = dynamic_cast<Control*>(c.get())) return ctl;
    }
    return nullptr;
}

// With content 900 high in a container 600 high the limit is 300. Content that is missing or
// shorter than the container gives 0.
double ScrollContainer::max_scroll() const {
    Control* c = content();
    if (!c) return 0.0;
    double extent = _axis == Axis::HORIZONTAL ? c->size().x - size().x : c->size().y - size().y;
    return std::max(0.0, extent);
}

// An unchanged value still puts the content back in place, but emits nothing. Otherwise the
// content has already moved when scrolled is emitted.
void ScrollContainer::set_scroll(double value) {
    double v = std::clamp(value, 0.0, max_scroll());
    if (v == _scroll) {
        _apply();
        return;
    }
    _scroll = v;
    _apply();
    scrolled.emit();
}

void ScrollContainer::_apply() {
    Control* c = content();
    if (!c) return;
    if (_axis == Axis::HORIZONTAL)
        c->set_position({-_scroll, c->position().y});
    else
        c->set_position({c->position().x, -_scroll});
}

// When the content shrinks, the correction goes through set_scroll() and so emits scrolled: at
// scroll 300 with a new limit of 120, it becomes 120.
void ScrollContainer::process(double) {
    // Keep the content where the scroll says, also after the content was resized.
    if (_scroll > max_scroll())
        set_scroll(max_scroll());
    else
        _apply();
}

// Watches a pointer that may belong to a child. Presses and releases only update the tracking and
// return false; true comes back only for a drag that is scrolling. Until the dead zone is passed,
// the child's press is left alone.
bool ScrollContainer::observe_pointer(InputEvent& e, Control* target) {
    if (mouse_filter() == MouseFilter::IGNORE) return false;
    Vector2 local = global_transform().inverse().xform(e.position);
    if (e.is_pointer_press()) {
        if (!has_point(local)) return false;
        _tracking = true;
        _dragging = false;
        _pointer = e.pointer_id();
        _press_pos = local;
        _press_screen = e.position;
        _press_scroll = _scroll;
        return false;
    }
    if (!_tracking || e.pointer_id() != _pointer) return false;
    if (e.is_pointer_release()) {
        _tracking = false;
        _dragging = false;
        return false;
    }
    if (e.is_pointer_drag()) {
        double along = _axis == Axis::HORIZONTAL ? local.x - _press_pos.x : local.y - _press_pos.y;
        if (!_dragging && _screen_along(e.position) > dead_zone) {
            // The drag has become a scroll: the press below is cancelled and the pointer is ours.
            _dragging = true;
            // _dragging is already set at this point because gui_input() relies on it to recognise
            // the stolen pointer's later events.
            if (tree()) tree()->steal_pointer(_pointer, this);
        }
        if (_dragging) {
            // Measured from the press, not from the previous event, so dragging past an end and
            // back returns to the same offset. Pressed at y 200 with scroll 100, a move to y 150
            // gives along = -50 and scroll 150.
            set_scroll(_press_scroll - along);
            return true;
        }
    }
    return false;
}

void ScrollContainer::gui_input(InputEvent& e) {
    if (mouse_filter() == MouseFilter::IGNORE) return;
    if (e.kind == InputKind::MOUSE_BUTTON && e.pressed &&
        (e.button == MouseButton::WHEEL_UP || e.button == MouseButton::WHEEL_DOWN)) {
        // set_scroll() clamps the step: wheel up at 30 asks for -18 and gets 0. The event is
        // handled even when the content is already at its end.
        set_scroll(_scroll + (e.button == MouseButton::WHEEL_DOWN ? 48.0 : -48.0));
        e.handled = true;
        return;
    }
    // The pointer owner after a drag took over: keep scrolling until the release.
    if (_dragging && e.pointer_id() == _pointer) {
        // e.local is compared directly with _press_pos, which observe_pointer() stored in this
        // container's own units.
        Vector2 local = e.local;
        double along = _axis == Axis::HORIZONTAL ? local.x - _press_pos.x : local.y - _press_pos.y;
        if (e.is_pointer_drag()) set_scroll(_press_scroll - along);
        if (e.is_pointer_release()) {
            _dragging = false;
            _tracking = false;
        }
        e.handled = true;
        return;
    }
    // A press on the container itself (not on a child) starts tracking too.
    if (e.is_pointer_press()) {
        _tracking = true;
        _dragging = false;
        _pointer = e.pointer_id();
        _press_pos = e.local;
        _press_screen = e.position;
        _press_scroll = _scroll;
    } else if (_tracking && e.pointer_id() == _pointer && e.is_pointer_drag()) {
        double along =
            _axis == Axis::HORIZONTAL ? e.local.x - _press_pos.x : e.local.y - _press_pos.y;
        // No pointer has to be stolen here, since the press landed on the container itself.
        if (!_dragging && _screen_along(e.position) > dead_zone) _dragging = true;
        if (_dragging) {
            set_scroll(_press_scroll - along);
            e.handled = true;
        }
    } else if (e.is_pointer_release() && e.pointer_id() == _pointer) {
        // A release before the dead zone was passed ends the tracking and stays unhandled.
        _tracking = false;
        _dragging = false;
    }
}

double ScrollContainer::_screen_along(Vector2 position) const {
    // The dead zone is in viewport pixels along the scroll axis, whatever the scale above.
    Vector2 axis =
        global_transform().basis_xform(_axis == Axis::HORIZONTAL ? Vector2{1, 0} : Vector2{0, 1});
    // Projects the movement on the scroll axis, so sideways motion does not count. For a vertical
    // container at scale 2, a pointer going from (100, 100) to (130, 112) has moved 12.
    return std::fabs((position - _press_screen).dot(axis.normalized()));
}

// Scrolls by the least amount that brings in the edge sticking out, and not at all when d is
// already in view. In a container 600 high at scroll 100, a d spanning 650 to 700 gives scroll
// 200, if the limit allows it. d must not be null.
void ScrollContainer::ensure_visible(Control* d) {
    Control* c = content();
    if (!c) return;
    // Both rectangles in this container's own units, the units the scroll offset is in.
    Transform2D to_local = global_transform().inverse() * d->global_transform();
    Vector2 a = to_local.xform({0, 0}), b = to_local.xform(d->size());
    // The minimum and the absolute values keep the size positive when a negative scale swaps the
    // two corners.
    Rect2 r{{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::fabs(b.x - a.x), std::fabs(b.y - a.y)}};
    Rect2 me = local_rect();
    if (_axis == Axis::HORIZONTAL) {
        if (r.position.x < me.position.x)
            set_scroll(_scroll - (me.position.x - r.position.x));
        else if (r.end().x > me.end().x)
            set_scroll(_scroll + (r.end().x - me.end().x));
    } else {
        if (r.position.y < me.position.y)
            set_scroll(_scroll - (me.position.y - r.position.y));
        else if (r.end().y > me.end().y)
            set_scroll(_scroll + (r.end().y - me.end().y));
    }
}

}  // namespace vellomar::platform
