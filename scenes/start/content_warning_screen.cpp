#include "scenes/start/content_warning_screen.h"

#include "core/data/content_warning_data.h"
#include "engine/box_container.h"
#include "engine/color_rect.h"
#include "engine/label.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/paper_panel.h"
#include "scenes/common/ui_theme.h"

namespace quennor {

ContentWarningScreen::ContentWarningScreen() : engine::Control("ContentWarningScreen") {
    set_theme(UiTheme::build());
    set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    add(UiTheme::desk());

    _page = make_child<PaperPanel>(PaperPanel::Kind::PAGE);
    _page->set_name("Page");
    _page->set_custom_minimum_size({PAGE_MIN_WIDTH, 0.0f});
    // Anchored on the window's centre and growing both ways, the page stays centred however tall the body.
    for (engine::Side side : {engine::Side::LEFT, engine::Side::TOP, engine::Side::RIGHT, engine::Side::BOTTOM}) {
        _page->set_anchor(side, 0.5f, true);
    }
    _page->set_h_grow_direction(engine::GrowDirection::BOTH);
    _page->set_v_grow_direction(engine::GrowDirection::BOTH);

    auto* column = _page->make_child<engine::VBoxContainer>("Column");
    column->set_separation(static_cast<int>(kit::spacing("space-5")));
    _title = column->add(UiTheme::make_styled_label("", "display-m"));
    _title->set_name("Title");
    _body = column->add(UiTheme::make_styled_label("", "body-l"));
    _body->set_name("Body");
    _body->set_autowrap(true);

    auto* row = column->make_child<engine::HBoxContainer>("Buttons");
    row->set_alignment(engine::BoxAlignment::END);
    continue_button = row->add(UiTheme::make_button("", UiTheme::ButtonStyle::PRIMARY));
    continue_button->set_name("Continue");
    continue_button->pressed.connect(*this, [this] { continued.emit(); });
}

void ContentWarningScreen::setup(const ContentWarningData& warning) {
    _title->set_text(warning.title());
    _body->set_text(warning.body());
    continue_button->set_text(warning.button());
}

}  // namespace quennor
