#pragma once
// Named input actions and the keys and buttons bound to them. One map for the process, filled with the
// interface's default bindings on first use.

#include <string>
#include <string_view>
#include <vector>

#include "engine/input_event.h"

namespace quennor::engine {

struct InputBinding {
    enum class Kind { KEY, MOUSE_BUTTON };
    Kind kind = Kind::KEY;
    KeyCode keycode = keys::UNKNOWN;
    MouseButton button = MouseButton::NONE;

    [[nodiscard]] static InputBinding key(KeyCode code) { return {Kind::KEY, code, MouseButton::NONE}; }
    [[nodiscard]] static InputBinding mouse(MouseButton b) { return {Kind::MOUSE_BUTTON, keys::UNKNOWN, b}; }
    bool operator==(const InputBinding&) const = default;
};

class InputMap {
public:
    static constexpr std::string_view UI_ACCEPT = "ui_accept";
    static constexpr std::string_view UI_CANCEL = "ui_cancel";
    static constexpr std::string_view UI_LEFT = "ui_left";
    static constexpr std::string_view UI_RIGHT = "ui_right";
    static constexpr std::string_view UI_UP = "ui_up";
    static constexpr std::string_view UI_DOWN = "ui_down";
    static constexpr std::string_view UI_PAGE_UP = "ui_page_up";
    static constexpr std::string_view UI_PAGE_DOWN = "ui_page_down";
    static constexpr std::string_view UI_HOME = "ui_home";
    static constexpr std::string_view UI_END = "ui_end";
    // Moves focus on in Tab order; held with shift, back.
    static constexpr std::string_view UI_FOCUS_NEXT = "ui_focus_next";
    static constexpr std::string_view REPORT_FEEDBACK = "report_feedback";

    [[nodiscard]] static InputMap& shared();

    [[nodiscard]] bool has_action(std::string_view action) const;
    void add_action(std::string_view action);
    void erase_action(std::string_view action);
    void add_binding(std::string_view action, InputBinding binding);
    void clear_bindings(std::string_view action);
    [[nodiscard]] std::vector<InputBinding> bindings(std::string_view action) const;
    [[nodiscard]] bool event_matches(const InputEvent& event, std::string_view action) const;
    // Back to the default actions and bindings.
    void reset_to_defaults();

private:
    InputMap();
    struct Action {
        std::string name;
        std::vector<InputBinding> bindings;
    };
    [[nodiscard]] const Action* find(std::string_view action) const;
    std::vector<Action> _actions;
};

}  // namespace quennor::engine
