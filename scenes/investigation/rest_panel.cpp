/*
 * Runs a rest as a small two-state page. show_rest() stores the run, the data and the amounts,
 * then show_choices() builds one button per allowed choice. A press goes to pick(), which either
 * emits `chosen` at once or swaps the choice block for the card picker, whose card then completes
 * the same signal. _picking tells the two states apart, and show_block() keeps what is shown and
 * what can take focus in step. The run and data are kept as plain pointers, so both must outlive
 * the page's use of them.
 */
#include "scenes/investigation/rest_panel.h"

#include <functional>

#include "core/data/balance_data.h"
#include "core/data/card_database.h"
#include "core/data/game_data.h"
#include "core/run_state.h"
#include "engine/box_container.h"
#include "engine/button.h"
#include "engine/color_rect.h"
#include "engine/label.h"
#include "engine/margin_container.h"
#include "platform/format.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/deck_chooser.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/paper_panel.h"
#include "scenes/common/reserved_slot.h"
#include "scenes/common/ui_theme.h"

namespace quennor {

namespace {

// A hidden block must not take the keyboard focus either; the pointer side is the reserved slot's.
void set_buttons_focusable(engine::Node& node, bool on) {
    // Tests the node itself before going down into its children, so passing a block reaches the
    // buttons at any depth below it.
    if (auto* button = dynamic_cast<engine::Button*>(&node)) {
        button->set_focus_mode(on ? engine::FocusMode::ALL : engine::FocusMode::NONE);
    }
    for (int i = 0; i < node.child_count(); ++i) {
        set_buttons_focusable(*node.child(i), on);
    }
}

}  // namespace

RestPanel::RestPanel() : engine::Control("RestPanel") {
    set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    set_mouse_filter(engine::PointerFilter::STOP);
    add(UiTheme::dim());
    _page = make_child<PaperPanel>(PaperPanel::Kind::PAGE);
    auto* column = _page->make_child<engine::VBoxContainer>("Column");
    column->set_separation(static_cast<int>(kit::spacing("space-4")));
    column->add(UiTheme::make_styled_label(std::string(TITLE), "display-m"));
    // Both blocks live in this one container; show_block() switches between them, and neither is
    // removed or rebuilt.
    auto* stack = column->make_child<engine::MarginContainer>("Stack");

    _choice_block = stack->make_child<engine::VBoxContainer>("Choices");
    _choice_block->set_separation(static_cast<int>(kit::spacing("space-4")));
    _line = _choice_block->add(UiTheme::make_styled_label("", "body-l"));
    _line->set_autowrap(true);
    _choice_list = _choice_block->make_child<engine::VBoxContainer>("ChoiceList");
    _choice_list->set_separation(CHOICE_GAP);
    deck_button = _choice_block->add(UiTheme::make_button(std::string(DECK_TEXT)));
    deck_button->set_h_size_flags(engine::size_flags::SHRINK_BEGIN);
    deck_button->pressed.connect(*this, [this] { deck_requested.emit(deck_button); });

    _picker = stack->make_child<DeckChooser>();
    _picker->card_chosen.connect(*this, [this](const CardRef& card) {
        // A card reported while no pick is under way is dropped, so _choice is never sent on after
        // the player went back.
        if (_picking) {
            chosen.emit(_choice, card);
        }
    });
    _picker->back_requested.connect(*this, [this] { show_choices(); });
    _picker->details_requested.connect(*this,
                                       [this](HandCardView* view, bool modal) { details_requested.emit(view, modal); });
    _picker->details_dismissed.connect(*this, [this](HandCardView* view) { details_dismissed.emit(view); });
    auto picker_deck = UiTheme::make_button(std::string(DECK_TEXT));
    picker_deck_button = picker_deck.get();
    picker_deck_button->pressed.connect(*this, [this] { deck_requested.emit(picker_deck_button); });
    _picker->add_to_foot(std::move(picker_deck));
    // Both shown flags start as true, matching the freshly built blocks, so this first call really
    // hides the picker.
    show_block(*_picker, false);
    hide();
}

RestPanel::~RestPanel() = default;

void RestPanel::on_resized() {
    // The null check covers a resize that arrives before the constructor has made the page; a zero
    // width would give no usable centre.
    if (_page != nullptr && size().x > 0.0f) {
        _page->pin_top(size().x / 2.0f, PaperPanel::top_margin(), engine::GrowDirection::BOTH);
    }
}

std::string RestPanel::greyed_line(const std::string& names) {
    return format(std::string(GREYED_LINE), names);
}

void RestPanel::show_rest(const RunState& run, const GameData& data, const std::string& line, const std::string& greyed,
                          int health_percent, int sanity) {
    _run = &run;
    _data = &data;
    _health_percent = health_percent;
    _sanity = sanity;
    // With line "Rest now." and greyed "Anna", the label reads "Rest now." and below it "The
    // colour greys: Anna."; an empty greyed adds no second line.
    _line->set_text(greyed.empty() ? line : line + "\n" + greyed_line(greyed));
    show_choices();
    show();
    on_resized();
}

// The subtree is switched only when the state changes, but focus is set on each call, because
// buttons may have been added to the block since the last one.
void RestPanel::show_block(engine::Control& block, bool on) {
    bool& shown = &block == _picker ? _picker_shown : _choices_shown;
    if (shown != on) {
        ReservedSlot::show_subtree(block, on);
        shown = on;
    }
    set_buttons_focusable(block, on);
}

void RestPanel::show_choices() {
    _picking = false;
    _picker->clear();
    // Old buttons remain children until the delayed free happens, so they are hidden now.
    // choice_buttons() skips those already being freed and returns its own list, which keeps this
    // loop independent of the child list.
    for (CaptionButton* button : choice_buttons()) {
        button->hide();
        button->free_later();
    }
    show_block(*_picker, false);
    show_block(*_choice_block, true);
    // Without a run or complete data the page still opens on the choice block, with its line and
    // deck button but no choices.
    if (_run == nullptr || _data == nullptr || !_data->cards || !_data->balance) {
        return;
    }
    for (Choice choice : SeasonRest::available(*_run, *_data->cards)) {
        std::string text(LABELS[static_cast<std::size_t>(choice)]);
        if (choice == Choice::HEALTH) {
            // An amount of 12 turns "Rest: +%d Health" into "Rest: +12 Health".
            text = format(text, SeasonRest::health_amount(*_run, *_data->balance, _health_percent));
        } else if (choice == Choice::SANITY) {
            // Zero counts as a given amount and shows "+0"; a negative value falls back to the
            // balance.
            text = format(text, _sanity >= 0 ? _sanity : _data->balance->rest_sanity);
        }
        auto* button = _choice_list->add(UiTheme::make_button(text));
        button->pressed.connect(*this, [this, choice] { pick(choice); });
    }
    UiTheme::resync_hover(*this);
}

void RestPanel::pick(Choice choice) {
    // These two need no card, so the signal goes out with a null one and the page stays on the
    // choices until the owner hides it.
    if (choice == Choice::HEALTH || choice == Choice::SANITY) {
        chosen.emit(choice, nullptr);
        return;
    }
    if (_run == nullptr || _data == nullptr || !_data->cards) {
        return;
    }
    _choice = choice;
    _picking = true;
    show_block(*_choice_block, false);
    show_block(*_picker, true);
    bool upgrade = choice == Choice::UPGRADE;
    auto cards = upgrade ? SeasonRest::upgradable(*_run, *_data->cards) : SeasonRest::removable(*_run, *_data->cards);
    _picker->show_cards(cards, *_data->cards, upgrade, {}, upgrade ? std::string(UPGRADE_CAPTION) : std::string());
    // show_cards() comes after show_block() set the focus modes, so they are set once more to take
    // in buttons made for the cards.
    set_buttons_focusable(*_picker, true);
}

bool RestPanel::is_upgrading() const {
    // Visibility counts too: an owner that hides the page in the middle of a pick leaves _picking
    // true until the next show_choices().
    return is_visible() && _picking && _choice == Choice::UPGRADE;
}

CardRef RestPanel::card_of(const HandCardView* view) const {
    return _picker->card_of(view);
}

std::vector<CaptionButton*> RestPanel::choice_buttons() const {
    std::vector<CaptionButton*> buttons;
    for (int i = 0; i < _choice_list->child_count(); ++i) {
        auto* button = dynamic_cast<CaptionButton*>(_choice_list->child(i));
        if (button != nullptr && !button->is_freeing()) {
            buttons.push_back(button);
        }
    }
    return buttons;
}

std::string RestPanel::line_text() const {
    return _line->text();
}

}  // namespace quennor
