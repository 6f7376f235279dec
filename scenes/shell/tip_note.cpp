/*
 * Builds the note's controls once and refills them for each tip. fit_wide_width and fit_width find
 * a width; present takes that width, moves the buttons to the row its form uses, sets the texts
 * and measures the paper. set_progress then changes only the opacity and the holder's offset, so
 * the measured size stays as it was. The leader is a control of its own that keeps two points and
 * draws dashes between them.
 */
#include "scenes/shell/tip_note.h"

#include <algorithm>
#include <cmath>

#include "engine/box_container.h"
#include "engine/canvas.h"
#include "engine/label.h"
#include "engine/style_box.h"
#include "engine/texture_rect.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/paper_panel.h"
#include "scenes/common/paper_texture.h"
#include "scenes/common/theme_tokens.h"
#include "scenes/common/ui_icons.h"
#include "scenes/common/ui_theme.h"

namespace quennor {

using engine::Vec2;

namespace {

float note_number(std::string_view key) { return static_cast<float>(kit::number("tip_note/" + std::string(key))); }

// Empty when there are no shared tokens, so a caller that needs a real name has to test for it.
std::string note_text(std::string_view key) {
    ThemeTokens* tokens = ThemeTokens::shared();
    return tokens ? tokens->text_at("tip_note/" + std::string(key)) : std::string();
}

int note_gap(std::string_view name) { return static_cast<int>(kit::spacing(name)); }

// Set on one control at a time, so a control added to the note needs its own call.
void ignore_presses(engine::Control& control) {
    control.set_mouse_filter(engine::PointerFilter::IGNORE);
    control.set_focus_mode(engine::FocusMode::NONE);
}

}  // namespace

TipNote::TipNote() : engine::Control("TipNote") {
    ignore_presses(*this);
    _holder = make_child<engine::Control>("Holder");
    ignore_presses(*_holder);

    _paper = _holder->make_child<PaperPanel>(PaperPanel::Kind::SLIP);
    ignore_presses(*_paper);
    std::string texture = note_text("texture");
    // Dots in the token value become underscores before the lookup: "a.b" asks for "a_b". An empty
    // name leaves the style's texture alone.
    std::replace(texture.begin(), texture.end(), '.', '_');
    if (!texture.empty()) _paper->style()->texture = PaperTexture::get_texture(texture);
    if (ThemeTokens* tokens = ThemeTokens::shared()) _paper->style()->shadows = tokens->elevation(note_text("elevation"));

    auto* column = _paper->make_child<engine::VBoxContainer>("Column");
    ignore_presses(*column);
    column->add_theme_constant_override("separation", note_gap("space-2"));
    auto* head = column->make_child<engine::HBoxContainer>("Head");
    ignore_presses(*head);
    head->add_theme_constant_override("separation", note_gap("space-3"));
    auto* titles = head->make_child<engine::VBoxContainer>("Titles");
    ignore_presses(*titles);
    titles->add_theme_constant_override("separation", note_gap("space-2"));
    titles->set_h_size_flags(engine::size_flags::EXPAND_FILL);
    auto* caption = titles->add(UiTheme::make_styled_label(std::string(CAPTION_WORDS), "caption"));
    ignore_presses(*caption);
    caption->add_theme_color_override("font_color", kit::colour_at("tip_note/caption_colour"));
    caption->set_autowrap(false);
    _title = titles->add(UiTheme::make_styled_label("", note_text("title_style")));
    ignore_presses(*_title);
    _title->set_autowrap(true);
    _side = head->make_child<engine::HBoxContainer>("Side");
    ignore_presses(*_side);
    _side->add_theme_constant_override("separation", note_gap("space-3"));
    _side->set_v_size_flags(engine::size_flags::SHRINK_CENTER);

    // A plain control holds the rule label, which fills it by anchors. The height therefore comes
    // from the line count that present sets on the box.
    _rule_box = column->make_child<engine::Control>("RuleBox");
    ignore_presses(*_rule_box);
    _rule = _rule_box->add(UiTheme::make_styled_label("", note_text("text_style")));
    ignore_presses(*_rule);
    _rule->set_autowrap(true);
    _rule->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);

