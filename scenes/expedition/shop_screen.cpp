// The shop screen of expedition_screens.h.

#include <algorithm>
#include <typeinfo>

#include "core/data/card_data.h"
#include "core/data/card_database.h"
#include "core/data/game_data.h"
#include "core/data/location_card_data.h"
#include "core/data/location_database.h"
#include "core/expedition/expedition_data.h"
#include "core/expedition/shop_state.h"
#include "core/playtest/run_action_result.h"
#include "core/playtest/run_actions.h"
#include "core/save/save_manager.h"
#include "core/story/story_runner.h"
#include "engine/box_container.h"
#include "engine/color_rect.h"
#include "engine/input_event.h"
#include "engine/label.h"
#include "engine/margin_container.h"
#include "engine/scene_tree.h"
#include "platform/format.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/deck_chooser.h"
#include "scenes/common/hand_card_view.h"
#include "scenes/common/hud.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/palette.h"
#include "scenes/common/paper_panel.h"
#include "scenes/common/reserved_slot.h"
#include "scenes/common/selection_marks.h"
#include "scenes/common/theme_tokens.h"
#include "scenes/common/tooltip.h"
#include "scenes/common/ui_theme.h"
#include "scenes/expedition/expedition_screens.h"
#include "scenes/expedition/quiet_save.h"
#include "scenes/feedback/feedback_overlay.h"
#include "scenes/investigation/card_detail_panel.h"
#include "scenes/investigation/location_card_text.h"
#include "scenes/investigation/pocket_slot.h"

