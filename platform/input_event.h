// Input events as the scene receives them: touches, mouse buttons and motion, keys and text.
#pragma once

#include <cstdint>
#include <string>

#include "platform/types.h"

namespace vellomar::platform {

enum class InputKind : uint8_t {
    TOUCH,         // a finger pressed or released (pressed tells which)
    TOUCH_DRAG,    // a finger moved
    MOUSE_BUTTON,  // a mouse button pressed or released
    MOUSE_MOTION,
    KEY,
    TEXT,  // text typed (UTF-8), for text fields
};

enum class MouseButton : uint8_t { NONE, LEFT, RIGHT, MIDDLE, WHEEL_UP, WHEEL_DOWN };

// Key codes the game uses; printable keys carry their lower-case ASCII code.
enum class Key : uint32_t {
    NONE = 0,
    BACKSPACE = 8,
    TAB = 9,
    ENTER = 13,
    ESCAPE = 27,
    SPACE = 32,
    A = 'a',
    D = 'd',
    S = 's',
    W = 'w',
    Z = 'z',
    LEFT = 0x10000,
    RIGHT,
    UP,
    DOWN,
    HOME,
    END,
    DELETE,
};

struct InputEvent {
    InputKind kind = InputKind::MOUSE_MOTION;
    bool pressed = false;
    // Touch index for touches; -1 for the mouse.
    int index = -1;
    // Viewport pixels (scene coordinates); controls see `local` in their own units.
    Vector2 position;
    Vector2 local;
    Vector2 relative;  // motion since the previous event of this pointer
    MouseButton button = MouseButton::NONE;
    // True for mouse events the platform made up from a touch; the GUI handles the touch itself.
    bool emulated_from_touch = false;
    Key key = Key::NONE;
    bool echo = false;  // a key held down repeating
    bool shift = false;
    std::string text;
    // Set once a control or node has consumed the event; later stages then skip it.
    bool handled = false;

    bool is_pointer() const {
        return kind == InputKind::TOUCH || kind == InputKind::TOUCH_DRAG ||
               kind == InputKind::MOUSE_BUTTON || kind == InputKind::MOUSE_MOTION;
    }
    bool is_pointer_press() const {
        return (kind == InputKind::TOUCH && pressed) ||
               (kind == InputKind::MOUSE_BUTTON && pressed && button == MouseButton::LEFT);
    }
    bool is_pointer_release() const {
        return (kind == InputKind::TOUCH && !pressed) ||
               (kind == InputKind::MOUSE_BUTTON && !pressed && button == MouseButton::LEFT);
    }
    bool is_pointer_drag() const {
        return kind == InputKind::TOUCH_DRAG || kind == InputKind::MOUSE_MOTION;
    }
    // The pointer this event belongs to: touches by index, the mouse as -1.
    int pointer_id() const {
        return kind == InputKind::TOUCH || kind == InputKind::TOUCH_DRAG ? index : -1;
    }
    bool is_key_press(Key k) const { return kind == InputKind::KEY && pressed && key == k; }
};

}  // namespace vellomar::platform