    _button_row = column->make_child<engine::HBoxContainer>("Buttons");
    ignore_presses(*_button_row);
    _button_row->add_theme_constant_override("separation", note_gap("space-3"));
    // Both buttons start in the row under the text, so the side group is empty and stays hidden
    // until present is asked for the wide form.
    _got_it = _button_row->add(UiTheme::make_button(std::string(GOT_IT), UiTheme::ButtonStyle::SECONDARY));
    _how_to_play = _button_row->add(UiTheme::make_button(std::string(HOW_TO_PLAY), UiTheme::ButtonStyle::QUIET));
    _got_it->pressed.connect(*this, [this] { got_it.emit(); });
    _how_to_play->pressed.connect(*this, [this] { how_to_play.emit(); });
    _side->hide();

    float pin = note_number("pin_size");
    _pin = _holder->make_child<engine::TextureRect>(UiIcons::texture(note_text("pin_icon")), "Pin");
    ignore_presses(*_pin);
    _pin->set_expand(true);
    _pin->set_stretch_mode(engine::StretchMode::KEEP_ASPECT_CENTERED);
    // Centred on the holder's top-left corner: a pin of 24 spans -12 to 12 on both axes. As a
    // child of the holder it slides in with the paper but adds nothing to the paper's measured
    // size.
    _pin->set_rect({Vec2{-pin / 2, -pin / 2}, Vec2{pin, pin}});
}

float TipNote::side_insets() const {
    const auto& style = _paper->style();
    return style->content_margin(engine::Side::LEFT) + style->content_margin(engine::Side::RIGHT);
}

// With buttons 80 and 110 wide, a gap of 12 and insets of 32, this is 234.
float TipNote::row_min_width() const {
    return _got_it->combined_minimum_size().x + _how_to_play->combined_minimum_size().x + kit::spacing("space-3") +
           side_insets();
}

float TipNote::pin_overhang() const { return note_number("pin_size") / 2; }

// Starts at the larger of "min_width" and the button row rounded up, then widens by WIDTH_STEP
// until the rule fits "max_lines". From 252 with a maximum of 300 it tries 252, 262, 272, 282 and
// 292, then answers 300 unmeasured. At that width the rule may take more lines than "max_lines";
// present counts them again and makes room.
float TipNote::fit_width(std::string_view rule) const {
    float max_width = note_number("max_width");
    int max_lines = static_cast<int>(note_number("max_lines"));
    std::string style = note_text("text_style");
    for (float width = std::max(note_number("min_width"), std::ceil(row_min_width())); width < max_width;
         width += WIDTH_STEP) {
        if (UiTheme::text_lines(rule, style, width - side_insets()) <= max_lines) return width;
    }
    return max_width;
}

float TipNote::fit_wide_width(std::string_view title, std::string_view rule) const {
    // Width the title loses to the side group: both buttons, the gap between them and the gap
    // before them. A row minimum of 234 less insets of 32 plus a gap of 12 gives 214. present
    // takes off the same amount, so the two must change together.
    float buttons = row_min_width() - side_insets() + kit::spacing("space-3");
    float max_width = note_number("wide_max_width");
    int max_lines = static_cast<int>(note_number("wide_max_lines"));
    std::string text_style = note_text("text_style");
    std::string title_style = note_text("title_style");
    for (float width = std::max(note_number("wide_min_width"), std::ceil(row_min_width())); width <= max_width;
         width += WIDTH_STEP) {
        float text_width = width - side_insets();
        if (UiTheme::text_lines(rule, text_style, text_width) <= max_lines &&
            UiTheme::text_lines(title, title_style, text_width - buttons) == 1) {
            return width;
        }
    }
    // Not a usable width: test for 0 before calling present.
    return 0.0f;
}

void TipNote::move_buttons(engine::BoxContainer* into) {
    for (CaptionButton* button : {_got_it, _how_to_play}) {
        if (button->parent() == into) continue;
        // remove_child hands over ownership, and passing it on to add_child keeps the button
        // alive, so _got_it and _how_to_play stay valid across the move.
        auto owned = button->parent()->remove_child(button);
        into->add_child(std::move(owned));
    }
    // A button already there may now stand after the one just moved in.
    if (_got_it->index_in_parent() > _how_to_play->index_in_parent()) {
        auto owned = into->remove_child(_how_to_play);
        into->add_child(std::move(owned));
    }
}

