/*
 * Turns mouse and accept-key input into holds, presses and toggles, and draws the button to match.
 * gui_input starts a hold, release_hold ends it and passes a completed one to press, and press
 * flips a toggle button through set_toggled before it emits pressed. A listener may destroy the
 * button, so these last three take a NodeHandle before emitting their own signals and check it
 * before going on. draw_mode reduces the shared flags to one look, from which draw picks the style
 * box and colours.
 */
#include "engine/button.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/button_group.h"
#include "engine/font.h"
#include "engine/input_event.h"
#include "engine/input_map.h"
#include "engine/text_case.h"
#include "engine/texture.h"

namespace quennor::engine {

Button::Button(std::string text, std::string name) : Control(std::move(name)), _text(std::move(text)) {
    set_focus_mode(FocusMode::ALL);
}

Button::~Button() {
    // The group is shared and can outlive this button, so its entry has to go now.
    if (_group) {
        _group->remove(this);
    }
}

void Button::set_text(std::string text) {
    if (text != _text) {
        _text = std::move(text);
        redraw();
        update_minimum_size();
    }
}

void Button::set_icon(std::shared_ptr<Texture> icon) {
    _icon = std::move(icon);
    redraw();
    update_minimum_size();
}

void Button::set_alignment(HorizontalAlignment alignment) {
    _alignment = alignment;
    // Alignment only moves the content within the box, so the minimum size stays as it was.
    redraw();
}

void Button::set_uppercase(bool on) {
    _uppercase = on;
    redraw();
    // Upper-case letters can differ in width, and content_minimum_size measures the converted
    // caption.
    update_minimum_size();
}

void Button::set_disabled(bool disabled) {
    if (disabled == _disabled) {
        return;
    }
    _disabled = disabled;
    if (disabled) {
        // Disabling drops a hold silently, with neither button_up nor a press. If the button is
        // enabled again before the release arrives, release_hold finds _held false and does
        // nothing.
        _held = false;
        _held_by_key = false;
    }
    redraw();
}

void Button::set_toggle_mode(bool on) {
    _toggle_mode = on;
    if (!on) {
        // The state is cleared without emitting toggled.
        _toggled = false;
    }
    redraw();
}

void Button::set_pressed(bool on) {
    // Ignored outside toggle mode. Unlike press, this works on a disabled button, can switch off a
    // group's pressed button whatever allow_unpress says, and does not emit the button's own
    // pressed signal.
    if (_toggle_mode) {
        set_toggled(on, true);
    }
}

void Button::set_pressed_no_signal(bool on) {
    if (_toggle_mode) {
        set_toggled(on, false);
    }
}

void Button::set_toggled(bool on, bool notify) {
    // Setting the current state again does nothing, so listeners hear of real changes only.
    if (on == _toggled) {
        return;
    }
    _toggled = on;
    redraw();
    // The others of the group let go first, so a listener sees one pressed button.
    if (on && _group) {
        for (Button* other : _group->buttons()) {
            if (other != this && other->_toggled) {
                // Passing notify on keeps a silent change silent for the whole group. The call
                // cannot recurse further, because the group is walked only when switching on.
                other->set_toggled(false, notify);
            }
        }
    }
    if (notify) {
        NodeHandle<Button> self = handle_as<Button>();
        toggled.emit(on);
        // The group's signal comes last: first the others emit toggled(false), then this button
        // toggled(true), then the group pressed.
        if (self && on && _group) {
            _group->pressed.emit(this);
        }
    }
}

void Button::set_button_group(std::shared_ptr<ButtonGroup> group) {
    if (_group) {
        // Leaving comes before joining, so passing the current group again still leaves a single
        // entry, now at the end of its list.
        _group->remove(this);
    }
    _group = std::move(group);
    if (_group) {
        _group->add(this);
        // Exclusion works on the toggled state, so a grouped button has to be a toggle button.
        set_toggle_mode(true);
    }
}

void Button::press() {
    if (_disabled) {
        return;
    }
    NodeHandle<Button> self = handle_as<Button>();
    if (_toggle_mode) {
        // In a group the pressed button stays pressed unless the group lets it go.
        bool stays = _toggled && _group && !_group->allow_unpress;
        if (!stays) {
            set_toggled(!_toggled, true);
        }
    }
    // pressed is emitted even when the toggle state stayed. Clicking the group's pressed button
    // with allow_unpress false gives pressed but no toggled.
    if (self) {
        pressed.emit();
    }
}

Button::DrawMode Button::draw_mode() const {
    if (_disabled) {
        return DrawMode::DISABLED;
    }
    // During a hold, hovering counts only while the pointer is really over the button, even if
    // is_hovered() still holds. Dragging a held, untoggled button's pointer outside thus gives
    // NORMAL, and moving it back gives PRESSED.
    bool hovered = is_hovered() && (_pointer_inside || !_held);
    // A key hold looks pressed wherever the pointer is; a mouse hold needs the pointer inside.
    if (_held && (_held_by_key || _pointer_inside)) {
        return DrawMode::PRESSED;
    }
    if (_toggled) {
        return hovered ? DrawMode::HOVER_PRESSED : DrawMode::PRESSED;
    }
    return hovered ? DrawMode::HOVER : DrawMode::NORMAL;
}

void Button::release_hold(bool activate) {
    if (!_held) {
        return;
    }
    // The flags are cleared before any signal, so a listener sees the button as no longer held and
    // a nested call returns at once. button_up comes before the toggled and pressed signals of the
    // press.
    _held = false;
    _held_by_key = false;
    redraw();
    NodeHandle<Button> self = handle_as<Button>();
    button_up.emit();
    if (self && activate) {
        press();
    }
}

void Button::gui_input(InputEvent& event) {
    if (_disabled) {
        if (event.type() == InputEvent::Type::MOUSE_BUTTON) {
            // A disabled button still takes clicks of any mouse button, but leaves motion and keys
            // unaccepted.
            accept_event(event);
        }
        return;
    }
    if (event.type() == InputEvent::Type::MOUSE_BUTTON) {
        const auto& b = static_cast<const MouseButtonEvent&>(event);
        if (b.button != MouseButton::LEFT) {
            return;
        }
        accept_event(event);
        Vec2 local = to_local(b.position);
        // The position is tested afresh on each press and release, so a release outside ends the
        // hold without a press.
        _pointer_inside = has_point(local);
        if (b.pressed) {
            _held = true;
            // A mouse press takes over a hold begun by key; the later key release then does
            // nothing.
            _held_by_key = false;
            redraw();
            button_down.emit();
        } else if (!_held_by_key) {
            release_hold(_pointer_inside);
        }
        return;
    }
    if (event.type() == InputEvent::Type::MOUSE_MOTION) {
        bool inside = has_point(to_local(event.pointer_position()));
        if (inside != _pointer_inside) {
            _pointer_inside = inside;
            redraw();
        }
        return;
    }
    if (event.type() == InputEvent::Type::KEY && event.is_action(InputMap::UI_ACCEPT)) {
        if (event.is_echo()) {
            // Repeats of a key kept down are swallowed, so one long hold gives one press, on
            // release.
            accept_event(event);
            return;
        }
        accept_event(event);
        if (event.is_pressed()) {
            if (!_held) {
                _held = true;
                _held_by_key = true;
                redraw();
                button_down.emit();
            }
        } else if (_held_by_key) {
            release_hold(true);
        }
    }
}

void Button::on_pointer_exit() {
    // A mouse hold survives the pointer leaving, since coming back before the release still
    // completes the click.
    _pointer_inside = false;
    Control::on_pointer_exit();
}

void Button::on_pointer_capture_lost() {
    Control::on_pointer_capture_lost();
    // The release will not arrive here any more, so the mouse hold ends without a press. A key
    // hold does not depend on the capture and goes on.
    if (_held && !_held_by_key) {
        release_hold(false);
    }
}

void Button::on_focus_exit() {
    if (_held_by_key) {
        // Losing focus cancels a key hold: button_up is emitted, pressed is not.
        release_hold(false);
    }
    Control::on_focus_exit();
}

std::string Button::caption() const {
    return _uppercase ? text_case::to_upper(_text) : _text;
}

std::shared_ptr<StyleBox> Button::stylebox_for(DrawMode mode) const {
    std::shared_ptr<StyleBox> box;
    switch (mode) {
        case DrawMode::NORMAL:
            break;
        case DrawMode::HOVER:
            box = theme_stylebox("hover");
            break;
        case DrawMode::PRESSED:
            box = theme_stylebox("pressed");
            break;
        case DrawMode::HOVER_PRESSED:
            box = theme_stylebox("hover_pressed");
            if (!box) {
                box = theme_stylebox("pressed");
            }
            break;
        case DrawMode::DISABLED:
            box = theme_stylebox("disabled");
            break;
    }
    // Any state without a box of its own ends at "normal". The result is null if the theme lacks
    // that too, which draw allows for.
    return box ? box : theme_stylebox("normal");
}

namespace {

// The theme colour names of one element's states.
struct StateColorNames {
    std::string_view normal;
    std::string_view hover;
    std::string_view pressed;
    std::string_view hover_pressed;
    std::string_view focus;
    std::string_view disabled;
};

constexpr StateColorNames CAPTION_COLORS{"font_color",         "font_hover_color", "font_pressed_color",
                                         "font_hover_pressed_color", "font_focus_color", "font_disabled_color"};
constexpr StateColorNames ICON_COLORS{"icon_normal_color",         "icon_hover_color", "icon_pressed_color",
                                      "icon_hover_pressed_color", "icon_focus_color", "icon_disabled_color"};

// A state's colour; a state the theme leaves open takes the normal colour (hover-pressed: the pressed one),
// and focus shows only in the normal state.
Color state_color(const Control& control, const StateColorNames& names, Button::DrawMode mode, Color unset,
                  Color unset_disabled) {
    auto pick = [&control](std::string_view name, Color fallback) {
        return control.has_theme_color(name) ? control.theme_color(name) : fallback;
    };
    Color normal = pick(names.normal, unset);
    switch (mode) {
        case Button::DrawMode::HOVER:
            return pick(names.hover, normal);
        case Button::DrawMode::PRESSED:
            return pick(names.pressed, normal);
        case Button::DrawMode::HOVER_PRESSED:
            return pick(names.hover_pressed, pick(names.pressed, normal));
        case Button::DrawMode::DISABLED:
            // Disabled does not fall back to the normal colour: with only "font_color" set, a
            // disabled caption gets the unset_disabled colour.
            return pick(names.disabled, unset_disabled);
        case Button::DrawMode::NORMAL:
            break;
    }
    return control.has_focus() ? pick(names.focus, normal) : normal;
}

}  // namespace

Color Button::caption_color(DrawMode mode) const {
    return state_color(*this, CAPTION_COLORS, mode, Color::white(), Color::white());
}

Color Button::icon_color(DrawMode mode) const {
    // Without a theme colour, a disabled icon is drawn at half opacity.
    return state_color(*this, ICON_COLORS, mode, Color::white(), Color(1, 1, 1, 0.5f));
}

Vec2 Button::icon_size() const {
    if (!_icon) {
        return {};
    }
    Vec2 own = _icon->size();
    auto widest = static_cast<float>(theme_constant("icon_max_width"));
    if (widest <= 0.0f || own.x <= widest) {
        return own;
    }
    // Only wider icons get here. With a limit of 32, a 64 by 48 icon becomes 32 by 24.
    return {widest, std::round(own.y * widest / own.x)};
}

Vec2 Button::content_minimum_size() const {
    Vec2 inner;
    auto font = sized_font();
    std::string shown = caption();
    if (font) {
        // The line height counts even for an empty caption, so clearing the text does not flatten
        // the button.
        inner = {std::ceil(shown.empty() ? 0.0f : font->string_width(shown)), std::ceil(font->height())};
    }
    if (_icon) {
        float gap = shown.empty() ? 0.0f : static_cast<float>(theme_constant("h_separation"));
        Vec2 icon = icon_size();
        inner.x += icon.x + gap;
        inner.y = std::max(inner.y, icon.y);
    }
    // Measured with the "normal" box in every state, so hovering or pressing does not change the
    // layout. Text of 40.3 by 16.2 with a 24 by 24 icon and a gap of 4 needs 69 by 24 inside it.
    auto box = theme_stylebox("normal");
    return box ? inner + box->minimum_size() : inner;
}

void Button::draw(Canvas& canvas) {
    DrawMode mode = draw_mode();
    Rect2 whole({}, size());
    auto box = stylebox_for(mode);
    if (box) {
        box->draw(canvas, whole);
    }
    draw_focus_ring(canvas);
    Rect2 content = box ? box->content_rect(whole) : whole;
    auto font = sized_font();
    std::string shown = caption();
    float text_width = font && !shown.empty() ? font->string_width(shown) : 0.0f;
    Vec2 icon = icon_size();
    float gap = _icon && !shown.empty() ? static_cast<float>(theme_constant("h_separation")) : 0.0f;
    // Icon, gap and caption are aligned as one block. In a content width of 100, a total of 60
    // starts 20 in when centred and 40 in when right-aligned.
    float total = icon.x + gap + text_width;
    float x = content.position.x;
    if (_alignment == HorizontalAlignment::CENTER) {
        x += std::round((content.size.x - total) * 0.5f);
    } else if (_alignment == HorizontalAlignment::RIGHT) {
        x += content.size.x - total;
    }
    Color color = caption_color(mode);
    if (_icon) {
        Vec2 at{x, std::round(content.position.y + (content.size.y - icon.y) * 0.5f)};
        canvas.draw_texture_rect(_icon, {at, icon}, false, icon_color(mode));
        x += icon.x + gap;
    }
    if (font && !shown.empty()) {
        // Centres the line's height, then goes down by the ascent, as draw_string takes a
        // baseline. Content 30 high with a font of height 20 and ascent 15 puts it at 5 + 15 = 20.
        float baseline = std::round(content.position.y + (content.size.y - font->height()) * 0.5f + font->ascent());
        canvas.draw_string(font, {std::round(x), baseline}, shown, color);
    }
}

}  // namespace quennor::engine
