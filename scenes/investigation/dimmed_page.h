#pragma once
// The page that the results and dead-end panels show over the dimmed scene: the panel covers the screen and
// takes every pointer, and its page, pinned at the top in the middle, holds a column that ends in one
// primary button.

#include <string_view>

#include "engine/box_container.h"
#include "engine/control.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/paper_panel.h"
#include "scenes/common/ui_theme.h"

namespace quennor::dimmed_page {

// Makes `panel` the dimmed cover and gives the page (at least min_width wide) and its column, whose rows
// stand `gap` (a spacing token) apart.
inline engine::VBoxContainer* build(engine::Control& panel, float min_width, std::string_view gap, PaperPanel*& page) {
    panel.set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    panel.set_mouse_filter(engine::PointerFilter::STOP);
    panel.add(UiTheme::dim());
    page = panel.make_child<PaperPanel>(PaperPanel::Kind::PAGE);
    page->set_custom_minimum_size({min_width, 0.0f});
    auto* column = page->make_child<engine::VBoxContainer>("Column");
    column->set_separation(static_cast<int>(kit::spacing(gap)));
    return column;
}

// The primary button at the end of the column's last row.
inline CaptionButton* add_button(engine::VBoxContainer& column) {
    auto* buttons = column.make_child<engine::HBoxContainer>("Buttons");
    buttons->set_alignment(engine::BoxAlignment::END);
    return buttons->add(UiTheme::make_button("", UiTheme::ButtonStyle::PRIMARY));
}

// The page pinned at the top, in the middle of a panel `width` wide.
inline void place(PaperPanel* page, float width) {
    if (page != nullptr && width > 0.0f) {
        page->pin_top(width / 2.0f, PaperPanel::top_margin(), engine::GrowDirection::BOTH);
    }
}

}  // namespace quennor::dimmed_page
