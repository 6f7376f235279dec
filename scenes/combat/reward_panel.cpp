/*
 * Builds one page that is kept and refilled for each reward. show_reward() swaps the card views,
 * sets the words and the visible buttons, sizes Take, clears the choice and only then lays the
 * page out. Taps and the accept key both go through choose(), which keeps the index that take()
 * later emits. Whether the card row is visible decides which of the two layouts on_resized() uses,
 * so that visibility has to be set before it runs.
 */
#include "scenes/combat/reward_panel.h"

#include "scenes/common/key_focus.h"

#include <algorithm>
#include <memory>

#include "core/data/card_data.h"
#include "core/data/card_database.h"
#include "core/expedition/expedition_steady.h"
#include "core/rewards/card_reward.h"
#include "engine/box_container.h"
#include "engine/color_rect.h"
#include "engine/label.h"
#include "platform/format.h"
#include "scenes/combat/combat_layout.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/hand_card_view.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/paper_panel.h"
#include "scenes/common/theme_tokens.h"
#include "scenes/common/tooltip.h"
#include "scenes/common/ui_theme.h"

namespace quennor {

using engine::Vec2;

namespace {

// Reads a measure under combat/reward/: reward("gap") looks up combat/reward/gap.
float reward(std::string_view key) { return kit::measure("combat/reward/" + std::string(key)); }

// get_card() gives a bare pointer, but the view is handed a shared one. The search finds the
// database's own shared_ptr with the same address, so ownership is shared with it; wrapping the
// bare pointer in a new shared_ptr would give the card a second, independent owner and free it
// twice. The result is null when no entry has that address.
std::shared_ptr<const CardData> shared_card(const CardDatabase& db, const std::string& id) {
    const CardData* found = db.get_card(id);
    for (const auto& card : db.get_all()) {
        if (card.get() == found) {
            return card;
        }
    }
    return nullptr;
}

// An expanding spacer for the button row: it takes up spare width but never less than space-4, so
// neighbouring buttons keep a distance even when the row is full. It ignores the pointer, having
// nothing to press.
engine::Control* row_gap(engine::HBoxContainer& row) {
    auto* spacer = row.make_child<engine::Control>("Gap");
    spacer->set_custom_minimum_size({kit::spacing("space-4"), 0.0f});
    spacer->set_h_size_flags(engine::size_flags::EXPAND_FILL);
    spacer->set_mouse_filter(engine::PointerFilter::IGNORE);
    return spacer;
}

}  // namespace

// Creates the whole tree once and leaves it hidden until show_reward(). The dim layer is added
// before the page, so the page lies over it.
RewardPanel::RewardPanel() : engine::Control("RewardPanel") {
    set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    set_mouse_filter(engine::PointerFilter::STOP);
    add(UiTheme::dim());

    _page = make_child<PaperPanel>(PaperPanel::Kind::PAGE);
    Vec2 padding = kit::pair("combat/reward/padding");
    _page->style()->set_content_margins(padding.x, padding.y, padding.x, padding.y);
    auto* column = _page->make_child<engine::VBoxContainer>("Column");
    column->set_separation(static_cast<int>(reward("gap")));
    // The page width less the padding on both sides: a width of 600 with a padding of 20 leaves
    // 560. The wrapping labels need this fixed width to settle how many lines they take.
    float inner = kit::pair("combat/reward_size").x - 2.0f * padding.x;

    _title = column->add(UiTheme::make_styled_label(std::string(WON), "display-m"));
    _line = column->add(UiTheme::make_styled_label("", "body"));
    _line->hide();
    _instruction = column->add(UiTheme::make_styled_label("", "body", false, true));
    for (engine::Label* label : {_title, _line, _instruction}) {
        label->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
        label->set_custom_minimum_size({inner, 0.0f});
    }
    _line->set_autowrap(true);
    _instruction->set_autowrap(true);

    _cards_top = column->make_child<engine::Control>("CardsTop");
    // The column already puts one gap above this spacer, so that gap is taken off here: with
    // cards_top at 30 and gap at 10 the spacer is 20 high, and the two together make 30.
    _cards_top->set_custom_minimum_size({0.0f, reward("cards_top") - reward("gap")});
    _cards_top->set_mouse_filter(engine::PointerFilter::IGNORE);
    _cards = column->make_child<engine::HBoxContainer>("Cards");
    _cards->set_alignment(engine::BoxAlignment::CENTER);
    _cards->set_separation(static_cast<int>(reward("card_gap")));
    // Takes the spare height of the column, which holds the button row at the bottom of a page
    // with cards.
    auto* push = column->make_child<engine::Control>("Push");
    push->set_v_size_flags(engine::size_flags::EXPAND_FILL);
    push->set_mouse_filter(engine::PointerFilter::IGNORE);

    auto* buttons = column->make_child<engine::HBoxContainer>("Buttons");
    buttons->set_separation(0);
    skip_button = buttons->add(UiTheme::make_button(std::string(SKIP), UiTheme::ButtonStyle::TICKET));
    row_gap(*buttons);
    steady_button = buttons->add(UiTheme::make_button("", UiTheme::ButtonStyle::TICKET));
    steady_button->set_seal_icon("icon_sanity");
    // Drops the minimum width the button came with and keeps its height, so its width follows its
    // caption.
    steady_button->set_custom_minimum_size({0.0f, steady_button->custom_minimum_size().y});
    steady_button->hide();
    row_gap(*buttons);
    take_button = buttons->add(UiTheme::make_button(std::string(TAKE), UiTheme::ButtonStyle::PRIMARY));

    // The builder reads the title and rule when it runs, so set_steady() can change them without
    // attaching the tooltip again.
    steady_tooltip = Tooltip::attach(*steady_button, Tooltip::Builder([this]() {
        return Tooltip::section_view({{_steady_title, _steady_rule}},
                                     kit::measure("combat/keyword_tooltip/chip_width"),
                                     kit::measure("combat/keyword_tooltip/chip_section_gap"));
    }));
    skip_button->pressed.connect(*this, [this]() { skipped.emit(); });
    steady_button->pressed.connect(*this, [this]() { steadied.emit(); });
    take_button->pressed.connect(*this, [this]() { take(); });
    // Wrapped words settle their height once laid out at their width; the page without cards follows them.
    _page->minimum_size_changed.connect(*this, [this]() {
        // With cards the page has a fixed place, so only the page of words has to be centred again
        // when its height changes.
        if (!_cards->is_visible()) {
            on_resized();
        }
    });
    hide();
    on_resized();
}

// Places the page for the current size. It does nothing before the page exists, before the panel
// has a width or without theme tokens, as each is needed to work out the rectangle.
void RewardPanel::on_resized() {
    if (_page == nullptr || size().x <= 0.0f) {
        return;
    }
    ThemeTokens* tokens = ThemeTokens::shared();
    if (tokens == nullptr) {
        return;
    }
    engine::Rect2 rect = CombatLayout(*tokens, size().x, size().y).reward_rect();
    if (!_cards->is_visible()) {
        // With no cards to offer the page holds its words and Continue alone, in the middle of its place.
        _page->set_custom_minimum_size({rect.size.x, 0.0f});
        // The minimum height was just set to zero, so this is the height of the content alone.
        // pin_top() takes a top edge, hence the half subtracted: a centre at 300 and a height of
        // 120 put the top at 240.
        float height = _page->combined_minimum_size().y;
        _page->pin_top(rect.center().x, rect.center().y - height / 2.0f, engine::GrowDirection::BOTH);
        return;
    }
    _page->set_custom_minimum_size(rect.size);
    _page->pin_top(rect.center().x, rect.position.y, engine::GrowDirection::BOTH);
}

// May be called again on a panel already used: every part that depends on the reward is set anew.
// An empty title falls back to WON, and an empty line hides its label.
void RewardPanel::show_reward(const CardReward& offer, const CardDatabase& db, const std::string& line,
                              const std::string& title, const ExpeditionSteady* steady, int amount) {
    _title->set_text(title.empty() ? std::string(WON) : title);
    _line->set_text(line);
    _line->set_visible(!line.empty());
    for (HandCardView* view : _views) {
        // The old views are only freed later, so they are hidden at once to keep them from showing
        // beside the new ones.
        view->hide();
        view->free_later();
    }
    _views.clear();
    for (const std::string& id : offer.choices()) {
        auto* view = _cards->make_child<HandCardView>();
        view->show_card(shared_card(db, id), &db, false);
        view->tapped.connect(*this, [this](HandCardView* tapped) {
            // The index is looked up at the time of the tap. A view no longer in the list gives
            // -1, which clears the choice instead of picking a wrong card.
            auto at = std::find(_views.begin(), _views.end(), tapped);
            choose(at == _views.end() ? -1 : static_cast<int>(at - _views.begin()));
        });
        // The accept key chooses the focused card, and Take then has the focus.
        key_focus::take_accept(*view, [this, view] {
            auto at = std::find(_views.begin(), _views.end(), view);
            choose(at == _views.end() ? -1 : static_cast<int>(at - _views.begin()));
            key_focus::focus_later(take_button);
        });
        view->details_requested.connect(*this, [this](HandCardView* v, bool modal) { details_requested.emit(v, modal); });
        view->details_dismissed.connect(*this, [this](HandCardView* v) { details_dismissed.emit(v); });
        _views.push_back(view);
    }
    bool nothing = _views.empty();
    _instruction->set_text(std::string(nothing ? NOTHING : INSTRUCTION));
    _cards->set_visible(!nothing);
    _cards_top->set_visible(!nothing);
    skip_button->set_text(std::string(nothing ? CONTINUE : SKIP));
    take_button->set_visible(!nothing);
    // Steadying is withheld when there are no cards, even if the caller passes one; Continue is
    // then the only button.
    set_steady(nothing ? nullptr : steady, amount);
    // fit_take() writes trial texts on the button, so choose(-1) follows to set its final text and
    // disabled state.
    fit_take();
    choose(-1);
    show();
    // Runs last because it reads the visibility of the card row and measures the words set above.
    on_resized();
}

// Offers the steady button only for a steady with an amount above zero. Otherwise the title is
// cleared too, since steady_offered() judges by it, and an open tooltip is closed.
void RewardPanel::set_steady(const ExpeditionSteady* steady, int amount) {
    bool offered = steady != nullptr && amount > 0;
    steady_button->set_visible(offered);
    if (!offered) {
        _steady_title.clear();
        _steady_rule.clear();
        steady_button->set_text("");
        steady_button->set_accessible_name("");
        steady_tooltip->close();
        return;
    }
    _steady_title = steady->title;
    _steady_rule = steady->rule_for(amount);
    steady_button->set_text(steady->caption_for(amount));
    // STEADY_NAME puts the title, a full stop and the rule together. The rule's own last full stop
    // is dropped from this copy only, so the tooltip still shows the rule as written.
    std::string rule = _steady_rule;
    if (rule.ends_with('.')) {
        rule.pop_back();
    }
    steady_button->set_accessible_name(format(STEADY_NAME, _steady_title, rule));
}

// Gives Take the width of its longest possible text, so the row does not shift as the choice
// changes. fitted_width() measures the text the button holds, so each one is set in turn: widths
// of 90, 120 and 60 give a minimum of 120.
void RewardPanel::fit_take() {
    float widest = 0.0f;
    for (HandCardView* view : _views) {
        take_button->set_text(format(TAKE_CARD, view->data() != nullptr ? view->data()->name() : std::string()));
        widest = std::max(widest, take_button->fitted_width());
    }
    take_button->set_text(std::string(TAKE));
    widest = std::max(widest, take_button->fitted_width());
    take_button->set_custom_minimum_size({widest, take_button->custom_minimum_size().y});
}

// The one place that sets the choice, keeping the selected view, the Take button and _chosen in
// step. An index out of range becomes -1: with three cards, 0 to 2 are kept and 3 clears the
// choice.
void RewardPanel::choose(int index) {
    _chosen = index >= 0 && index < static_cast<int>(_views.size()) ? index : -1;
    for (std::size_t i = 0; i < _views.size(); ++i) {
        _views[i]->set_selected(static_cast<int>(i) == _chosen);
    }
    take_button->set_disabled(_chosen < 0);
    take_button->set_text(_chosen < 0 ? std::string(TAKE)
                                      : format(TAKE_CARD, _views[static_cast<std::size_t>(_chosen)]->data()->name()));
}

// Emits the position in offer.choices(), as the views were made in that order. Without a choice
// nothing is emitted.
void RewardPanel::take() {
    if (_chosen >= 0) {
        taken.emit(_chosen);
    }
}

std::string RewardPanel::title_text() const { return _title->text(); }

std::string RewardPanel::line_text() const { return _line->text(); }

std::string RewardPanel::instruction_text() const { return _instruction->text(); }

}  // namespace quennor