namespace quennor {

using engine::Vec2;

namespace {

// Adds the shop's prefix, so "card_gap" is looked up as "shop/card_gap".
float shop_number(std::string_view key) { return kit::measure("shop/" + std::string(key)); }
// A type style named by a token of the shop.
std::string shop_style(std::string_view key) {
    // Without shared tokens the style name comes back empty, so building the screen does not
    // dereference null.
    ThemeTokens* tokens = ThemeTokens::shared();
    return tokens != nullptr ? tokens->text_at("shop/" + std::string(key)) : std::string();
}

// Replaces the alpha and keeps the tint. Dimming, hiding the shop's line and the queries at the
// end of the file all work through this one value.
void set_alpha(engine::Control& control, float alpha) { control.set_modulate(control.modulate().with_alpha(alpha)); }

// Either the runner, its expedition state or the expedition's data may be missing, and each case
// gives null. The result points into the expedition's own data, so callers use it at once and do
// not keep it.
const ExpeditionShopRules* rules_of(const StoryRunner* runner) {
    const ExpeditionState* state = runner != nullptr ? runner->expedition() : nullptr;
    return state != nullptr && state->expedition != nullptr ? &state->expedition->shop : nullptr;
}

// Its label in the shop's price style, centred.
std::unique_ptr<engine::Label> price_label() {
    auto label = UiTheme::make_styled_label("", shop_style("price_style"));
    label->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    label->set_mouse_filter(engine::PointerFilter::IGNORE);
    return label;
}

// The shop registers the report button's place once: left of its gold HUD while that is shown.
void register_report_anchor() {
    // A function-local static is initialised once, on the first call, so later shop screens do not
    // register the anchor again. The lambda returns true just to give the static a value.
    static const bool registered = [] {
        FeedbackOverlay::register_anchor(typeid(ShopScreen), FeedbackOverlay::AnchorSide::BESIDE,
                                         [](const engine::Node& screen) -> const engine::Control* {
                                             // The cast is unchecked. It holds because the
                                             // callback is registered under typeid(ShopScreen) and
                                             // so must be given a ShopScreen.
                                             const engine::Control* hud = static_cast<const ShopScreen&>(screen).hud();
                                             return hud != nullptr && hud->is_visible_in_tree() ? hud : nullptr;
                                         });
        return true;
    }();
    (void)registered;
}

}  // namespace

// Builds the fixed frame: header, foot buttons, chooser, marks and details panel. The offers
// depend on the run and come later, from setup through build_stock. The closing calls to
// show_message and refresh_choice touch the labels, Buy, Leave and the marks, so they must stay
// after those are made.
ShopScreen::ShopScreen() : engine::Control("ShopScreen"), save_path(SaveManager::expedition_default_path) {
    register_report_anchor();
    set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    add(UiTheme::desk());

    _page = make_child<PaperPanel>(PaperPanel::Kind::PAGE);
    _page->set_name("Page");
    // Contents that change their minimum size can disturb the page's rectangle, so it is set again
    // from the window's size.
    _page->minimum_size_changed.connect(*this, [this] { place_page(); });
    auto gap = static_cast<int>(shop_number("section_gap"));
    auto* column = _page->make_child<engine::VBoxContainer>("Column");
    column->set_separation(gap);

    auto* header = column->make_child<engine::HBoxContainer>("Header");
    header->set_separation(gap);
    auto* words = header->make_child<engine::VBoxContainer>("Words");
    words->set_separation(static_cast<int>(kit::spacing("space-2")));
    words->set_h_size_flags(engine::size_flags::EXPAND_FILL);
    _title = words->add(UiTheme::make_styled_label("", shop_style("title_style")));
    _title->set_name("Title");
    // The shop's line and the message share this one slot. show_message makes the line transparent
    // while there is a message and gives the message label an empty text otherwise, so the two are
    // not read on top of each other.
    auto* slot = words->make_child<engine::MarginContainer>("MessageSlot");
    slot->set_mouse_filter(engine::PointerFilter::IGNORE);
    for (engine::Label** label : {&_line, &_message_label}) {
        *label = slot->add(UiTheme::make_styled_label("", shop_style("line_style")));
        (*label)->set_autowrap(true);
        (*label)->set_vertical_alignment(engine::VerticalAlignment::TOP);
        (*label)->set_custom_minimum_size({1.0f, 0.0f});
        (*label)->set_mouse_filter(engine::PointerFilter::IGNORE);
    }
    _line->set_name("Line");
    _message_label->set_name("Message");
    _message_label->add_theme_color_override("font_color", kit::colour_at("shop/refusal_colour"));
    _hud = header->add(std::make_unique<Hud>());
    _hud->set_name("Hud");
    _hud->set_v_size_flags(engine::size_flags::SHRINK_BEGIN);
    // The value stays blank until refresh fills it through the same GOLD_KEY.
    _hud->add_stat(std::string(GOLD_KEY), std::string(GOLD_CAPTION), "");

    // Holds both the stock and the deck chooser. show_stock and open_removal swap them, so one is
    // hidden while the other shows.
    auto* offers = column->make_child<engine::MarginContainer>("Offers");
    offers->set_v_size_flags(engine::size_flags::EXPAND_FILL);
    offers->set_mouse_filter(engine::PointerFilter::IGNORE);
    // The stock stands in the middle of the room under the header, however tall the window.
    auto* stock = offers->make_child<engine::VBoxContainer>("Stock");
    stock->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
    stock->set_separation(gap);
    _stock = stock;
    _card_row = stock->make_child<engine::HBoxContainer>("Cards");
    _card_row->set_alignment(engine::BoxAlignment::CENTER);
    _card_row->set_separation(static_cast<int>(shop_number("card_gap")));
    _foot = stock->make_child<engine::HBoxContainer>("Foot");
    _foot->set_separation(static_cast<int>(kit::top_level("touch/min_gap")));

    _remove = _foot->add(UiTheme::make_button(std::string(REMOVE_TEXT), UiTheme::ButtonStyle::SECONDARY));
    _remove->set_name("Remove");
    _remove->pressed.connect(*this, [this] { open_removal(); });
    // Passed as a builder so that the words are worked out when the tooltip is built. The answer
    // changes with the run, and at this point there is no runner to ask.
    Tooltip::attach(*_remove, Tooltip::Builder([this] { return Tooltip::words(remove_tooltip_text()); }));
    _buy = _foot->add(UiTheme::make_button(format(BUY_TEXT, 0), UiTheme::ButtonStyle::PRIMARY));
    _buy->set_name("Buy");
    _buy->pressed.connect(*this, [this] { buy(); });
    _leave = _foot->add(UiTheme::make_button(std::string(LEAVE_TEXT), UiTheme::ButtonStyle::PRIMARY));
    _leave->set_name("Leave");
    _leave->pressed.connect(*this, [this] { leave(); });
    for (CaptionButton* button : {_remove, _buy, _leave}) {
        button->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
    }

    _chooser = offers->add(std::make_unique<DeckChooser>());
    _chooser->set_h_size_flags(engine::size_flags::SHRINK_CENTER);
    _chooser->hide();
    // The lambda takes the card by value, so the copy stays good when remove_chosen clears the
    // chooser through show_stock.
    _chooser->card_chosen.connect(*this, [this](CardRef card) { remove_chosen(card); });
    // Leaving the chooser gives the focus back to Remove, which opened it.
    _chooser->back_requested.connect(*this, [this] {
        show_stock();
        focus_later(_remove);
    });
    _chooser->details_requested.connect(*this, [this](HandCardView* view, bool modal) {
        if (view != nullptr) {
            show_card_details(*view, modal);
        }
    });
    _chooser->details_dismissed.connect(*this, [this](HandCardView*) { dismiss_hover(); });

    _marks = make_child<SelectionMarks>();
    _detail = make_child<CardDetailPanel>();
    _detail->set_name("Details");
    show_message("");
    refresh_choice();
}

ShopScreen::~ShopScreen() = default;

const engine::Control* ShopScreen::hud() const { return _hud; }

// Data and runner are stored first because the helpers below read them. build_stock must come
// before show_stock, whose refresh pairs the widgets with the shop's offers by index. It can be
// called again on the same screen, since build_stock removes the earlier offers, and the run is
// saved on each call.
void ShopScreen::setup(std::shared_ptr<const GameData> content, std::shared_ptr<StoryRunner> shown) {
    data = std::move(content);
    runner = std::move(shown);
    const ExpeditionShopRules* rules = rules_of(runner.get());
    _title->set_text(rules != nullptr ? rules->title : "");
    build_stock();
    show_stock();
    show_message("");
    place_page();
    save();
    // Keyboard play starts on the first offer (on Leave in a shop with none).
    engine::Control* first = card_view(0);
    if (first == nullptr) {
        first = pocket_slot(0);
    }
    focus_later(first != nullptr ? first : _leave);
}

void ShopScreen::build_stock() {
    // The nodes are freed later, not here, so hiding them takes the old offers out of sight at
    // once. Clearing the lists then stops the rest of the class from reaching them.
    for (engine::Control* built : _built) {
        built->hide();
        built->free_later();
    }
    _built.clear();
    _card_offers.clear();
    _pocket_offers.clear();
    // A choice is just a kind and an index, so one left over from the old stock would point at an
    // unrelated new offer.
    _chosen_kind.clear();
    _chosen_index = -1;
    const ShopState* shop = runner ? runner->shop() : nullptr;
    const CardDatabase* cards = data ? data->cards.get() : nullptr;
    // The highest price across cards and pocket items, used to size Buy before anything is chosen.
    int highest = 0;
    if (shop != nullptr) {
        for (std::size_t i = 0; i < shop->cards.size(); ++i) {
            auto index = static_cast<int>(i);
            highest = std::max(highest, shop->cards[i].price);
            auto* column = _card_row->make_child<engine::VBoxContainer>("Offer" + std::to_string(index));
            column->set_separation(static_cast<int>(kit::spacing("space-1")));
            auto* view = column->make_child<HandCardView>();
            const CardData* card = cards != nullptr ? cards->get_card(shop->cards[i].card_id) : nullptr;
            // An id the database does not know gives a null card, but the offer still gets its
            // column. _card_offers therefore keeps the same indices as shop->cards, which the
            // taps, prices and purchases rely on.
            view->show_card(card != nullptr ? card->shared_from_this() : nullptr, cards);
            view->set_focus_mode(engine::FocusMode::ALL);
            // The index is captured by value and names the offer's place in the shop. A sold offer
            // keeps its widget and is just marked, so the other indices hold after a purchase.
            view->tapped.connect(*this, [this, index](HandCardView*) { tap_card(index); });
            // Gives the card view a keyboard tap: accept does what the pointer does. The event is
            // marked as handled first, so the same key press is not used again elsewhere.
            view->gui_input_received.connect(*this, [this, index](engine::InputEvent& event) {
                if (event.is_action_pressed("ui_accept")) {
                    engine::Control::accept_event(event);
                    tap_card(index);
                }
            });
            view->details_requested.connect(*this, [this](HandCardView* v, bool modal) { show_card_details(*v, modal); });
            view->details_dismissed.connect(*this, [this](HandCardView*) { dismiss_hover(); });
            auto* price = column->add(price_label());
            // The column is what refresh dims, price included. The view inside it is what the
            // selection marks surround.
            _card_offers.push_back({view, column, price});
            _built.push_back(column);
        }
        for (std::size_t i = 0; i < shop->pocket.size(); ++i) {
            auto index = static_cast<int>(i);
            highest = std::max(highest, shop->pocket[i].price);
            auto* holder = _foot->make_child<engine::MarginContainer>("Pocket" + std::to_string(index));
            holder->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
            holder->set_mouse_filter(engine::PointerFilter::IGNORE);
            auto* slot = holder->add(PocketSlot::new_combat());
            // The width is a fixed token so that the pocket offers line up, while the height
            // follows what the slot itself needs.
            holder->set_custom_minimum_size({shop_number("pocket_width"), slot->combined_minimum_size().y});
            std::shared_ptr<const LocationCardData> card =
                data && data->locations ? data->locations->get_card(shop->pocket[i].card_id) : nullptr;
            // A location card that is not an item becomes null in the cast, as does an unknown id.
            // The slot is still added, which keeps _pocket_offers in step with shop->pocket.
            slot->show_item(std::dynamic_pointer_cast<const LocationItemData>(card));
            // The slot is a keyboard stop of its own: the accept key taps it.
            slot->tapped.connect(*this, [this, index] { tap_pocket(index); });
            slot->details_requested.connect(*this, [this, index](bool modal) { show_pocket_details(index, modal); });
            slot->details_dismissed.connect(*this, [this] { dismiss_hover(); });
            _pocket_offers.push_back(slot);
            _built.push_back(holder);
        }
    }
    // Takes the free width between the pocket slots and the buttons. It is listed in _built too,
    // so a second build replaces it instead of adding another.
    auto* spacer = _foot->make_child<engine::Control>("Spacer");
    spacer->set_h_size_flags(engine::size_flags::EXPAND_FILL);
    spacer->set_mouse_filter(engine::PointerFilter::IGNORE);
    _built.push_back(spacer);
    // The constructor added the buttons before any pocket slot existed. Moving each to the end in
    // turn leaves the foot as pocket slots, spacer, Remove, Buy, Leave.
    for (CaptionButton* button : {_remove, _buy, _leave}) {
        _foot->move_child(button, _foot->child_count() - 1);
    }
    // While hidden, Buy still holds its room, and the highest price sets how much: offers at 40,
    // 75 and 60 give the caption for 75. refresh_choice puts in the real price once something is
    // chosen.
    _buy->set_text(format(BUY_TEXT, highest));
    ReservedSlot::show_subtree(*_buy, false);
}

// The way back from the chooser as well as the first showing. _choosing has to be false before
// refresh runs, because refresh_choice keeps Buy hidden while it is true.
void ShopScreen::show_stock() {
    _choosing = false;
    _chooser->clear();
    _chooser->hide();
    _stock->show();
    refresh();
}

// Brings gold, prices and dimming in line with the run without rebuilding widgets, so focus and
// pointers to the offers survive it. With no shop it returns early and leaves the screen as it
// was.
void ShopScreen::refresh() {
    const ShopState* shop = runner ? runner->shop() : nullptr;
    if (shop == nullptr) {
        return;
    }
    _hud->show_stat(std::string(GOLD_KEY), runner->run().gold());
    // Bounded by both lists, so a shop whose stock no longer matches the widgets is not read past
    // its end.
    for (std::size_t i = 0; i < _card_offers.size() && i < shop->cards.size(); ++i) {
        const ShopState::Offer& offer = shop->cards[i];
        _card_offers[i].price->set_text(offer.sold ? std::string(SOLD_TEXT) : format(PRICE_TEXT, offer.price));
        // A refused card is dimmed but not disabled: a tap still chooses it, and choose then shows
        // the reason.
        bool refused = !card_reason(static_cast<int>(i)).empty();
        set_alpha(*_card_offers[i].column, refused ? Palette::DIMMED_ALPHA : 1.0f);
    }
    for (std::size_t i = 0; i < _pocket_offers.size() && i < shop->pocket.size(); ++i) {
        const ShopState::Offer& offer = shop->pocket[i];
        _pocket_offers[i]->show_price(offer.sold ? std::string(SOLD_TEXT) : format(PRICE_TEXT, offer.price),
                                      shop_style("price_style"));
        _pocket_offers[i]->set_enabled(pocket_reason(static_cast<int>(i)).empty());
    }
    // Remove, too, is dimmed and not disabled, so that pressing it can explain the refusal through
    // open_removal.
    set_alpha(*_remove, remove_reason().empty() ? 1.0f : Palette::DIMMED_ALPHA);
    refresh_choice();
}

// The one place that settles what follows from a choice: whether Buy shows and can take focus,
// where the marks sit and how Leave looks. Call it after any change to _chosen_kind, _chosen_index
// or _choosing.
void ShopScreen::refresh_choice() {
    engine::Control* target = chosen_control();
    bool shown = target != nullptr && !_choosing;
    ReservedSlot::show_subtree(*_buy, shown);
    // Buy keeps its place in the row while hidden, so without this the keyboard could stop on a
    // button nobody can see.
    _buy->set_focus_mode(shown ? engine::FocusMode::ALL : engine::FocusMode::NONE);
    _marks->set_target(shown ? target : nullptr);
    if (shown) {
        const ShopState* shop = runner ? runner->shop() : nullptr;
        const auto& offers = _chosen_kind == ShopState::CARD ? shop->cards : shop->pocket;
        _buy->set_text(format(BUY_TEXT, offers[static_cast<std::size_t>(_chosen_index)].price));
        if (!reason_of(_chosen_kind, _chosen_index).empty()) {
            // Must come after show_subtree. buy_shown reads this same alpha to tell whether Buy is
            // visible, so the dimmed value has to be the last one set.
            set_alpha(*_buy, Palette::DIMMED_ALPHA);
        }
    } else if (_buy->has_focus()) {
        _buy->release_focus();
    }
    // Leave is the primary button while Buy is hidden and steps back to secondary when Buy
    // appears, so the two do not compete. The style's enum value is used as the index into
    // BUTTON_VARIATIONS, so their orders must match.
    auto style = shown ? UiTheme::ButtonStyle::SECONDARY : UiTheme::ButtonStyle::PRIMARY;
    _leave->set_theme_type_variation(std::string(UiTheme::BUTTON_VARIATIONS[static_cast<std::size_t>(style)]));
}

// Turns the stored choice into its widget. Null means nothing chosen, an index past the stock or a
// kind that has no widget, and callers use that as the test for a valid choice.
engine::Control* ShopScreen::chosen_control() const {
    if (_chosen_index < 0) {
        return nullptr;
    }
    auto index = static_cast<std::size_t>(_chosen_index);
    if (_chosen_kind == ShopState::CARD && index < _card_offers.size()) {
        return _card_offers[index].view;
    }
    if (_chosen_kind == ShopState::POCKET && index < _pocket_offers.size()) {
        return _pocket_offers[index];
    }
    return nullptr;
}

void ShopScreen::tap_card(int index) { choose(ShopState::CARD, index); }

void ShopScreen::tap_pocket(int index) { choose(ShopState::POCKET, index); }

// Accepts refused offers as well, so the player sees the reason and a dimmed Buy. Nothing is spent
// here; that happens in buy.
void ShopScreen::choose(const std::string& kind, int index) {
    if (!runner) {
        return;
    }
    UiTheme::click();
    _chosen_kind = kind;
    _chosen_index = index;
    // An offer that has no widget is dropped again, so _chosen_index is -1 or names an existing
    // widget when this returns.
    if (chosen_control() == nullptr) {
        _chosen_kind.clear();
        _chosen_index = -1;
    }
    // Asks with the arguments, not the members, which may just have been cleared. A message still
    // appears for an offer that could not be chosen.
    show_message(reason_of(kind, index));
    refresh_choice();
    // Moving the focus to Buy means a second press of accept completes the purchase. If Buy stayed
    // hidden it cannot take focus, and the deferred call does nothing.
    focus_later(_buy);
}

// An empty string means the step is allowed; any other text is the reason to show. Dimming,
// messages and the checks before buying or removing share this one source, so they agree.
std::string ShopScreen::reason_of(const std::string& kind, int index) const {
    return runner ? runner->shop_refusal(kind, index) : std::string(ShopState::CLOSED);
}

std::string ShopScreen::card_reason(int index) const { return reason_of(ShopState::CARD, index); }

std::string ShopScreen::pocket_reason(int index) const { return reason_of(ShopState::POCKET, index); }

// Removal is a service and not an offer, so it has no index and passes -1.
std::string ShopScreen::remove_reason() const { return reason_of(ShopState::REMOVE, -1); }

void ShopScreen::buy() {
    if (!runner || _chosen_index < 0 || _chosen_kind.empty()) {
        return;
    }
    // Asked again because a dimmed Buy can still be pressed. The choice is kept, so the player
    // sees which offer was refused.
    std::string refusal = reason_of(_chosen_kind, _chosen_index);
    if (!refusal.empty()) {
        show_message(refusal);
        return;
    }
    // Anything that is not a card is bought as a pocket item. That holds because choose keeps just
    // the kinds that chosen_control knows.
    Json action = _chosen_kind == ShopState::CARD ? RunActions::shop_buy_card(_chosen_index)
                                                  : RunActions::shop_buy_pocket(_chosen_index);
    RunActionResult result = RunActions::apply(runner.get(), action);
    show_message(result.ok ? std::string() : result.message);
    // Taken before the choice is cleared, since chosen_control returns null afterwards.
    engine::Control* bought = chosen_control();
    // After a failed purchase the choice stays, so Buy remains on screen beside the message.
    if (result.ok) {
        _chosen_kind.clear();
        _chosen_index = -1;
    }
    save();
    refresh();
    // Buy hides after a purchase; the focus stays with the offer just bought.
    if (result.ok) {
        // The pointer is still good here because refresh updates the offers in place and does not
        // rebuild them.
        focus_later(bought);
    }
}

void ShopScreen::open_removal() {
    std::string refusal = remove_reason();
    if (!refusal.empty()) {
        show_message(refusal);
        return;
    }
    show_message("");
    // Drops the chosen offer, so that Buy is hidden when the player comes back to the stock.
    _chosen_kind.clear();
    _chosen_index = -1;
    const CardDatabase* cards = data ? data->cards.get() : nullptr;
    if (cards == nullptr) {
        return;
    }
    // Relies on the empty refusal above: the runner and its shop are used here without checks of
    // their own. The removal price is written into the confirm text now, when the chooser opens.
    _chooser->show_cards(runner->run().deck().all_cards(), *cards, false,
                         format(REMOVE_CONFIRM_TEXT, runner->shop()->removal_price));
    // Set before refresh, which hides Buy by it, and before the deferred focus call, which gives
    // up on the Back button unless it is true.
    _choosing = true;
    _stock->hide();
    _chooser->show();
    refresh();
    focus_later(&_chooser->back_button());
}

// Closes a hovering details panel first, since the card it describes is about to leave the
// chooser. Whether or not the removal works, the stock comes back; show_stock does not touch the
// message, so a failure stays readable there.
void ShopScreen::remove_chosen(const CardRef& card) {
    dismiss_hover();
    if (!runner) {
        return;
    }
    RunActionResult result = RunActions::apply(runner.get(), RunActions::shop_remove(card));
    show_message(result.ok ? std::string() : result.message);
    save();
    show_stock();
    focus_later(_remove);
}

void ShopScreen::leave() {
    if (!runner) {
        return;
    }
    RunActionResult result = RunActions::apply(runner.get(), RunActions::shop_leave());
    if (!result.ok) {
        // A failure without words of its own falls back to the shop's closed text, so the player
        // is not left without an answer.
        show_message(result.message.empty() ? runner->shop_words(ShopState::CLOSED) : result.message);
        return;
    }
    // Saved before the signal goes out, because a listener may move on to another screen and the
    // saved run should already be past the shop.
    save();
    left.emit();
}

void ShopScreen::show_message(const std::string& text) {
    _message = text;
    const ExpeditionShopRules* rules = rules_of(runner.get());
    _line->set_text(rules != nullptr ? rules->line : "");
    // Hides the line by alpha instead of hide(), so it keeps its room in the slot and the header
    // does not shift when a message comes or goes.
    set_alpha(*_line, text.empty() ? 1.0f : 0.0f);
    _message_label->set_text(text);
}

std::string ShopScreen::remove_tooltip_text() const {
    std::string reason = remove_reason();
    return reason.empty() ? std::string(REMOVE_TEXT) : reason;
}

void ShopScreen::show_card_details(HandCardView& view, bool modal) {
    if (view.data() == nullptr) {
        return;
    }
    _detail->show_card(view.data_ptr(), modal, view.upgraded(), data ? data->cards.get() : nullptr);
    _detail->show_beside(view.global_rect());
}

// A pocket item has no card view to hand over, so the panel gets ready-made words: name, type and
// details. The details need the card database, hence the check on data->cards.
void ShopScreen::show_pocket_details(int index, bool modal) {
    PocketSlot* slot = pocket_slot(index);
    if (slot == nullptr || !slot->item() || !data || !data->cards) {
        return;
    }
    const LocationItemData& item = *slot->item();
    _detail->show_details(item.name, std::string(ITEM_TYPE), LocationCardText::details(item, *data->cards), "", modal);
    _detail->show_beside(slot->global_rect());
}

// Called when the pointer leaves an offer. A panel opened as modal stays, because the player
// opened it on purpose and not by hovering.
void ShopScreen::dismiss_hover() {
    if (!_detail->modal()) {
        _detail->dismiss();
    }
}

// Waits until the current call has finished, as the target may have just been shown, hidden or
// built. Handles are kept instead of pointers because the screen or the target may be freed before
// the deferred call runs; get() then gives null and nothing happens.
void ShopScreen::focus_later(engine::Control* control) {
    engine::NodeHandle<ShopScreen> self = handle_as<ShopScreen>();
    engine::NodeHandle<engine::Control> target =
        control != nullptr ? control->handle_as<engine::Control>() : engine::NodeHandle<engine::Control>();
    // Remembers that the target is the chooser's Back button. If the chooser has closed by the
    // time the call runs, the request is dropped and does not pull focus into a hidden panel.
    bool to_back = _chooser != nullptr && control == &_chooser->back_button();
    call_deferred([self, target, to_back] {
        ShopScreen* screen = self.get();
        engine::Control* wanted = target.get();
        if (screen == nullptr || wanted == nullptr || (to_back && !screen->_choosing)) {
            return;
        }
        if (wanted->can_take_focus()) {
            wanted->grab_focus();
        }
    });
}

void ShopScreen::on_resized() { place_page(); }

void ShopScreen::place_page() {
    // Covers a resize that arrives before the constructor has made the page.
    if (_page == nullptr) {
        return;
    }
    float margin = PaperPanel::top_margin();
    Vec2 screen = size();
    _page->set_position({margin, margin});
    // Leaves the same margin on all four sides: in a 1280 by 720 window a margin of 24 gives a
    // page of 1232 by 672. A window smaller than two margins gives 0 instead of a negative size.
    _page->set_size({std::max(screen.x - 2 * margin, 0.0f), std::max(screen.y - 2 * margin, 0.0f)});
}

void ShopScreen::save() const { save_quietly(runner.get(), save_path, "ShopScreen"); }

std::string ShopScreen::title_text() const { return _title->text(); }

std::string ShopScreen::line_text() const { return _line->text(); }

// show_message sets the line's alpha to 1 or 0, so the halfway mark separates the two without an
// exact comparison.
bool ShopScreen::line_shown() const { return _line->modulate().a > 0.5f; }

std::string ShopScreen::card_price_text(int index) const {
    return index >= 0 && index < card_count() ? _card_offers[static_cast<std::size_t>(index)].price->text() : "";
}

// Reads the column and not the card view, because refresh puts the dimming there. An index out of
// range counts as not dimmed.
bool ShopScreen::card_dimmed(int index) const {
    return index >= 0 && index < card_count() &&
           _card_offers[static_cast<std::size_t>(index)].column->modulate().a < 1.0f;
}

HandCardView* ShopScreen::card_view(int index) const {
    return index >= 0 && index < card_count() ? _card_offers[static_cast<std::size_t>(index)].view : nullptr;
}

PocketSlot* ShopScreen::pocket_slot(int index) const {
    return index >= 0 && index < pocket_count() ? _pocket_offers[static_cast<std::size_t>(index)] : nullptr;
}

// Buy's alpha carries three states: 0 is hidden, DIMMED_ALPHA is shown but refused, and 1 is ready
// to press. buy_dimmed checks this first so that a hidden Buy does not count as dimmed.
bool ShopScreen::buy_shown() const { return _buy->modulate().a > 0.0f; }

bool ShopScreen::buy_dimmed() const { return buy_shown() && _buy->modulate().a < 1.0f; }

bool ShopScreen::remove_dimmed() const { return _remove->modulate().a < 1.0f; }

bool ShopScreen::leave_primary() const {
    return _leave->theme_type_variation() ==
           UiTheme::BUTTON_VARIATIONS[static_cast<std::size_t>(UiTheme::ButtonStyle::PRIMARY)];
}

}  // namespace quennor
