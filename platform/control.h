// Controls: the GUI base (size, mouse filter, focus with neighbours and a focus style, spoken
// name), buttons, labels, a single-line text field and a one-axis scroll container.
#pragma once

#include <array>
#include <string>

#include "platform/font.h"
#include "platform/node.h"

namespace vellomar::platform {

// STOP takes pointer events; PASS sees them and lets them go on to the parent control and then
// to unhandled input; IGNORE is never hit (its children still are).
enum class MouseFilter { STOP, PASS, IGNORE };
enum class FocusMode { NONE, CLICK, ALL };
enum class Side { LEFT = 0, TOP = 1, RIGHT = 2, BOTTOM = 3 };
enum class CursorShape { ARROW, POINTING_HAND, IBEAM };

// A box drawn behind (or, for focus, over) a control. An empty style draws nothing.
struct StyleBox {
    Color bg{0, 0, 0, 0};
    Color border{0, 0, 0, 0};
    double border_width = 0.0;
    double radius = 0.0;
    double grow = 0.0;  // outward on every side
    static StyleBox empty() { return {}; }
    static StyleBox flat(Color bg, double radius = 0.0) { return {bg, {0, 0, 0, 0}, 0.0, radius}; }
    static StyleBox outline(Color border, double width, double radius = 0.0, double grow = 0.0) {
        return {{0, 0, 0, 0}, border, width, radius, grow};
    }
    bool is_empty() const { return bg.a <= 0.0 && (border.a <= 0.0 || border_width <= 0.0); }
    void draw(Canvas& canvas, const Rect2& rect) const;
};

class Control : public CanvasItem {
  public:
    explicit Control(std::string name = "Control");

    Vector2 size() const { return _size; }
    // Never below the minimum size.
    void set_size(Vector2 size);
    Rect2 rect() const { return {position(), _size}; }
    void set_rect(const Rect2& r) {
        set_position(r.position);
        set_size(r.size);
    }
    Vector2 custom_minimum_size() const { return _min_size; }
    void set_custom_minimum_size(Vector2 s);
    virtual Vector2 minimum_size() const { return _min_size; }
    // Keeps the control at its parent control's size (the viewport's, at the top).
    void set_fill_parent(bool fill);
    bool fills_parent() const { return _fill; }
    Rect2 local_rect() const override { return {{0, 0}, _size}; }
    bool has_point(Vector2 local) const { return local_rect().has_point(local); }
    // The control's rectangle in viewport pixels (bounding box under rotation).
    Rect2 global_rect() const;

    MouseFilter mouse_filter() const { return _mouse_filter; }
    void set_mouse_filter(MouseFilter f) { _mouse_filter = f; }
    CursorShape cursor_shape() const { return _cursor; }
    void set_cursor_shape(CursorShape c) { _cursor = c; }

    FocusMode focus_mode() const { return _focus_mode; }
    void set_focus_mode(FocusMode m) { _focus_mode = m; }
    void grab_focus();
    void release_focus();
    bool has_focus() const;
    // Neighbours for arrow-key focus moves; without one the nearest control that way is taken.
    void set_focus_neighbor(Side side, Control* neighbor);
    Control* focus_neighbor(Side side) const;
    // Drawn over the control's own drawing while it has focus.
    void set_focus_style(const StyleBox& s) {
        _focus_style = s;
        queue_redraw();
    }
    const StyleBox& focus_style() const { return _focus_style; }

    bool is_hovered() const;

    // Accessibility: what a screen reader says for the control.
    void set_accessibility_name(std::string s) { _a11y_name = std::move(s); }
    const std::string& accessibility_name() const { return _a11y_name; }
    void set_accessibility_description(std::string s) { _a11y_description = std::move(s); }
    const std::string& accessibility_description() const { return _a11y_description; }
    // Changes of the description are announced without interrupting speech.
    void set_accessibility_live_polite(bool on) { _a11y_polite = on; }
    bool accessibility_live_polite() const { return _a11y_polite; }
    void set_tooltip(std::string s) { _tooltip = std::move(s); }
    virtual std::string tooltip() const { return _tooltip; }

    Signal<> resized;
    Signal<> mouse_entered;
    Signal<> mouse_exited;
    Signal<> focus_entered;
    Signal<> focus_exited;

    // Pointer and key events that reach this control, positions in local units in `local`.
    virtual void gui_input(InputEvent& event) {}
    // The press this control took was handed to another control (a scroll that started).
    virtual void pointer_cancelled(int pointer_id) {}
    // Draws the control's own picture; the base draws nothing. Controls override this; the
    // focus style is added after it.
    virtual void draw_control(Canvas& canvas) {}
    void draw(Canvas& canvas) final;
    void notification(Notification what) override;

  protected:
    void _on_enter_tree() override;

  private:
    Vector2 _size;
    Vector2 _min_size;
    bool _fill = false;
    MouseFilter _mouse_filter = MouseFilter::STOP;
    FocusMode _focus_mode = FocusMode::NONE;
    CursorShape _cursor = CursorShape::ARROW;
    StyleBox _focus_style;
    std::array<Control*, 4> _neighbors{};
    std::array<WeakLife, 4> _neighbor_life{};
    std::string _a11y_name, _a11y_description, _tooltip;
    bool _a11y_polite = false;
};

class Button : public Control {
  public:
    explicit Button(std::string name = "Button", std::string text = "");

    const std::string& text() const { return _text; }
    void set_text(std::string t) {
        _text = std::move(t);
        queue_redraw();
    }
    void set_font(FontRef f, double size) {
        _font = std::move(f);
        _font_size = size;
        queue_redraw();
    }
    const FontRef& font() const { return _font; }
    double font_size() const { return _font_size; }
    void set_font_size(double s) {
        _font_size = s;
        queue_redraw();
    }

