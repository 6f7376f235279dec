/*
 * Asks a yes-or-no question whose words come from the configuration. The constructor lays out an
 * empty page and ties each button to its signal; setup() then fills in the title, paragraphs and
 * captions, and may be called again to replace them. The answer is neither stored nor acted on
 * here: the page emits `agreed` or `declined` and stays as it is.
 */
#include "scenes/playtest/consent_screen.h"

#include "core/playtest/recording_config.h"
#include "engine/box_container.h"
#include "engine/margin_container.h"
#include "engine/label.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/paper_panel.h"
#include "scenes/common/ui_theme.h"
#include "scenes/shell/desk_page.h"

namespace quennor {

ConsentScreen::ConsentScreen() : engine::Control("ConsentScreen") {
    set_theme(UiTheme::build());
    engine::MarginContainer* margins = desk_page::lay_out(*this, engine::PointerFilter::IGNORE);
    _page = margins->make_child<PaperPanel>(PaperPanel::Kind::PAGE);
    _page->set_name("Page");
    _page->set_custom_minimum_size({PAGE_WIDTH, 0.0f});
    _page->set_h_size_flags(engine::size_flags::SHRINK_CENTER);
    _page->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
    auto* column = _page->make_child<engine::VBoxContainer>("Column");
    column->set_separation(static_cast<int>(kit::spacing("space-5")));
    _title = column->add(UiTheme::make_styled_label("", "display-m"));
    _title->set_autowrap(true);
    _paragraphs = column->make_child<engine::VBoxContainer>("Paragraphs");
    _paragraphs->set_separation(static_cast<int>(kit::spacing("space-3")));
    auto* buttons = column->make_child<engine::HBoxContainer>("Buttons");
    buttons->set_separation(static_cast<int>(kit::spacing("space-4")));
    buttons->set_alignment(engine::BoxAlignment::END);
    // Both answers use the same button style, so neither is put forward as the expected one.
    agree_button = buttons->add(UiTheme::make_button("", UiTheme::ButtonStyle::SECONDARY));
    decline_button = buttons->add(UiTheme::make_button("", UiTheme::ButtonStyle::SECONDARY));
    agree_button->pressed.connect(*this, [this] { agreed.emit(); });
    decline_button->pressed.connect(*this, [this] { declined.emit(); });
}

void ConsentScreen::setup(std::shared_ptr<const RecordingConfig> config) {
    // The old labels are freed later and stay children until then, so they are hidden here and
    // body_text() passes over them.
    for (int i = 0; i < _paragraphs->child_count(); ++i) {
        if (auto* old = dynamic_cast<engine::Control*>(_paragraphs->child(i))) {
            old->hide();
            old->free_later();
        }
    }
    // The check follows the clearing: a null configuration removes the paragraphs but leaves the
    // title and captions as they were.
    if (!config) {
        return;
    }
    _title->set_text(config->text("title"));
    for (const std::string& paragraph : config->body()) {
        auto* label = _paragraphs->add(UiTheme::make_styled_label(paragraph, "body"));
        label->set_autowrap(true);
    }
    agree_button->set_text(config->text("agree_label"));
    decline_button->set_text(config->text("decline_label"));
}

std::string ConsentScreen::title_text() const {
    return _title->text();
}

std::string ConsentScreen::body_text() const {
    std::string text;
    for (int i = 0; i < _paragraphs->child_count(); ++i) {
        if (auto* label = dynamic_cast<engine::Label*>(_paragraphs->child(i)); label != nullptr && !label->is_freeing()) {
            // The blank line is added once there is text before it, so "A" and "B" give "A\n\nB"
            // with nothing at either end.
            text += (text.empty() ? "" : "\n\n") + label->text();
        }
    }
    return text;
}

}  // namespace quennor
