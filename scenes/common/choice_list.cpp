/*
 * Builds a row of toggle buttons of which one is marked as chosen, and keeps their look in step
 * with the index in _selected. A press runs through select(), which updates the index and emits
 * chosen; set_selected() makes the same change without the signal. Both end in restyle(), which
 * rewrites each segment's pressed state, face and colours. Widths are handled apart, in a deferred
 * pass queued on entering the tree and on theme changes.
 */
#include "scenes/common/choice_list.h"

#include <cmath>

#include "engine/button_group.h"
#include "engine/font.h"
#include "engine/text_case.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/ink_style_box.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/theme_tokens.h"
#include "scenes/common/ui_theme.h"

namespace quennor {

using engine::Side;

namespace {

// These names must match the ones CaptionButton::caption_colour() looks up. The disabled colour is
// not among them, so it still comes from the theme.
constexpr std::array<const char*, 5> CAPTION_STATES{"caption_color", "caption_hover_color", "caption_pressed_color",
                                                    "caption_focus_color", "caption_hover_pressed_color"};
constexpr std::array<const char*, 4> CHOICE_FACE_STATES{"normal", "hover", "pressed", "hover_pressed"};

std::shared_ptr<InkStyleBox> segment_face(bool selected, bool first) {
    auto face = std::make_shared<InkStyleBox>();
    auto& base = *face->base;
    base.bg_color = kit::semantic(selected ? "surface.card" : "surface.pressed");
    base.border_color = kit::colour("ink-900");
    base.anti_aliased = false;
    float rule = kit::rule("rule");
    base.set_border_width(Side::TOP, rule);
    base.set_border_width(Side::RIGHT, rule);
    // Segments touch, so a neighbour's right border serves as the dividing line; only the first
    // needs a left one, or the dividers would be double.
    base.set_border_width(Side::LEFT, first ? rule : 0.0f);
    // One rule all round, selected or not: a heavier foot made the selected segment look shorter than its
    // neighbours. The selection shows in the fill and the caption's colour.
    base.set_border_width(Side::BOTTOM, rule);
    float side = kit::spacing("space-6") - kit::spacing("space-1");
    float top = kit::spacing("space-3");
    face->set_content_margins(side, top, side, top);
    return face;
}

}  // namespace

ChoiceList::ChoiceList(const std::vector<std::string>& options, int first)
    : engine::BoxContainer(false, "ChoiceList"), _group(std::make_shared<engine::ButtonGroup>()) {
    set_separation(0);
    float least_height = kit::top_level("touch/min_height");
    for (std::size_t i = 0; i < options.size(); ++i) {
        auto* segment = make_child<CaptionButton>(options[i]);
        segment->set_name("Segment" + std::to_string(i));
        segment->set_toggle_mode(true);
        segment->set_button_group(_group);
        segment->set_focus_mode(engine::FocusMode::ALL);
        segment->set_custom_minimum_size({0.0f, least_height});
        // The index is captured by value, since the loop variable is gone by the time a press
        // arrives. It matches the segment's place in _segments, which is filled in the same order.
        int index = static_cast<int>(i);
        segment->pressed.connect(*this, [this, index] {
            select(index);
            UiTheme::click();
            set_selected(index);
        });
        _segments.push_back(segment);
    }
    // A starting index out of range falls back to 0: with three options, both -1 and 3 select the
    // first.
    _selected = first >= 0 && first < static_cast<int>(options.size()) ? first : 0;
    restyle();
}

// Emits chosen even when the index is already the selected one; listeners that care must compare
// for themselves. An index out of range changes nothing and emits nothing.
void ChoiceList::select(int index) {
    if (index < 0 || index >= static_cast<int>(_segments.size())) {
        return;
    }
    set_selected(index);
    chosen.emit(index);
}

void ChoiceList::set_selected(int index) {
    if (index < 0 || index >= static_cast<int>(_segments.size())) {
        return;
    }
    _selected = index;
    restyle();
}

void ChoiceList::restyle() {
    const TypeStyle& label = kit::style("label");
    for (std::size_t i = 0; i < _segments.size(); ++i) {
        CaptionButton* segment = _segments[i];
        bool on = static_cast<int>(i) == _selected;
        // Set without a signal, because restyle() also runs from the press handler and only
        // mirrors _selected here.
        segment->set_pressed_no_signal(on);
        auto face = segment_face(on, i == 0);
        for (const char* state : CHOICE_FACE_STATES) {
            segment->add_theme_stylebox_override(state, face);
        }
        // Every segment in the one face, so the captions neither change face nor shift with the selection.
        if (label.font) {
            segment->add_theme_font_override("font", label.font);
        }
        engine::Color caption = kit::semantic(on ? "text.primary" : "text.secondary");
        for (const char* state : CAPTION_STATES) {
            segment->add_theme_color_override(state, caption);
        }
        segment->redraw();
    }
}

// Several requests before the deferred call runs collapse into one pass. The flag is cleared
// before measuring, so a request raised during the pass can queue another.
void ChoiceList::hold_widths_later() {
    if (_hold_queued || !is_inside_tree()) {
        return;
    }
    _hold_queued = true;
    call_deferred([this] {
        _hold_queued = false;
        hold_widths();
    });
}

// Reserves room for the wider of the two fonts, so a segment fits its caption in either. Widths of
// 71.2 and 74.6 with margins of 20 each side give 114.6, rounded up to 115. Like
// CaptionButton::refit(), this only raises the minimum width, so it does not matter which of them
// runs first.
void ChoiceList::hold_widths() {
    const TypeStyle& label = kit::style("label");
    const TypeStyle& body = kit::style("body");
    for (CaptionButton* segment : _segments) {
        int size = segment->theme_font_size("font_size");
        std::string shown = engine::text_case::to_upper(segment->text());
        float widest = 0.0f;
        for (const auto& font : {label.font, body.font}) {
            if (font && size > 0) {
                widest = std::max(widest, font->with_size(size)->string_width(shown));
            }
        }
        if (auto face = segment->theme_stylebox("normal")) {
            widest += face->content_margin(Side::LEFT) + face->content_margin(Side::RIGHT);
        }
        widest = std::ceil(widest);
        engine::Vec2 least = segment->custom_minimum_size();
        if (widest > least.x) {
            segment->set_custom_minimum_size({widest, least.y});
        }
    }
}

void ChoiceList::notification(engine::Notification what) {
    engine::BoxContainer::notification(what);
    if (what == engine::Notification::ENTER_TREE) {
        hold_widths_later();
    }
}

void ChoiceList::on_theme_changed() {
    engine::BoxContainer::on_theme_changed();
    hold_widths_later();
}

}  // namespace quennor
