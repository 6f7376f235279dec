/*
 * Builds a column of caption, scrolling cards and foot buttons, then turns taps on the cards into
 * a choice. show_cards fills the flow with one view per card, and card_of finds a view's card by
 * its position, so the live views and _cards must stay in the same order. Without a confirm text a
 * tap emits card_chosen at once; with one, the tap marks the card and the confirm button emits it.
 * A single SelectionMarks node moves between this object and the marked view, and mark is where it
 * changes hands.
 */
#include "scenes/common/deck_chooser.h"

#include <algorithm>

#include "core/data/card_data.h"
#include "engine/flow_container.h"
#include "engine/input_event.h"
#include "engine/label.h"
#include "engine/margin_container.h"
#include "engine/scroll_container.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/hand_card_view.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/reserved_slot.h"
#include "scenes/common/selection_marks.h"
#include "scenes/common/ui_theme.h"

namespace quennor {

DeckChooser::DeckChooser() : engine::BoxContainer(true, "DeckChooser") {
    add_theme_constant_override("separation", static_cast<int>(kit::spacing("space-4")));
    _caption = add(UiTheme::make_styled_label("", "body"));
    _caption->set_autowrap(true);
    _caption->set_custom_minimum_size({WIDTH, 0.0f});
    _caption->hide();
    _scroll = make_child<engine::ScrollContainer>("Cards");
    _scroll->set_horizontal_scroll_mode(engine::ScrollMode::DISABLED);
    // Tall enough for one card plus the margins the room below puts above and under it; both use
    // the same spacing token and should change together.
    _scroll->set_custom_minimum_size({WIDTH, PlayerCardView::card_size().y + 2 * kit::spacing("space-5")});
    _scroll->set_v_size_flags(engine::size_flags::EXPAND_FILL);
    // Room around the cards for a marked card's brackets, which stand outside it.
    auto* room = _scroll->make_child<engine::MarginContainer>("Room");
    room->set_h_size_flags(engine::size_flags::EXPAND_FILL);
    auto around = static_cast<int>(kit::spacing("space-5"));
    auto side = static_cast<int>(kit::spacing("space-2"));
    room->set_margins(side, around, side, around);
    _flow = room->make_child<engine::FlowContainer>("Flow");
    _flow->set_h_size_flags(engine::size_flags::EXPAND_FILL);
    _flow->add_theme_constant_override("h_separation", CARD_GAP);
    _flow->add_theme_constant_override("v_separation", CARD_GAP);
    _foot = make_child<engine::HBoxContainer>("Foot");
    _foot->set_mouse_filter(engine::PointerFilter::IGNORE);
    _foot->add_theme_constant_override("separation", static_cast<int>(kit::top_level("touch/min_gap")));
    _back = _foot->add(UiTheme::make_button(std::string(BACK_TEXT), UiTheme::ButtonStyle::SECONDARY));
    _back->pressed.connect(*this, [this] { back_requested.emit(); });
    _confirm = _foot->add(UiTheme::make_button("", UiTheme::ButtonStyle::PRIMARY));
    _confirm->pressed.connect(*this, [this] { on_confirm(); });
    _confirm->hide();
    _marks_owned = std::make_unique<SelectionMarks>();
    // The handle goes on finding the marks after ownership has passed to a card view, and reads as
    // null once they are destroyed.
    _marks = _marks_owned->handle_as<SelectionMarks>();
    set_confirm_shown(false);
}

DeckChooser::~DeckChooser() = default;

// Replaces the previous cards and any mark. A null entry still gets a view, which keeps positions
// aligned with _cards; tapping it does nothing, because card_of returns null for it.
void DeckChooser::show_cards(const std::vector<CardRef>& cards, const CardDatabase& db, bool as_upgraded,
                             std::string confirm, std::string caption) {
    clear();
    _caption->set_text(caption);
    _caption->set_visible(!caption.empty());
    _cards = cards;
    _confirm_text = std::move(confirm);
    _confirm->set_text(_confirm_text);
    _confirm->set_visible(!_confirm_text.empty());
    // Separate from the visibility set above: that depends on whether there is a confirm text at
    // all, this on whether a card is marked, and none is yet.
    set_confirm_shown(false);
    for (const CardRef& card : _cards) {
        auto* view = _flow->make_child<HandCardView>();
        std::shared_ptr<const CardData> data = card ? card->current_data(db) : nullptr;
        if (data && as_upgraded) {
            data = data->with_upgrade();
        }
        view->show_card(data, &db, as_upgraded || (card && card->upgraded()));
        view->set_focus_mode(engine::FocusMode::ALL);
        view->tapped.connect(*this, [this](HandCardView* tapped) { on_tap(tapped); });
        view->details_requested.connect(*this,
                                        [this](HandCardView* v, bool modal) { details_requested.emit(v, modal); });
        view->details_dismissed.connect(*this, [this](HandCardView* v) { details_dismissed.emit(v); });
        // Gives keyboard and controller users the same path as a tap. The event is accepted first
        // so that it is not handled again elsewhere.
        view->gui_input_received.connect(*this, [this, view](engine::InputEvent& event) {
            if (event.is_action_pressed("ui_accept")) {
                engine::Control::accept_event(event);
                on_tap(view);
            }
        });
    }
}

void DeckChooser::clear() {
    _cards.clear();
    // Must come before the views are freed: it takes the marks back from the marked view, which
    // would otherwise destroy them along with itself.
    mark(nullptr);
    for (HandCardView* view : card_views()) {
        view->hide();
        view->free_later();
    }
}

// Views passed to free_later can still be children of the flow for a while. Skipping them keeps
// old views from shifting the positions card_of relies on when new cards are shown straight after
// a clear.
std::vector<HandCardView*> DeckChooser::card_views() const {
    std::vector<HandCardView*> views;
    for (int i = 0; i < _flow->child_count(); ++i) {
        auto* view = dynamic_cast<HandCardView*>(_flow->child(i));
        if (view != nullptr && !view->is_freeing()) {
            views.push_back(view);
        }
    }
    return views;
}

CardRef DeckChooser::card_of(const HandCardView* view) const {
    std::vector<HandCardView*> views = card_views();
    auto at = std::find(views.begin(), views.end(), view);
    if (at == views.end()) {
        return nullptr;
    }
    auto index = static_cast<std::size_t>(at - views.begin());
    return index < _cards.size() ? _cards[index] : nullptr;
}

std::string DeckChooser::caption_text() const { return _caption->is_visible() ? _caption->text() : std::string(); }

void DeckChooser::add_to_foot(std::unique_ptr<engine::Control> button) {
    engine::Control* added = _foot->add(std::move(button));
    if (added != nullptr) {
        // The newest button goes directly after Back, so adding A and then B gives Back, B, A.
        _foot->move_child(added, _back->index_in_parent() + 1);
    }
}

void DeckChooser::on_tap(HandCardView* view) {
    CardRef card = card_of(view);
    if (!card) {
        return;
    }
    if (_confirm_text.empty()) {
        card_chosen.emit(card);
        return;
    }
    _chosen = card;
    mark(view);
    set_confirm_shown(true);
    // The deferred call may run after the chooser is gone, so it holds a handle instead of this.
    // The focus mode is checked again too, since the mark may have been cleared in the meantime.
    engine::NodeHandle<DeckChooser> self = handle_as<DeckChooser>();
    call_deferred([self] {
        DeckChooser* chooser = self.get();
        if (chooser != nullptr && chooser->is_inside_tree() &&
            chooser->_confirm->focus_mode() != engine::FocusMode::NONE) {
            chooser->_confirm->grab_focus();
        }
    });
}

void DeckChooser::on_confirm() {
    if (!_chosen) {
        return;
    }
    // Copied first because mark(nullptr) resets _chosen. The signal goes out last, when the
    // chooser is already back in its unmarked state.
    CardRef card = _chosen;
    mark(nullptr);
    card_chosen.emit(card);
}

// The marks are in one of three states: owned here, held by a view, or destroyed with that view.
// Only the last one makes new marks, so the returned reference is always to a live node.
SelectionMarks& DeckChooser::marks() {
    if (!_marks_owned && _marks.get() == nullptr) {
        // The view that held them is gone, and the marks with it.
        _marks_owned = std::make_unique<SelectionMarks>();
        _marks = _marks_owned->handle_as<SelectionMarks>();
    }
    return *_marks.get();
}

// Takes the marks back from their present holder, then hands them to the given view, or keeps them
// here and clears the choice when it is null.
void DeckChooser::mark(HandCardView* view) {
    SelectionMarks& shown = marks();
    if (!_marks_owned) {
        if (engine::Node* holder = shown.parent()) {
            std::unique_ptr<engine::Node> taken = holder->remove_child(&shown);
            // remove_child hands back a plain Node pointer; releasing it into the typed owner
            // passes ownership on without destroying the node.
            _marks_owned.reset(static_cast<SelectionMarks*>(taken.release()));
        }
    }
    shown.set_target(view);
    if (view == nullptr) {
        _chosen = nullptr;
        set_confirm_shown(false);
        return;
    }
    // Only ownership moves, not the object, so shown is still valid on the next line.
    view->add(std::move(_marks_owned));
    shown.set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
}

void DeckChooser::set_confirm_shown(bool on) {
    ReservedSlot::show_subtree(*_confirm, on);
    // A button that is not shown must not take focus either; on_tap reads this same mode before it
    // grabs focus.
    _confirm->set_focus_mode(on ? engine::FocusMode::ALL : engine::FocusMode::NONE);
}

}  // namespace quennor
