/*
 * Builds a ticket-shaped button with a seal, a count and a caption, and rearranges them to suit
 * its width. Changes to the count, caption size, fitting width or button size all go through
 * refit, which measures the texts with their fonts and chooses where the caption sits. With enough
 * room the caption stands under the count beside the seal; otherwise it moves to a row of its own
 * under both, and loses its letter spacing if even that is too narrow. The small tab is pinned
 * apart from this layout.
 */
#include "scenes/combat/pile_button.h"

#include <algorithm>
#include <cmath>

#include "engine/box_container.h"
#include "engine/font.h"
#include "engine/label.h"
#include "engine/text_case.h"
#include "scenes/common/delta_tab.h"
#include "scenes/common/ink_seal.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/paper_ticket_style_box.h"
#include "scenes/common/theme_builder.h"
#include "scenes/common/theme_tokens.h"

namespace quennor {

namespace {

float piece(std::string_view key) { return kit::measure("combat/pieces/" + std::string(key)); }

void use_font(engine::Label& label, const std::shared_ptr<engine::Font>& font) {
    if (font) {
        label.add_theme_font_override("font", font);
        label.add_theme_font_size_override("font_size", font->size());
    }
}

// Tabular figures share one width, which lets refit measure a count by its number of digits alone.
// Null when the style has no font.
std::shared_ptr<engine::Font> count_font() {
    const TypeStyle& style = kit::style("tw-numeral");
    return style.font ? ThemeBuilder::tabular_figures(style.font)->with_size(style.size) : nullptr;
}


}  // namespace

std::string PileButton::caption_for(std::string_view kind) {
    for (const auto& [name, caption] : CAPTIONS) {
        if (name == kind) {
            return std::string(caption);
        }
    }
    // A kind that is not in the table gets its own name with the first letter raised, so "relic"
    // would become "Relic"; an empty kind stays empty.
    std::string words(kind);
    if (!words.empty()) {
        words = engine::text_case::to_upper(words.substr(0, 1)) + words.substr(1);
    }
    return words;
}

PileButton::PileButton(std::string kind) : engine::Button(""), _kind(std::move(kind)) {
    set_name("PileButton");
    set_theme_type_variation(std::string(ThemeBuilder::TICKET));
    set_focus_mode(engine::FocusMode::ALL);
    set_custom_minimum_size({0.0f, kit::measure("combat/pile_height")});
    std::string piece_id = "pile_" + _kind;
    auto normal = PaperTicketStyleBox::for_piece(piece_id);
    auto hover = PaperTicketStyleBox::for_piece(piece_id);
    hover->tone_name = "paper-150";
    auto pressed = PaperTicketStyleBox::for_piece(piece_id);
    pressed->flat = true;
    pressed->set_tilt_deg(0.0f);
    auto disabled = PaperTicketStyleBox::for_piece(piece_id);
    disabled->hatch = true;
    disabled->dashed_edge = true;
    disabled->flat = true;
    for (const auto& face : {normal, hover, pressed, disabled}) {
        // The folded corner belongs to the exhaust pile and is set on all four faces, so it does
        // not vanish on hover or press.
        face->dog_ear = _kind == "exhaust";
    }
    add_theme_stylebox_override("normal", normal);
    add_theme_stylebox_override("hover", hover);
    add_theme_stylebox_override("pressed", pressed);
    add_theme_stylebox_override("hover_pressed", pressed);
    add_theme_stylebox_override("disabled", disabled);

    float padding = piece("pile_padding_x");
    _column = make_child<engine::VBoxContainer>("Column");
    _column->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    _column->set_offset(engine::Side::LEFT, padding);
    _column->set_offset(engine::Side::RIGHT, -padding);
    _column->set_alignment(engine::BoxAlignment::CENTER);
    _column->set_separation(0);
    // The containers inside let the pointer pass, so that hover and clicks reach the button
    // itself.
    _column->set_mouse_filter(engine::PointerFilter::IGNORE);
    _row = _column->make_child<engine::HBoxContainer>("Row");
    _row->set_alignment(engine::BoxAlignment::CENTER);
    _row->set_separation(static_cast<int>(piece("pile_inner_gap")));
    _row->set_mouse_filter(engine::PointerFilter::IGNORE);
    _seal = _row->add(InkSeal::for_piece("pile", "icon_pile_" + _kind));
    _seal->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
    _figures = _row->make_child<engine::VBoxContainer>("Figures");
    _figures->set_separation(0);
    _figures->set_alignment(engine::BoxAlignment::CENTER);
    _figures->set_mouse_filter(engine::PointerFilter::IGNORE);
    _figures->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
    _count = _figures->make_child<engine::Label>("0", "Count");
    use_font(*_count, count_font());
    _count->add_theme_color_override("font_color", kit::colour("ink-900"));
    _count->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    _caption = _figures->make_child<engine::Label>(caption_for(_kind), "Caption");
    _caption->set_uppercase(true);
    _caption->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    _caption->add_theme_color_override("font_color", kit::colour("sepia-700"));
    _caption_px = kit::style("caption").size;

    // Made after the seal, count and caption because refit does nothing until the tab exists; a
    // resize during construction therefore cannot reach parts that are still missing.
    _tab = make_child<DeltaTab>("pile");
    engine::Vec2 offsets = kit::pair("stamp/offsets/pile");
    _tab->pin(offsets.x, offsets.y);
    refit();
}

void PileButton::show_count(int n) {
    _count->set_text(std::to_string(n));
    refit();
}

void PileButton::set_caption_px(int caption_px) {
    _caption_px = caption_px;
    refit();
}

// A width above zero replaces the button's own in refit, so the layout can be settled for a width
// it does not have yet; zero goes back to the real size.
void PileButton::set_fit_width(float width) {
    _fit_width = width;
    refit();
}

void PileButton::show_tab(const std::string& text, const std::string& icon) {
    _tab->show_text(text, kit::colour("ink-900"), icon);
}

void PileButton::clear_tab() { _tab->clear(); }

std::string PileButton::count_text() const { return _count->text(); }

std::string PileButton::caption_text() const { return _caption->text(); }

void PileButton::on_resized() {
    engine::Button::on_resized();
    refit();
}

void PileButton::refit() {
    if (_tab == nullptr) {
        return;
    }
    float room = (_fit_width > 0.0f ? _fit_width : size().x) - 2.0f * piece("pile_padding_x");
    if (room <= 0.0f) {
        return;
    }
    // Measures at least two digits, so going from 9 to 10 does not shift the layout, while 100
    // may.
    auto counted = std::max<std::size_t>(2, _count->text().size());
    auto figures = count_font();
    float count_width = figures ? std::ceil(figures->string_width(std::string(counted, '8'))) : 0.0f;
    float beside = _seal->diameter() + piece("pile_inner_gap");
    const TypeStyle& style = kit::style("caption");
    // Made afresh from the style each time, so the letter spacing returns once there is room
    // again.
    auto caption_font = style.font ? style.font->with_size(_caption_px) : nullptr;
    std::string upper = engine::text_case::to_upper(_caption->text());
    float caption_width = caption_font ? std::ceil(caption_font->string_width(upper)) : 0.0f;
    // With a seal and gap of 34, a count of 20 and a caption of 60, the caption beside the seal
    // needs 94 and the stacked form 60. A room of 84 therefore stacks without tightening, and a
    // room of 50 does both.
    bool stacked = beside + std::max(count_width, caption_width) > room;
    bool tight = stacked && std::max(beside + count_width, caption_width) > room;
    if (stacked != _stacked) {
        _stacked = stacked;
        engine::Container* home = stacked ? static_cast<engine::Container*>(_column) : _figures;
        // The caption is moved, not rebuilt: remove_child hands over ownership and add_child
        // passes it on, so _caption keeps pointing to the same label. This runs only when the
        // arrangement changes.
        std::unique_ptr<engine::Node> caption = _caption->parent()->remove_child(_caption);
        home->add_child(std::move(caption));
    }
    _tight = tight;
    if (caption_font && tight && caption_font->glyph_spacing() != 0) {
        caption_font = caption_font->with_spacing(0);
    }
    use_font(*_caption, caption_font);
}

}  // namespace quennor
