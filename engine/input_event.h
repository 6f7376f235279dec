#pragma once
// Input events as the tree routes them. Events come from the window or are made by tests; a handler takes
// an event to stop it travelling further.

#include <memory>
#include <string>
#include <string_view>

#include "engine/key.h"
#include "engine/vec2.h"

namespace quennor::engine {

enum class MouseButton { NONE = 0, LEFT = 1, MIDDLE = 2, RIGHT = 3, WHEEL_UP = 4, WHEEL_DOWN = 5, WHEEL_LEFT = 6, WHEEL_RIGHT = 7 };

class InputEvent {
public:
    enum class Type { MOUSE_BUTTON, MOUSE_MOTION, KEY, TEXT, TOUCH, TOUCH_DRAG };

    virtual ~InputEvent() = default;
    [[nodiscard]] virtual Type type() const = 0;
    [[nodiscard]] virtual bool is_pressed() const { return false; }
    [[nodiscard]] virtual bool is_echo() const { return false; }
    // Pointer events carry a position in design-canvas pixels.
    [[nodiscard]] virtual bool is_pointer() const { return false; }
    [[nodiscard]] virtual Vec2 pointer_position() const { return {}; }

    // Whether the event matches a binding of the named action (see InputMap).
    [[nodiscard]] bool is_action(std::string_view action) const;
    [[nodiscard]] bool is_action_pressed(std::string_view action, bool allow_echo = false) const;
    [[nodiscard]] bool is_action_released(std::string_view action) const;

    // A taken event reaches no further handler.
    void take() { _taken = true; }
    [[nodiscard]] bool is_taken() const { return _taken; }

private:
    bool _taken = false;
};

class MouseButtonEvent final : public InputEvent {
public:
    [[nodiscard]] Type type() const override { return Type::MOUSE_BUTTON; }
    [[nodiscard]] bool is_pressed() const override { return pressed; }
    [[nodiscard]] bool is_pointer() const override { return true; }
    [[nodiscard]] Vec2 pointer_position() const override { return position; }

    Vec2 position;
    MouseButton button = MouseButton::LEFT;
    bool pressed = false;
    bool double_click = false;
    // Wheel steps (1 for one notch); 0 for buttons.
    float factor = 0.0f;
    // Made from a touch by the tree, not sent by a mouse.
    bool emulated_from_touch = false;
};

class MouseMotionEvent final : public InputEvent {
public:
    [[nodiscard]] Type type() const override { return Type::MOUSE_MOTION; }
    [[nodiscard]] bool is_pointer() const override { return true; }
    [[nodiscard]] Vec2 pointer_position() const override { return position; }

    Vec2 position;
    Vec2 relative;
    // Bit (button − 1) set for each held button.
    int button_mask = 0;
    bool emulated_from_touch = false;
};

class KeyEvent final : public InputEvent {
public:
    [[nodiscard]] Type type() const override { return Type::KEY; }
    [[nodiscard]] bool is_pressed() const override { return pressed; }
    [[nodiscard]] bool is_echo() const override { return echo; }
    [[nodiscard]] std::string key_name() const { return engine::key_name(keycode); }

    KeyCode keycode = keys::UNKNOWN;
    // The key's place on the keyboard whatever the layout (a USB HID usage code).
    int physical_keycode = 0;
    bool pressed = false;
    bool echo = false;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool meta = false;
};

// Text typed by the user, UTF-8, after the keyboard layout and any input method.
class TextEvent final : public InputEvent {
public:
    [[nodiscard]] Type type() const override { return Type::TEXT; }
    std::string text;
};

class TouchEvent final : public InputEvent {
public:
    [[nodiscard]] Type type() const override { return Type::TOUCH; }
    [[nodiscard]] bool is_pressed() const override { return pressed; }
    [[nodiscard]] bool is_pointer() const override { return true; }
    [[nodiscard]] Vec2 pointer_position() const override { return position; }

    int index = 0;
    Vec2 position;
    bool pressed = false;
};

class TouchDragEvent final : public InputEvent {
public:
    [[nodiscard]] Type type() const override { return Type::TOUCH_DRAG; }
    [[nodiscard]] bool is_pointer() const override { return true; }
    [[nodiscard]] Vec2 pointer_position() const override { return position; }

    int index = 0;
    Vec2 position;
    Vec2 relative;
};

// The wheel's sense of a mouse-button event: 1 for wheel down or right, -1 for up or left, 0 for any other event.
[[nodiscard]] inline int wheel_direction(const InputEvent& event) {
    if (event.type() != InputEvent::Type::MOUSE_BUTTON) {
        return 0;
    }
    MouseButton button = static_cast<const MouseButtonEvent&>(event).button;
    if (button == MouseButton::WHEEL_DOWN || button == MouseButton::WHEEL_RIGHT) {
        return 1;
    }
    return button == MouseButton::WHEEL_UP || button == MouseButton::WHEEL_LEFT ? -1 : 0;
}

}  // namespace quennor::engine
