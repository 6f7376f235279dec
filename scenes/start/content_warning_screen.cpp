/*
 * Builds a paper page with a title, a wrapping body and a button, and turns the button's press
 * into the continued signal. The constructor creates the controls with empty texts, so setup has
 * to run before the page has anything to read. Entering the tree asks for the keyboard focus.
 */
#include "scenes/start/content_warning_screen.h"

#include "core/data/content_warning_data.h"
#include "engine/box_container.h"
#include "engine/label.h"
#include "engine/margin_container.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/key_focus.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/paper_panel.h"
#include "scenes/common/ui_theme.h"
#include "scenes/shell/desk_page.h"

namespace quennor {

ContentWarningScreen::ContentWarningScreen() : engine::Control("ContentWarningScreen") {
    engine::MarginContainer* margins = desk_page::lay_out(*this, engine::PointerFilter::IGNORE);
    // Centred both ways, the page grows from the middle however long the body.
    _page = margins->make_child<PaperPanel>(PaperPanel::Kind::PAGE);
    _page->set_name("Page");
    _page->set_custom_minimum_size({PAGE_MIN_WIDTH, 0.0f});
    _page->set_h_size_flags(engine::size_flags::SHRINK_CENTER);
    _page->set_v_size_flags(engine::size_flags::SHRINK_CENTER);

    auto* column = _page->make_child<engine::VBoxContainer>("Column");
    column->set_separation(static_cast<int>(kit::spacing("space-5")));
    _title = column->add(UiTheme::make_styled_label("", "display-m"));
    _title->set_name("Title");
    _body = column->add(UiTheme::make_styled_label("", "body-l"));
    _body->set_name("Body");
    // A long body wraps and adds to the page's height instead of stretching it to one long line.
    _body->set_autowrap(true);

    auto* row = column->make_child<engine::HBoxContainer>("Buttons");
    row->set_alignment(engine::BoxAlignment::END);
    continue_button = row->add(UiTheme::make_button("", UiTheme::ButtonStyle::PRIMARY));
    continue_button->set_name("Continue");
    continue_button->pressed.connect(*this, [this] { continued.emit(); });
    // The one way on has the keyboard focus once the page is up.
    tree_entered.connect(*this, [this] { key_focus::focus_later(continue_button); });
}

// The warning itself is not stored, so a changed record shows only after another call.
void ContentWarningScreen::setup(const ContentWarningData& warning) {
    _title->set_text(warning.title());
    _body->set_text(warning.body());
    continue_button->set_text(warning.button());
}

}  // namespace quennor
