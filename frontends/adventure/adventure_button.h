// The adventure front-end's one button control: drawn in code by kind, with a press spring, a
// hover glow, a focus ring and a touch target of at least 44 by 44.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/control.h"
#include "platform/font.h"
#include "platform/image.h"
#include "platform/types.h"

namespace vellomar {

class GameButton : public platform::Button {
  public:
    explicit GameButton(std::string name = "GameButton");

    static constexpr double MIN_TARGET = 44.0;
    // Icon-only disc buttons.
    static constexpr double BUTTON_SIZE = 66.0;
    static constexpr double MAX_STEP = 1.0 / 30.0;
    static constexpr double STIFFNESS = 330.0;
    static constexpr double DAMPING = 25.0;
    static constexpr double HOVER_RATE = 7.0;

    // Role colours of the faces, rims and plates.
    static constexpr platform::Color FACE_QUIET = platform::Color::hex(0x1c4749);
    static constexpr platform::Color FACE_ROOM_DONE = platform::Color::hex(0x2a5f4c);
    static constexpr platform::Color FACE_CIRCLE = platform::Color::hex(0x0e2f31);
    static constexpr platform::Color FACE_LINK = platform::Color::hex(0x2b6163);
    static constexpr platform::Color SELECTED_MOSS = platform::Color::hex(0x5e8c3a);
    static constexpr platform::Color RIM_SOFT = platform::Color(0.7, 0.8, 0.75, 0.55);
    static constexpr platform::Color RIM_LINK = platform::Color(0.78, 0.9, 0.84, 0.8);
    static constexpr platform::Color DISABLED_FACE = platform::Color::hex(0x2b3b3c);
    static constexpr platform::Color DISABLED_INK = platform::Color::hex(0x85928f);
    static constexpr platform::Color DISABLED_RIM = platform::Color(0.55, 0.62, 0.6, 0.22);
    static constexpr platform::Color HUD_PLATE = platform::Color::hex(0x07191b);
    static constexpr platform::Color WASH = platform::Color::hex(0x2f5758);
    static constexpr platform::Color TRACK_ON = platform::Color::hex(0x62a94a);
    static constexpr platform::Color TRACK_OFF = platform::Color::hex(0x173a3c);
    static constexpr platform::Color KNOB = platform::Color::hex(0xf3efe0);
    static constexpr platform::Color PIP_EMPTY = platform::Color::hex(0x6f8a80);

    // The action string the button sends, kept readable for tests and the tutorial.
    const std::string& action() const { return _action; }
    void set_action(std::string value) { _action = std::move(value); }

    // Properties; every one but shape_tint redraws the button when it changes.
    const std::string& label() const { return _label; }
    void set_label(std::string value);
    const std::string& glyph() const { return _glyph; }
    void set_glyph(std::string value);
    const std::string& kind() const { return _kind; }
    // Also rebuilds the focus ring, whose radius follows the kind.
    void set_kind(std::string value);
    const std::string& detail() const { return _detail; }
    void set_detail(std::string value);
    int rating() const { return _rating; }
    void set_rating(int value);
    bool selected() const { return _selected; }
    void set_selected(bool value);
    bool completed() const { return _completed; }
    void set_completed(bool value);
    bool reduced_motion() const { return _reduced_motion; }
    // Applies the animation rule at once: under less motion the spring jumps to its target.
    void set_reduced_motion(bool value);
    platform::Vector2 shape_size() const { return _shape_size; }
    void set_shape_size(platform::Vector2 value);
    const platform::TextureRef& shape_texture() const { return _shape_texture; }
    void set_shape_texture(platform::TextureRef value);
    platform::Color shape_tint() const { return _shape_tint; }
    void set_shape_tint(platform::Color value) { _shape_tint = value; }

    // Spring and hover state, for tests and the tutorial's pointer.
    double press() const { return _press; }
    double velocity() const { return _velocity; }
    double hover() const { return _hover; }

    // Never shows a tooltip.
    std::string tooltip() const override { return ""; }
    void process(double delta) override;
    void draw_control(platform::Canvas& canvas) override;

    double _radius() const;
    // The focus ring and the spring, each run again as the button's state changes; a button
    // that draws its own outline and press (the map's room slab) replaces them.
    virtual void _update_focus_style();
    virtual void _animate();
    platform::Rect2 _face() const;
    void _draw_choice(platform::Canvas& canvas);
    // One paragraph of the rectangle's width in the button's font, as many lines as fit (the
    // last one ending in an ellipsis when more were needed), centred vertically.
    void _text_in_rect(platform::Canvas& canvas, std::string_view value,
                       const platform::Rect2& rect, double pixels, platform::Color color,
                       platform::HAlign alignment = platform::HAlign::CENTER) const;

  private:
    std::string _action;
    bool _press_target() const { return is_held() && !is_disabled(); }
    bool _hover_target() const { return is_hovered() && !is_disabled(); }
    const platform::FontRef& _font_or_default() const;

    std::string _label;
    std::string _glyph;
    std::string _kind = "quiet";
    std::string _detail;
    int _rating = -1;
    bool _selected = false;
    bool _completed = false;
    bool _reduced_motion = false;
    platform::Vector2 _shape_size;
    platform::TextureRef _shape_texture;
    platform::Color _shape_tint{1, 1, 1, 1};

    double _press = 0.0;
    double _velocity = 0.0;
    double _hover = 0.0;
};

}  // namespace vellomar