Vec2 TipNote::present(const std::string& title, const std::string& rule, float width, bool wide) {
    _wide = wide;
    // Comes before any measuring, because the wide title width depends on the side group's minimum
    // size with the buttons in it.
    move_buttons(wide ? _side : _button_row);
    _side->set_visible(wide);
    _button_row->set_visible(!wide);
    _title->set_text(title);
    _rule->set_text(rule);

    float text_width = width - side_insets();
    // In the wide form the title shares its row with the buttons, so it must not claim the full
    // text width as its minimum.
    _title->set_custom_minimum_size({wide ? 0.0f : text_width, 0.0f});
    // A wrapped label's height follows its width: give the title the width the head row will give it
    // before the note is measured.
    float title_width = wide ? text_width - _side->combined_minimum_size().x - kit::spacing("space-3") : text_width;
    _title->set_size({std::max(0.0f, title_width), 0.0f});
    std::string style = note_text("text_style");
    int lines = UiTheme::text_lines(rule, style, text_width);
    // Three lines of height 20 reserve 60.
    _rule_box->set_custom_minimum_size({text_width, static_cast<float>(lines * kit::style(style).line)});

    _paper->set_custom_minimum_size({width, 0.0f});
    // Drops the size left by the previous tip before the new minimum is taken; paper, holder and
    // note then all get the same size. The pin is not part of it, so a caller that needs room for
    // the pin adds pin_overhang.
    _paper->set_size({0.0f, 0.0f});
    Vec2 size = _paper->combined_minimum_size();
    _paper->set_size(size);
    _holder->set_size(size);
    set_custom_minimum_size(size);
    set_size(size);
    return size;
}

// Only the holder moves, so the note's own position stays free for layout. With "enter_offset" 8,
// progress 0.25 gives opacity 0.25 and an offset of 6.
void TipNote::set_progress(float progress) {
    _progress = std::clamp(progress, 0.0f, 1.0f);
    engine::Color look = modulate();
    look.a = _progress;
    set_modulate(look);
    _holder->set_position({0.0f, note_number("enter_offset") * (1.0f - _progress)});
}

TipLeader::TipLeader() : engine::Control("TipLeader") {
    ignore_presses(*this);
    set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    hide();
}

// Points after the second are ignored. With fewer than two, _from and _to keep their old values,
// so has_points must be asked before reading them.
void TipLeader::set_points(const std::vector<Vec2>& points) {
    _set = points.size() >= 2;
    if (_set) {
        _from = points[0];
        _to = points[1];
    }
    set_visible(_set);
    // New points may leave the visibility unchanged, so the redraw is asked for separately.
    redraw();
}

void TipLeader::draw(engine::Canvas& canvas) {
    if (!_set) return;
    engine::Color colour = kit::colour_at("tip_leader/colour");
    float width = static_cast<float>(kit::number("tip_leader/width"));
    Vec2 dash = kit::pair("tip_leader/dash");
    // A dash of at least 1 and a gap of at least 0 keep the step positive; with a step of 0 the
    // loop below would not end.
    float dash_length = std::max(1.0f, dash.x);
    float step = dash_length + std::max(0.0f, dash.y);
    Vec2 along = _to - _from;
    float length = along.length();
    // Two equal points have no direction and would divide by zero; only the end dot is drawn then.
    if (length > 0.0f) {
        Vec2 direction = along * (1.0f / length);
        for (float start = 0.0f; start < length; start += step) {
            // The last dash is cut at the subject end: with dash 6, gap 4 and length 25 the dashes
            // are 0 to 6, 10 to 16 and 20 to 25.
            float end = std::min(start + dash_length, length);
            canvas.draw_line(_from + direction * start, _from + direction * end, colour, width, true);
        }
    }
    canvas.draw_circle(_to, static_cast<float>(kit::number("tip_leader/end_dot")), colour);
}

}  // namespace quennor
