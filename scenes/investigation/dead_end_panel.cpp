#include "scenes/investigation/dead_end_panel.h"

#include "engine/box_container.h"
#include "engine/color_rect.h"
#include "engine/label.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/paper_panel.h"
#include "scenes/common/ui_theme.h"

namespace quennor {

DeadEndPanel::DeadEndPanel() : engine::Control("DeadEndPanel") {
    set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    set_mouse_filter(engine::PointerFilter::STOP);
    add(UiTheme::dim());
    _page = make_child<PaperPanel>(PaperPanel::Kind::PAGE);
    _page->set_custom_minimum_size({MIN_PAGE_WIDTH, 0.0f});
    auto* column = _page->make_child<engine::VBoxContainer>("Column");
    column->set_separation(static_cast<int>(kit::spacing("space-5")));
    _words = column->add(UiTheme::make_styled_label("", "body-l"));
    _words->set_autowrap(true);
    auto* buttons = column->make_child<engine::HBoxContainer>("Buttons");
    buttons->set_alignment(engine::BoxAlignment::END);
    leave_button = buttons->add(UiTheme::make_button("", UiTheme::ButtonStyle::PRIMARY));
    leave_button->pressed.connect(*this, [this] { leave_pressed.emit(); });
    hide();
}

void DeadEndPanel::on_resized() {
    if (_page != nullptr && size().x > 0.0f) {
        _page->pin_top(size().x / 2.0f, PaperPanel::top_margin(), engine::GrowDirection::BOTH);
    }
}

void DeadEndPanel::show_dead_end(const std::string& words, const std::string& button) {
    _words->set_text(words);
    leave_button->set_text(button);
    show();
    on_resized();
}

std::string DeadEndPanel::words_text() const { return _words->text(); }

}  // namespace quennor
