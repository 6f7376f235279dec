#pragma once
// A push or toggle button with a caption and an optional icon. A press by the left button (taken on the
// release inside it) or by "ui_accept" while focused emits pressed; a toggle button flips and emits
// toggled. Toggle buttons in one ButtonGroup exclude each other. The look follows the state: the style
// boxes "normal", "hover", "pressed", "hover_pressed", "disabled", with "focus" drawn over while focused,
// and the caption colours "font_color", "font_hover_color", "font_pressed_color",
// "font_hover_pressed_color", "font_focus_color", "font_disabled_color"; the icon is tinted likewise by
// "icon_normal_color", "icon_hover_color", "icon_pressed_color", "icon_hover_pressed_color",
// "icon_focus_color", "icon_disabled_color" (white where unset) and scaled down to "icon_max_width" when that
// is above 0; "h_separation" between icon and caption.

#include <memory>
#include <string>

#include "engine/canvas.h"
#include "engine/control.h"

namespace quennor::engine {

class ButtonGroup;
class Texture;

class Button : public Control {
public:
    static constexpr std::string_view TYPE = "Button";
    enum class DrawMode { NORMAL, HOVER, PRESSED, HOVER_PRESSED, DISABLED };

    explicit Button(std::string text = "", std::string name = "Button");
    ~Button() override;

    [[nodiscard]] const std::string& text() const { return _text; }
    void set_text(std::string text);
    [[nodiscard]] const std::shared_ptr<Texture>& icon() const { return _icon; }
    void set_icon(std::shared_ptr<Texture> icon);
    [[nodiscard]] HorizontalAlignment alignment() const { return _alignment; }
    void set_alignment(HorizontalAlignment alignment);
    // Captions in upper case.
    [[nodiscard]] bool uppercase() const { return _uppercase; }
    void set_uppercase(bool on);

    [[nodiscard]] bool is_disabled() const { return _disabled; }
    void set_disabled(bool disabled);
    [[nodiscard]] bool is_toggle_mode() const { return _toggle_mode; }
    void set_toggle_mode(bool on);
    // A toggle button's state.
    [[nodiscard]] bool is_pressed() const { return _toggled; }
    // Sets the state and, when it changes, emits toggled (and releases the group's others).
    void set_pressed(bool pressed);
    // Sets the state without any signal.
    void set_pressed_no_signal(bool pressed);
    [[nodiscard]] const std::shared_ptr<ButtonGroup>& button_group() const { return _group; }
    void set_button_group(std::shared_ptr<ButtonGroup> group);

    // The state the button is drawn in now.
    [[nodiscard]] DrawMode draw_mode() const;
    // Whether the left button or the accept key is held on the button right now.
    [[nodiscard]] bool is_held() const { return _held; }
    // Runs a press as if clicked.
    void press();

    [[nodiscard]] std::string_view theme_class() const override { return TYPE; }

    Signal<> pressed;
    Signal<bool> toggled;
    Signal<> button_down;
    Signal<> button_up;

protected:
    [[nodiscard]] Vec2 content_minimum_size() const override;
    void gui_input(InputEvent& event) override;
    void draw(Canvas& canvas) override;
    void on_pointer_exit() override;
    void on_focus_exit() override;
    void on_pointer_capture_lost() override;
    // The style box and caption colour of a state.
    [[nodiscard]] std::shared_ptr<StyleBox> stylebox_for(DrawMode mode) const;
    [[nodiscard]] Color caption_color(DrawMode mode) const;
    [[nodiscard]] Color icon_color(DrawMode mode) const;
    // The icon's size as drawn: its own, narrowed to "icon_max_width" keeping its proportions.
    [[nodiscard]] Vec2 icon_size() const;
    [[nodiscard]] std::string caption() const;

private:
    void release_hold(bool activate);
    void set_toggled(bool on, bool notify);

    std::string _text;
    std::shared_ptr<Texture> _icon;
    HorizontalAlignment _alignment = HorizontalAlignment::CENTER;
    bool _uppercase = false;
    bool _disabled = false;
    bool _toggle_mode = false;
    bool _toggled = false;
    bool _held = false;
    bool _held_by_key = false;
    bool _pointer_inside = false;
    std::shared_ptr<ButtonGroup> _group;
};

}  // namespace quennor::engine