    bool is_disabled() const { return _disabled; }
    // A disabled button takes no press, emits nothing and never hovers.
    void set_disabled(bool d);
    bool is_toggle_mode() const { return _toggle; }
    void set_toggle_mode(bool t) { _toggle = t; }
    // The toggled state (toggle mode); set without emitting toggled.
    bool is_button_pressed() const { return _toggled; }
    void set_button_pressed(bool p) {
        _toggled = p;
        queue_redraw();
    }
    // Held down by a pointer or key right now.
    bool is_held() const { return _held; }
    // Drawn as pressed: held, or toggled on.
    bool is_pressed_visual() const { return _held || (_toggle && _toggled); }

    // Looks per state; set them empty to draw the button entirely in code.
    StyleBox style_normal, style_hover, style_pressed, style_disabled;
    Color font_color{1, 1, 1, 1}, font_disabled_color{0.6, 0.6, 0.6, 1};
    bool draw_text = true;

    Signal<> pressed;  // on release over the button (or Enter/Space)
    Signal<> button_down;
    Signal<> button_up;
    Signal<bool> toggled;

    void gui_input(InputEvent& event) override;
    void pointer_cancelled(int pointer_id) override;
    void draw_control(Canvas& canvas) override;
    void notification(Notification what) override;
    Vector2 minimum_size() const override;

  private:
    void _release(bool activate);
    std::string _text;
    FontRef _font;
    double _font_size = 24.0;
    bool _disabled = false;
    bool _toggle = false;
    bool _toggled = false;
    bool _held = false;
    int _held_pointer = -2;
};

class Label : public Control {
  public:
    explicit Label(std::string name = "Label", std::string text = "");
    const std::string& text() const { return _text; }
    void set_text(std::string t) {
        _text = std::move(t);
        queue_redraw();
    }
    void set_font(FontRef f, double size) {
        _font = std::move(f);
        _font_size = size;
        queue_redraw();
    }
    const FontRef& font() const { return _font; }
    double font_size() const { return _font_size; }
    Color color{1, 1, 1, 1};
    HAlign h_align = HAlign::LEFT;
    VAlign v_align = VAlign::TOP;
    bool autowrap = false;
    int max_lines = 0;  // 0: no limit; past it the last line ends in an ellipsis
    Color shadow_color{0, 0, 0, 0};
    Vector2 shadow_offset{0, 2};
    // The laid-out text at the current size (for measuring).
    TextLayout text_layout() const;
    void draw_control(Canvas& canvas) override;

  private:
    std::string _text;
    FontRef _font;
    double _font_size = 24.0;
};

// Shows as much of its text as fits: the end while it grows, so the caret stays in view. A field
// that is not editable keeps its text and focus but takes no typing, deletion or submission,
// and shows no caret.
class TextField : public Control {
  public:
    static constexpr double TEXT_PADDING = 10.0;
    static constexpr double CARET_ROOM = 3.0;
    explicit TextField(std::string name = "TextField");
    const std::string& text() const { return _text; }
    // Sets the text (cut to the maximum length) without emitting text_changed.
    void set_text(std::string t);
    std::string placeholder;
    // In characters (code points); 0 means no limit.
    int max_length = 0;
    bool editable = true;
    void set_font(FontRef f, double size) {
        _font = std::move(f);
        _font_size = size;
        queue_redraw();
    }
    Color color{1, 1, 1, 1}, placeholder_color{1, 1, 1, 0.45};
    StyleBox style_normal = StyleBox{{0, 0, 0, 0.35}, {1, 1, 1, 0.35}, 1.0, 6.0};
    StyleBox style_focus = StyleBox{{0, 0, 0, 0.45}, {1, 1, 1, 0.8}, 2.0, 6.0};

    Signal<const std::string&> text_changed;
    Signal<const std::string&> text_submitted;

    void gui_input(InputEvent& event) override;
    void draw_control(Canvas& canvas) override;

  private:
    void _changed();
    std::string _text;
    FontRef _font;
    double _font_size = 24.0;
};

enum class Axis { HORIZONTAL, VERTICAL };

// Scrolls its first control child along one axis. A press inside stays with the control under it
// until the pointer has moved more than the dead zone (viewport pixels) along the axis; then the
// press is cancelled (a button is not pressed) and the drag scrolls.
class ScrollContainer : public Control {
  public:
    explicit ScrollContainer(std::string name = "ScrollContainer", Axis axis = Axis::VERTICAL);
    static constexpr double DRAG_DEAD_ZONE = 14.0;

    Axis axis() const { return _axis; }
    double scroll() const { return _scroll; }
    // Clamped to 0..max_scroll.
    void set_scroll(double value);
    double max_scroll() const;
    Control* content() const;
    // Scroll so a focused descendant is in view.
    bool follow_focus = true;
    double dead_zone = DRAG_DEAD_ZONE;
    bool is_dragging() const { return _dragging; }
    Signal<> scrolled;

    // Sees every pointer event meant for a descendant before it; true when it took the event.
    bool observe_pointer(InputEvent& event, Control* target);
    void gui_input(InputEvent& event) override;
    void process(double delta) override;
    void ensure_visible(Control* descendant);

  private:
    void _apply();
    Axis _axis;
    double _scroll = 0.0;
    bool _tracking = false;
    bool _dragging = false;
    int _pointer = -2;
    Vector2 _press_pos;
    Vector2 _press_screen;
    double _screen_along(Vector2 position) const;
    double _press_scroll = 0.0;
};

}  // namespace vellomar::platform
