#include "scenes/investigation/results_panel.h"

#include "engine/box_container.h"
#include "engine/color_rect.h"
#include "engine/label.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/paper_panel.h"
#include "scenes/common/ui_theme.h"

namespace quennor {

ResultsPanel::ResultsPanel() : engine::Control("ResultsPanel") {
    set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    set_mouse_filter(engine::PointerFilter::STOP);
    add(UiTheme::dim());
    _page = make_child<PaperPanel>(PaperPanel::Kind::PAGE);
    _page->set_custom_minimum_size({MIN_PAGE_WIDTH, 0.0f});
    auto* column = _page->make_child<engine::VBoxContainer>("Column");
    column->set_separation(static_cast<int>(kit::spacing("space-4")));
    _title = column->add(UiTheme::make_styled_label("", "display-m"));
    _lines = column->add(UiTheme::make_styled_label("", "body"));
    for (engine::Label* label : {_title, _lines}) {
        label->set_autowrap(true);
    }
    auto* buttons = column->make_child<engine::HBoxContainer>("Buttons");
    buttons->set_alignment(engine::BoxAlignment::END);
    action_button = buttons->add(UiTheme::make_button("", UiTheme::ButtonStyle::PRIMARY));
    action_button->pressed.connect(*this, [this] { action_pressed.emit(); });
    hide();
}

void ResultsPanel::on_resized() {
    if (_page != nullptr && size().x > 0.0f) {
        _page->pin_top(size().x / 2.0f, PaperPanel::top_margin(), engine::GrowDirection::BOTH);
    }
}

void ResultsPanel::show_results(const std::string& title, const std::vector<std::string>& lines,
                                const std::string& action_text) {
    _title->set_text(title);
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        joined += (i == 0 ? "" : "\n") + lines[i];
    }
    _lines->set_text(joined);
    action_button->set_text(action_text);
    show();
    on_resized();
}

std::string ResultsPanel::title_text() const { return _title->text(); }
std::string ResultsPanel::lines_text() const { return _lines->text(); }

}  // namespace quennor
