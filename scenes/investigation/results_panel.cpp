/*
 * Fills a dimmed page with the words it is handed and forwards the button press as
 * `action_pressed`. The constructor builds the labels and button once and leaves the page hidden;
 * each show_results() replaces all the text, shows the page and places it again.
 */
#include "scenes/investigation/results_panel.h"

#include "engine/box_container.h"
#include "engine/color_rect.h"
#include "engine/label.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/paper_panel.h"
#include "scenes/common/ui_theme.h"
#include "scenes/investigation/dimmed_page.h"

namespace quennor {

ResultsPanel::ResultsPanel() : engine::Control("ResultsPanel") {
    auto* column = dimmed_page::build(*this, MIN_PAGE_WIDTH, "space-4", _page);
    _title = column->add(UiTheme::make_styled_label("", "display-m"));
    _lines = column->add(UiTheme::make_styled_label("", "body"));
    for (engine::Label* label : {_title, _lines}) {
        label->set_autowrap(true);
    }
    action_button = dimmed_page::add_button(*column);
    action_button->pressed.connect(*this, [this] { action_pressed.emit(); });
    hide();
}

void ResultsPanel::on_resized() {
    dimmed_page::place(_page, size().x);
}

void ResultsPanel::show_results(const std::string& title, const std::vector<std::string>& lines,
                                const std::string& action_text) {
    _title->set_text(title);
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The break goes before each line but the first, so {"a", "b"} gives "a\nb" with none at
        // the end; an empty list clears the earlier text.
        joined += (i == 0 ? "" : "\n") + lines[i];
    }
    _lines->set_text(joined);
    action_button->set_text(action_text);
    show();
    // Places the page even if the panel's size has not changed since it was last shown.
    on_resized();
}

std::string ResultsPanel::title_text() const { return _title->text(); }
std::string ResultsPanel::lines_text() const { return _lines->text(); }

}  // namespace quennor
