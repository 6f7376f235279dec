/*
 * Turns a press held for the hold time into one confirmation, and paints the button's two lines of
 * text, its fill and its warning slip. Pointer events arrive through gui_input and key events
 * through on_key, and both use begin_hold and end_hold, which change state but let no time pass.
 * Time passes in process, which calls advance while a hold runs or drains, and advance emits
 * `confirmed`. After a completed hold `_fired` stays set until the release or a cancel, so one
 * press cannot confirm twice. Changes that affect the slip go through update_warning, which sets
 * its text and visibility and has place_warning_slip position it.
 */
#include "scenes/combat/end_turn_button.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/box_container.h"
#include "engine/canvas.h"
#include "engine/font.h"
#include "engine/input_event.h"
#include "engine/label.h"
#include "engine/panel_container.h"
#include "engine/scene_tree.h"
#include "engine/text_case.h"
#include "engine/text_field.h"
#include "engine/texture_rect.h"
#include "platform/format.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/paper_panel.h"
#include "scenes/common/paper_style_box.h"
#include "scenes/common/theme_builder.h"
#include "scenes/common/theme_tokens.h"
#include "scenes/common/ui_icons.h"
#include "scenes/common/ui_theme.h"

namespace quennor {

using engine::Color;
using engine::Vec2;

namespace {

// Turns degrees into the radians set_rotation is given: a turn of -1 degree becomes about
// -0.01745.
constexpr float END_TURN_DEGREES = static_cast<float>(M_PI) / 180.0f;

// The function-local static keeps the first value read, so a later change to the token does not
// reach the button.
Vec2 fixed_size() {
    static const Vec2 size = kit::pair("end_turn/size");
    return size;
}

double token_ms(std::string_view key) { return kit::number("end_turn/" + std::string(key)); }

// Gives null when the style has no font, so callers test the result before drawing or measuring
// with it.
std::shared_ptr<engine::Font> button_style_font(std::string_view name) {
    const TypeStyle& style = kit::style(name);
    return style.font ? style.font->with_size(style.size) : nullptr;
}

struct InnerRule {
    Color colour;
    float width = 1.0f;
    float inset = 0.0f;
};

InnerRule inner_rule() {
    Color colour = kit::colour_at("ticket/ink_block/inner_rule/colour");
    return {colour.with_alpha(colour.a * static_cast<float>(kit::number("ticket/ink_block/inner_rule/alpha", 1.0))),
            static_cast<float>(kit::number("ticket/ink_block/inner_rule/width", 1.0)),
            kit::measure("ticket/ink_block/inner_rule/inset")};
}

}  // namespace

float EndTurnButton::FIXED_WIDTH() { return fixed_size().x; }

float EndTurnButton::FIXED_HEIGHT() { return fixed_size().y; }

EndTurnButton::EndTurnButton() : CaptionButton(std::string(TEXT)) {
    set_name("EndTurnButton");
    set_focus_mode(engine::FocusMode::NONE);
    set_theme_type_variation(std::string(ThemeBuilder::PRIMARY));
    set_custom_minimum_size({FIXED_WIDTH(), FIXED_HEIGHT()});
    // Serves as the switch for the hold keys: on_key reads it back through is_unhandled_input, and
    // set_keys_enabled flips it.
    set_unhandled_input(true);
    set_processing(true);
    // The key signal belongs to the tree, so it can be connected only once the button is in one.
    // Dropping the old link first keeps a button that enters again from hearing each key twice.
    tree_entered.connect(*this, [this] {
        _key_link.disconnect();
        _key_link = tree()->key_seen.connect(*this, [this](engine::InputEvent& event) { on_key(event); });
    });
    tree_exiting.connect(*this, [this] { _key_link.disconnect(); });

    if (ThemeTokens* tokens = ThemeTokens::shared()) {
        // No entry at all leaves the button without hold keys and reports nothing; an entry that
        // is not an array is reported as malformed.
        const Json* names = tokens->component("end_turn/keys");
        if (names != nullptr && names->is_array()) {
            for (const Json& name : *names) {
                engine::KeyCode key = name.is_string() ? engine::key_from_name(name.get<std::string>())
                                                       : engine::keys::UNKNOWN;
                if (key == engine::keys::UNKNOWN) {
                    continue;
                }
                _keys.push_back(key);
                // The keypad's Enter has its own key code, so naming Enter in the tokens adds
                // both.
                if (key == engine::keys::ENTER) {
                    _keys.push_back(engine::keys::KP_ENTER);
                }
            }
        } else if (names != nullptr) {
            ThemeTokens::report_malformed("components/end_turn/keys");
        }
    }

    auto* slip = make_child<engine::PanelContainer>("Warning");
    auto face = PaperPanel::make_style(PaperPanel::Kind::SLIP);
    face->torn_foot = false;
    face->fill = kit::colour("paper-200");
    if (ThemeTokens* tokens = ThemeTokens::shared()) {
        face->shadows = tokens->elevation("e-1");
    }
    face->set_content_margins(WARNING_PADDING.x, WARNING_PADDING.y, WARNING_PADDING.x, WARNING_PADDING.y);
    slip->add_theme_stylebox_override("panel", face);
    slip->set_mouse_filter(engine::PointerFilter::IGNORE);
    slip->set_rotation(WARNING_TURN_DEGREES * END_TURN_DEGREES);
    auto* row = slip->make_child<engine::HBoxContainer>("Row");
    row->set_separation(static_cast<int>(kit::spacing("space-2")));
    row->set_mouse_filter(engine::PointerFilter::IGNORE);
    auto* icon = row->make_child<engine::TextureRect>(UiIcons::texture("icon_energy"), "Icon");
    icon->set_expand(true);
    icon->set_stretch_mode(engine::StretchMode::KEEP_ASPECT_CENTERED);
    icon->set_custom_minimum_size({WARNING_ICON, WARNING_ICON});
    icon->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
    icon->set_material(UiIcons::tint_material(kit::semantic("text.primary")));
    _warning_label = row->make_child<engine::Label>("", "Words");
    _warning_label->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
    _warning_label->add_theme_color_override("font_color", kit::semantic("text.primary"));
    if (auto font = button_style_font("body")) {
        _warning_label->add_theme_font_override("font", font);
        _warning_label->add_theme_font_size_override("font_size", font->size());
    }
    // New words change the slip's least size, and its place is worked out from that size, so it
    // has to be placed again.
    slip->minimum_size_changed.connect(*this, [this]() { place_warning_slip(); });
    // Set late on purpose of order: place_warning_slip does nothing while this is null, which
    // covers resizes that come during construction.
    warning = slip;
    warning->hide();
}

// Waiting does not disable the button. The waiting face needs both this flag and a disabled
// button, while disabled without the flag means struck through.
void EndTurnButton::set_waiting(bool on) {
    if (on == _waiting) {
        return;
    }
    _waiting = on;
    set_theme_type_variation(std::string(on ? ThemeBuilder::TICKET : ThemeBuilder::PRIMARY));
    redraw();
}

void EndTurnButton::show_energy(int energy) {
    _energy = energy;
    // A hold under way when the button was disabled must not survive, so it is emptied here as
    // well as in advance.
    if (is_disabled()) {
        cancel();
    }
    update_warning();
}

// The minimum keeps a later layout from making the button narrower, and set_size applies the width
// now.
void EndTurnButton::set_width(float width) {
    set_custom_minimum_size({width, FIXED_HEIGHT()});
    set_size({width, FIXED_HEIGHT()});
}

// The offset is in the button's own coordinates, since the slip is its child. The width is a lower
// bound: longer words still widen the slip.
void EndTurnButton::place_warning(Vec2 offset, float width) {
    _warning_place = {offset, width};
    place_warning_slip();
}

std::string EndTurnButton::warning_text() const { return _warning_label->text(); }

bool EndTurnButton::warning_shown() const { return warning->is_visible(); }

// Matches by key code or by the key's physical position. The test for 0 keeps an event without a
// physical code from matching on that missing value.
bool EndTurnButton::is_hold_key(const engine::KeyEvent& key) const {
    return std::any_of(_keys.begin(), _keys.end(), [&key](engine::KeyCode code) {
        return key.keycode == code || (key.physical_keycode != 0 && key.physical_keycode == engine::physical_key_of(code));
    });
}

void EndTurnButton::gui_input(engine::InputEvent& event) {
    // cancel clears `_mouse_down`, so the release that follows outside the button neither drains a
    // hold nor asks for the hint.
    if (event.type() == engine::InputEvent::Type::MOUSE_MOTION && _mouse_down &&
        !has_point(to_local(event.pointer_position()))) {
        // The pointer left the button while pressing it.
        cancel();
    }
    if (event.type() != engine::InputEvent::Type::MOUSE_BUTTON) {
        CaptionButton::gui_input(event);
        return;
    }
    const auto& mouse = static_cast<const engine::MouseButtonEvent&>(event);
    if (mouse.button != engine::MouseButton::LEFT) {
        CaptionButton::gui_input(event);
        return;
    }
    // Left presses and releases stop here and are not handed to CaptionButton, so its own handling
    // of a click does not run for them.
    accept_event(event);
    if (mouse.pressed) {
        _mouse_down = true;
        begin_hold();
    } else if (_mouse_down) {
        _mouse_down = false;
        // Read before end_hold, which clears both flags. A press on a disabled button began no
        // hold, so it is not early and gives no hint.
        bool early = _holding && !_fired;
        end_hold();
        if (early) {
            hold_hint_wanted.emit();
        }
    }
}

void EndTurnButton::on_key(engine::InputEvent& event) {
    if (event.is_taken() || event.type() != engine::InputEvent::Type::KEY) {
        return;
    }
    const auto& key = static_cast<const engine::KeyEvent&>(event);
    if (!is_hold_key(key)) {
        return;
    }
    if (!key.pressed) {
        // Without a press taken here first, or after a cancel, the release is not this button's
        // and goes on untaken.
        if (!_key_down) {
            return;
        }
        event.take();
        _key_down = false;
        // Must be worked out before end_hold, which clears `_fired` and may empty `_progress`. The
        // test of `_fired` matters because completing sets `_progress` to 0, which would otherwise
        // look like a tap.
        bool tap = !_fired && _progress < TAP_SHARE;
        end_hold();
        if (tap) {
            pass_tap(key);
        }
        return;
    }
    // Repeats do not start a hold, so after a cancel the key must be let go and pressed again.
    // They are taken while the hold owns the key, to keep them from the focused control.
    if (key.echo) {
        if (_key_down) {
            event.take();
        }
        return;
    }
    // Keys off (a pile page open), the screen held under a page or form, or the turn not the player's.
    if (!is_unhandled_input() || is_disabled() || !is_visible_in_tree() || !can_process() || tree() == nullptr) {
        return;
    }
    auto* focused = dynamic_cast<engine::Control*>(tree()->focus_owner());
    // Space and Enter must still reach a text field, so the event is left untaken.
    if (dynamic_cast<engine::TextField*>(focused) != nullptr) {
        return;
    }
    event.take();
    // Kept as a handle because the control may be gone by the time the key is let go; pass_tap
    // checks for that.
    _tap_target = focused != nullptr ? focused->handle_as<engine::Control>() : engine::NodeHandle<engine::Control>{};
    _key_down = true;
    begin_hold();
}

void EndTurnButton::pass_tap(const engine::KeyEvent& key) {
    engine::Control* target = _tap_target.get();
    _tap_target = {};
    // If the focus moved during the press, the tap is not given to the old control; the hint is
    // asked for instead.
    if (target == nullptr || !target->has_focus()) {
        hold_hint_wanted.emit();
        return;
    }
    // Fresh events: the hold took the real ones.
    auto fresh = [&key](bool pressed) {
        engine::KeyEvent made;
        made.keycode = key.keycode;
        made.physical_keycode = key.physical_keycode;
        made.shift = key.shift;
        made.ctrl = key.ctrl;
        made.alt = key.alt;
        made.meta = key.meta;
        made.pressed = pressed;
        return made;
    };
    // The press may free the control or move the focus, so `target` is not used after on_input.
    // The release is sent only if the handle still finds the control and it has the focus.
    engine::NodeHandle<engine::Control> alive = target->handle_as<engine::Control>();
    engine::KeyEvent down = fresh(true);
    target->on_input(down);
    if (engine::Control* still = alive.get(); still != nullptr && still->has_focus()) {
        engine::KeyEvent up = fresh(false);
        still->on_input(up);
    }
}

void EndTurnButton::on_pointer_exit() {
    CaptionButton::on_pointer_exit();
    if (_mouse_down) {
        cancel();
    }
}

// When the window loses focus or the button leaves the tree, the release may not arrive here, so
// the hold is dropped at once.
void EndTurnButton::notification(engine::Notification what) {
    CaptionButton::notification(what);
    if (what == engine::Notification::WM_FOCUS_OUT || what == engine::Notification::EXIT_TREE) {
        cancel();
    }
}

void EndTurnButton::begin_hold() {
    if (is_disabled() || _holding || _fired) {
        return;
    }
    _holding = true;
    update_warning();
    redraw();
}

void EndTurnButton::end_hold() {
    // Cleared before the early return, because a completed hold has already set `_holding` to
    // false and the next hold needs this flag down.
    _fired = false;
    if (!_holding) {
        return;
    }
    _holding = false;
    double drain_ms = token_ms("release_drain_ms");
    // The rate is set from the present fill, so a drain takes the same time from any height: 0.6
    // over 300 ms loses 0.002 per millisecond. With no drain time the rate would be 0 and the fill
    // would stay, hence the reset below.
    _drain_rate = _progress > 0.0 && drain_ms > 0.0 ? _progress / drain_ms : 0.0;
    if (drain_ms <= 0.0) {
        _progress = 0.0;
    }
    update_warning();
    redraw();
}

// Clearing the two down flags makes the coming release a stranger to this button: no tap, no hint,
// no drain.
void EndTurnButton::cancel() {
    _holding = false;
    _fired = false;
    _progress = 0.0;
    _mouse_down = false;
    _key_down = false;
    update_warning();
    redraw();
}

void EndTurnButton::process(double delta_seconds) {
    CaptionButton::process(delta_seconds);
    bool visible = is_visible_in_tree();
    // Visibility is compared frame by frame, which also catches a hidden ancestor, and hiding
    // drops the hold.
    if (visible != _was_visible) {
        _was_visible = visible;
        if (!visible) {
            cancel();
        }
        update_warning();
    }
    if (_holding || _progress > 0.0) {
        advance(delta_seconds * 1000.0);
    }
}

void EndTurnButton::advance(double milliseconds) {
    if (_holding) {
        if (is_disabled()) {
            cancel();
            return;
        }
        double hold_ms = token_ms("hold_ms");
        const bool tap_before = _progress < TAP_SHARE;
        // Adds this frame's share of the hold: 16 ms of an 800 ms hold is 0.02. A hold time of 0
        // or less completes on the first frame.
        _progress = hold_ms > 0.0 ? std::min(_progress + milliseconds / hold_ms, 1.0) : 1.0;
        // For a key hold the slip becomes due on crossing TAP_SHARE, say from 0.49 to 0.51, and no
        // other event marks that moment.
        if (tap_before && _progress >= TAP_SHARE) {
            update_warning();
        }
        // Many small additions can end just short of 1, so 0.99995 counts as complete.
        if (_progress >= 1.0 - COMPLETE_EPSILON) {
            // The state is settled before `confirmed` is emitted, so a handler sees a finished
            // hold and may call cancel or disable the button. Nothing is touched after the emit.
            _holding = false;
            _fired = true;
            _progress = 0.0;
            update_warning();
            redraw();
            UiTheme::click();
            confirmed.emit();
            return;
        }
        redraw();
        return;
    }
    _progress = std::max(_progress - _drain_rate * milliseconds, 0.0);
    redraw();
}

void EndTurnButton::update_warning() {
    // A hold key shows it only once the press is past a tap, so a tap on the focused control never flashes it.
    bool shown = _holding && (!_key_down || _progress >= TAP_SHARE) && _energy > 0 && !is_disabled() &&
                 is_visible_in_tree();
    // Set even while the slip is hidden, so warning_text gives the current energy.
    _warning_label->set_text(format(UNSPENT, _energy));
    warning->set_visible(shown);
    if (shown) {
        place_warning_slip();
    }
}

void EndTurnButton::on_resized() {
    CaptionButton::on_resized();
    place_warning_slip();
}

void EndTurnButton::place_warning_slip() {
    if (warning == nullptr) {
        return;
    }
    Vec2 natural = warning->combined_minimum_size();
    if (_warning_place) {
        natural.x = std::max(natural.x, _warning_place->second);
    }
    warning->set_size(natural);
    // Turning about the middle keeps the tilted slip centred on its place.
    warning->set_pivot(natural / 2.0f);
    // By default the slip's right edge meets the button's and its foot overlaps the button's top
    // by WARNING_TUCK: a slip 160 by 36 on a button 200 wide goes to (40, -32).
    warning->set_position(_warning_place ? _warning_place->first
                                         : Vec2{size().x - natural.x, -natural.y + WARNING_TUCK});
}

std::pair<std::string, std::string> EndTurnButton::face_words() const {
    if (_waiting && is_disabled()) {
        return {engine::text_case::to_upper(WAITING_TEXT), engine::text_case::to_upper(WAITING_HINT)};
    }
    if (struck()) {
        return {caption(), ""};
    }
    return {caption(), std::string(_holding ? HOLDING_HINT : HINT)};
}

void EndTurnButton::draw(engine::Canvas& canvas) {
    // Calls engine::Button directly, passing over CaptionButton, because the caption is placed
    // here together with the second line.
    engine::Button::draw(canvas);
    auto font = caption_font();
    if (!font) {
        return;
    }
    Vec2 s = size();
    auto [first, second] = face_words();
    if (_waiting && is_disabled()) {
        auto hint_font = button_style_font("caption");
        Color colour = kit::colour_at("ticket/waiting/text");
        // Both lines are centred as one block: heights of 30 and 20 in a button 70 tall put the
        // top at 10 and the second line at 40.
        float block = font->height() + (hint_font ? hint_font->height() : 0.0f);
        float top = (s.y - block) / 2.0f;
        canvas.draw_string(font, {(s.x - font->string_width(first)) / 2.0f, top + font->ascent()}, first, colour);
        if (hint_font) {
            canvas.draw_string(hint_font,
                               {(s.x - hint_font->string_width(second)) / 2.0f,
                                top + font->height() + hint_font->ascent()},
                               second, colour);
        }
        return;
    }
    InnerRule rule = inner_rule();
    canvas.draw_rect({{rule.inset, rule.inset}, {s.x - 2.0f * rule.inset, s.y - 2.0f * rule.inset}}, rule.colour,
                     false, rule.width);
    // Painted before the words so that they stay on top. At 0.25 on a button 200 wide the fill is
    // 50 wide, with the foot bar along its lower edge.
    if (_progress > 0.0) {
        float filled = static_cast<float>(_progress) * s.x;
        Color fill = kit::colour_at("ticket/ink_block/inner_rule/colour");
        canvas.draw_rect({{0, 0}, {filled, s.y}},
                         fill.with_alpha(static_cast<float>(kit::number("end_turn/fill_alpha"))));
        canvas.draw_rect({{0, s.y - FOOT_BAR}, {filled, FOOT_BAR}}, kit::colour("paper-25"));
    }
    auto body = button_style_font("body");
    Color colour = caption_colour();
    // The second line's height counts even when the caption is struck and nothing is drawn there,
    // so the caption does not shift when the button changes state.
    float block = font->height() + (body ? body->height() : 0.0f);
    float top = (s.y - block) / 2.0f;
    float width = font->string_width(first);
    float baseline = top + font->ascent();
    float left = (s.x - width) / 2.0f;
    canvas.draw_string(font, {left, baseline}, first, colour);
    if (struck()) {
        // The strike sits above the baseline by a share of the ascent: 7 for an ascent of 20.
        float y = baseline - STRIKE_RAISE * font->ascent();
        canvas.draw_line({left, y}, {left + width, y}, colour, 1.0f);
        return;
    }
    if (body) {
        Color hint = colour.with_alpha(colour.a * static_cast<float>(kit::number("end_turn/hint_alpha")));
        canvas.draw_string(body, {(s.x - body->string_width(second)) / 2.0f, top + font->height() + body->ascent()},
                           second, hint);
    }
}

}  // namespace quennor
