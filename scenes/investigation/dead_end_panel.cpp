/*
 * Builds its cover, paragraph and button once through dimmed_page, then stays hidden until
 * show_dead_end fills in the texts. A press on the button is passed on as leave_pressed; the panel
 * does not hide itself.
 */
#include "scenes/investigation/dead_end_panel.h"

#include "engine/box_container.h"
#include "engine/color_rect.h"
#include "engine/label.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/paper_panel.h"
#include "scenes/common/ui_theme.h"
#include "scenes/investigation/dimmed_page.h"

namespace quennor {

DeadEndPanel::DeadEndPanel() : engine::Control("DeadEndPanel") {
    auto* column = dimmed_page::build(*this, MIN_PAGE_WIDTH, "space-5", _page);
    _words = column->add(UiTheme::make_styled_label("", "body-l"));
    _words->set_autowrap(true);
    leave_button = dimmed_page::add_button(*column);
    leave_button->pressed.connect(*this, [this] { leave_pressed.emit(); });
    hide();
}

void DeadEndPanel::on_resized() {
    dimmed_page::place(_page, size().x);
}

void DeadEndPanel::show_dead_end(const std::string& words, const std::string& button) {
    _words->set_text(words);
    leave_button->set_text(button);
    show();
    // Places the page at once, since showing the panel need not bring a resize; a width still at
    // zero is skipped until one comes.
    on_resized();
}

std::string DeadEndPanel::words_text() const { return _words->text(); }

}  // namespace quennor
