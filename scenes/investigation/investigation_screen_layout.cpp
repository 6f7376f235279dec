// The investigation screen's controls and their layout, the plaques and counts, the details pages, the deck
// page, the season-end decay and the hooks by which main and its overlays ask what is on screen.

#include <algorithm>
#include <cmath>
#include <typeindex>

#include "core/cards/card_transformer.h"
#include "core/data/card_database.h"
#include "core/data/game_data.h"
#include "core/investigation/investigation_scene_state.h"
#include "core/investigation/pocket_use_resolver.h"
#include "core/playtest/run_actions.h"
#include "engine/input_map.h"
#include "scenes/common/key_focus.h"
#include "scenes/common/screen_hold.h"
#include "core/run_state.h"
#include "core/story/story_runner.h"
#include "engine/box_container.h"
#include "engine/color_rect.h"
#include "engine/flow_container.h"
#include "engine/input_event.h"
#include "engine/label.h"
#include "engine/margin_container.h"
#include "engine/scene_tree.h"
#include "engine/timer.h"
#include "platform/format.h"
#include "scenes/audio/audio_player.h"
#include "scenes/combat/combat_animator.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/combat_text.h"
#include "scenes/common/hand_card_view.h"
#include "scenes/common/hud.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/press_detector.h"
#include "scenes/common/reserved_slot.h"
#include "scenes/common/stat_plaque.h"
#include "scenes/common/tooltip.h"
#include "scenes/common/ui_theme.h"
#include "scenes/expedition/expedition_screens.h"
#include "scenes/feedback/feedback_overlay.h"
#include "scenes/investigation/card_detail_panel.h"
#include "scenes/investigation/dead_end_panel.h"
#include "scenes/investigation/ending_panel.h"
#include "scenes/investigation/investigation_screen.h"
#include "scenes/investigation/location_card_text.h"
#include "scenes/investigation/location_card_view.h"
#include "scenes/investigation/pocket_slot.h"
#include "scenes/investigation/rest_panel.h"
#include "scenes/investigation/results_panel.h"
#include "scenes/shell/cutscene_player.h"
#include "scenes/shell/tip_subject.h"
#include "scenes/shell/unlock_notice.h"

namespace quennor {

using engine::Rect2;
using engine::Vec2;

namespace {

// The report button stands above the right end of the leave button.
const bool ANCHOR_REGISTERED = [] {
    // Runs while the program's globals are initialised, so the anchor is in place before a screen
    // shows. The callback asks the live screen each time, and the cast down holds because the
    // registration is keyed to this type.
    FeedbackOverlay::register_anchor(
        typeid(InvestigationScreen), FeedbackOverlay::AnchorSide::ABOVE,
        [](const engine::Node& screen) -> const engine::Control* {
            const auto& shown = static_cast<const InvestigationScreen&>(screen);
            // Gives no anchor while the leave button is hidden, directly or through a parent.
            return shown.leave_button != nullptr && shown.leave_button->is_visible_in_tree() ? shown.leave_button
                                                                                             : nullptr;
        });
    // The value carries no information. Initialising the constant is what makes the registration
    // run.
    return true;
}();

}  // namespace

// Makes the whole tree of controls without attaching any of it or connecting the screen's signals;
// build() does both. The raw members are borrowed pointers into what the _owned members hold.
// Moving a unique_ptr leaves the object where it is, so these pointers stay good after build()
// hands the controls to the tree, and getters such as message_text() work before the first
// showing.
InvestigationScreen::InvestigationScreen() : engine::Control("InvestigationScreen") {
    (void)ANCHOR_REGISTERED;
    _uses = PocketUseResolver::create_default();
    set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    // The screen takes the presses that fall between its controls. The containers below are set to
    // IGNORE so that such a press passes through them and reaches gui_input(), which dismisses the
    // journal.
    set_mouse_filter(engine::PointerFilter::STOP);
    set_unhandled_input(true);

    // The main layout, kept aside until the first showing.
    auto margin = std::make_unique<engine::MarginContainer>("Margin");
    _layout = margin.get();
    _layout->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    _layout->set_mouse_filter(engine::PointerFilter::IGNORE);
    auto vertical = static_cast<int>(kit::spacing("space-4"));
    margin->set_margins(static_cast<int>(SCREEN_MARGIN), vertical, static_cast<int>(SCREEN_MARGIN), vertical);
    auto* column = margin->make_child<engine::VBoxContainer>("Column");
    column->set_mouse_filter(engine::PointerFilter::IGNORE);
    column->set_separation(static_cast<int>(kit::spacing("space-2")));

    auto* top = column->make_child<engine::HBoxContainer>("TopBar");
    top->set_mouse_filter(engine::PointerFilter::IGNORE);
    top->set_separation(static_cast<int>(ROW_GAP));
    auto* names = top->make_child<engine::VBoxContainer>("Names");
    _names = names;
    names->set_mouse_filter(engine::PointerFilter::IGNORE);
    names->set_separation(0);
    names->set_h_size_flags(engine::size_flags::EXPAND_FILL);
    names->set_v_size_flags(engine::size_flags::SHRINK_BEGIN);
    _title = names->add(UiTheme::make_styled_label("", "title", true));
    _title->set_autowrap(true);
    _title->set_custom_minimum_size({1.0f, 0.0f});
    _counts = names->add(UiTheme::make_styled_label("", "body", true, true));
    _counts->set_mouse_filter(engine::PointerFilter::PASS);
    // Given as a function because _run_seed is still 0 here: a text formatted now would read "Seed
    // 0" for every run.
    Tooltip::attach(*_counts, [this] { return Tooltip::words(format("Seed %d", _run_seed)); });
    _hud = top->make_child<Hud>();
    _hud->set_v_size_flags(engine::size_flags::SHRINK_BEGIN);
    add_run_plaques(*_hud, {"health", "sanity", "clues", "curiosity"});
    if (StatPlaque* sanity = _hud->plaque("sanity")) {
        sanity->set_track_beside(true);
    }

    auto* lift = column->make_child<engine::Control>("LiftRoom");
    lift->set_mouse_filter(engine::PointerFilter::IGNORE);
    // Selected cards are drawn above their own rectangle (see drawn_rect()), which the containers
    // know nothing of. This empty strip keeps that space free between the top bar and the row.
    lift->set_custom_minimum_size({0.0f, static_cast<float>(LocationCardView::lift_room())});

    auto* middle = column->make_child<engine::HBoxContainer>("Middle");
    _middle = middle;
    middle->set_mouse_filter(engine::PointerFilter::IGNORE);
    middle->set_separation(static_cast<int>(ROW_GAP));
    _row_box = middle->make_child<engine::HBoxContainer>("Row");
    _row_box->set_mouse_filter(engine::PointerFilter::IGNORE);
    _row_box->set_separation(static_cast<int>(kit::spacing("space-5")));
    _row_box->set_h_size_flags(engine::size_flags::EXPAND_FILL);
    _pocket = middle->make_child<PocketSlot>();
    _pocket->set_v_size_flags(engine::size_flags::SHRINK_CENTER);

    // A plain control, not a container, so nothing lays out its children. The three lines get
    // their position here, and the bottom bar gets its own from place_bottom in build().
    _lower = column->make_child<engine::Control>("Lower");
    _lower->set_mouse_filter(engine::PointerFilter::IGNORE);
    _lower->set_v_size_flags(engine::size_flags::EXPAND_FILL);
    // Cancels the column's separation, which is the same space-2. With a gap of 8, say, the lines
    // start 8 units above this area, right at the lower edge of the row.
    float line_top = -kit::spacing("space-2");
    _message = _lower->add(UiTheme::make_styled_label("", "body", true));
    _journal = _lower->add(UiTheme::make_styled_label("", "hand", true));
    _reward = _lower->add(UiTheme::make_styled_label("", "body", true, true));
    _message->set_name("Message");
    _journal->set_name("Journal");
    _reward->set_name("Reward");
    // All three lines start at the same place and would overlap, so they begin hidden and
    // show_lines() has to settle which are seen.
    for (engine::Label* line : {_message, _journal, _reward}) {
        line->set_autowrap(true);
        line->set_position({0.0f, line_top});
        line->set_mouse_filter(engine::PointerFilter::IGNORE);
        line->hide();
    }
    _message->set_max_lines_visible(2);
    _journal->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    _reward->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);

    auto* bottom = _lower->make_child<engine::HBoxContainer>("BottomBar");
    _bottom = bottom;
    bottom->set_mouse_filter(engine::PointerFilter::IGNORE);
    bottom->set_separation(static_cast<int>(kit::spacing("space-3")));
    // The hint and the action bar are both children of this one margin container, so they share
    // the same area instead of standing side by side.
    auto* place = bottom->make_child<engine::MarginContainer>("ActionPlace");
    place->set_mouse_filter(engine::PointerFilter::IGNORE);
    place->set_h_size_flags(engine::size_flags::EXPAND_FILL);
    auto hint = UiTheme::make_styled_label("", "body", true, true);
    _hint = hint.get();
    _hint->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    _hint->set_autowrap(true);
    _hint_slot = place->make_child<ReservedSlot>(std::move(hint), Vec2{0.0f, UiTheme::MIN_TOUCH_SIZE()});
    _hint_slot->set_v_size_flags(engine::size_flags::SHRINK_END);
    _action_bar = place->make_child<engine::FlowContainer>("ActionBar");
    _action_bar->set_mouse_filter(engine::PointerFilter::IGNORE);
    _action_bar->set_alignment(engine::BoxAlignment::END);
    _action_bar->set_reverse_fill(true);
    _action_bar->add_theme_constant_override("h_separation", static_cast<int>(kit::spacing("space-3")));
    _action_bar->add_theme_constant_override("v_separation", static_cast<int>(kit::spacing("space-2")));
    // Reserves two rows of buttons and the gap between them even when there are none. With a touch
    // size of 48 and a gap of 8, say, that is 104 units, so going from one row to two doesn't move
    // the bottom bar or shrink the room for the lines above it.
    _action_bar->set_custom_minimum_size({0.0f, 2.0f * UiTheme::MIN_TOUCH_SIZE() + kit::spacing("space-2")});
    deck_button = bottom->add(UiTheme::make_button("", UiTheme::ButtonStyle::TICKET, true));
    deck_button->set_seal_icon("icon_deck");
    deck_button->set_accessible_name(std::string(DECK_TEXT));
    deck_button->set_v_size_flags(engine::size_flags::SHRINK_END);
    Tooltip::attach(*deck_button, std::string(DECK_TEXT));
    leave_button = bottom->add(UiTheme::make_button(std::string(LEAVE_TEXT), UiTheme::ButtonStyle::SECONDARY, true));
    leave_button->set_custom_minimum_size({LEAVE_WIDTH, UiTheme::MIN_TOUCH_SIZE()});
    leave_button->set_v_size_flags(engine::size_flags::SHRINK_END);
    _leave_detector = leave_button->make_child<PressDetector>(*leave_button);
    // The detector only listens for holds and hovering. The events must still get to the button,
    // whose own pressed signal leads to press_leave().
    _leave_detector->consume_events = false;
    _layout_owned = std::move(margin);

    _leave_timer_owned = std::make_unique<engine::Timer>(LEAVE_CONFIRM_SECONDS, true, "LeaveTimer");
    _leave_timer = _leave_timer_owned.get();

    auto animator = std::make_unique<CombatAnimator>();
    _animator = animator.get();
    auto details = std::make_unique<CardDetailPanel>();
    _details = details.get();
    auto results = std::make_unique<ResultsPanel>();
    _results = results.get();
    auto rest = std::make_unique<RestPanel>();
    _rest = rest.get();
    auto ending = std::make_unique<EndingPanel>();
    _ending = ending.get();
    auto dead_end = std::make_unique<DeadEndPanel>();
    _dead_end = dead_end.get();
    _pages_owned.push_back(std::move(animator));
    _pages_owned.push_back(std::move(details));
    _pages_owned.push_back(std::move(results));
    _pages_owned.push_back(std::move(rest));
    _pages_owned.push_back(std::move(ending));
    _pages_owned.push_back(std::move(dead_end));
    _player_owned = std::make_unique<CutscenePlayer>();
    _player = _player_owned.get();
}

// The body runs before any member is destroyed, so the watch is cut while the screen is still
// whole and its handler can't run on a half-destroyed one.
InvestigationScreen::~InvestigationScreen() {
    _focus_watch.disconnect();
}

// Must run once only: it moves the owned controls into the tree, and a second call would have
// nothing but null pointers to add. The flag is set first, so a resize that comes while the
// controls are being attached is already handled by on_resized().
void InvestigationScreen::build() {
    _built = true;
    set_theme(UiTheme::build());
    auto* desk = add(UiTheme::desk());
    desk->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    desk->set_mouse_filter(engine::PointerFilter::IGNORE);
    add(std::move(_layout_owned));
    add(std::move(_leave_timer_owned));
    for (auto& page : _pages_owned) {
        add(std::move(page));
    }
    _pages_owned.clear();
    // Later children lie over earlier ones. After these two moves the order is results, rest,
    // ending, dead end, details, animator, and then the cutscene player added below. Details can
    // therefore open over the rest page, and a cutscene covers everything. A new page has to be
    // added with this order in mind.
    move_child(_details, child_count() - 1);
    move_child(_animator, child_count() - 1);
    add(std::move(_player_owned));
    _player->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    AudioPlayer::cutscenes(_player);

    // The pages over the screen hold it and keep the focus; their first step has it when they show.
    auto kept = [this] { return std::vector<engine::Node*>{_player, _details, _animator}; };
    ScreenHold::follow(*_results, [this] { return _results->action_button; }, kept);
    ScreenHold::follow(*_ending, [this] { return _ending->back_button; }, kept);
    // The choice buttons are looked up each time the focus is needed, since the rest page can
    // change them, and there may be none to give it to.
    ScreenHold::follow(
        *_rest,
        [this]() -> engine::Control* {
            std::vector<CaptionButton*> choices = _rest->choice_buttons();
            return choices.empty() ? nullptr : choices.front();
        },
        kept);
    _results->action_pressed.connect(*this, [this] { on_results_action(); });
    _rest->chosen.connect(*this,
                          [this](SeasonRest::Choice choice, const CardRef& card) { on_rest_chosen(choice, card); });
    _rest->details_requested.connect(*this,
                                     [this](HandCardView* view, bool modal) { open_rest_card_details(view, modal); });
    _rest->details_dismissed.connect(*this, [this](HandCardView*) { close_hover_details(); });
    _rest->deck_requested.connect(*this, [this](engine::Control* opener) { open_deck(REST_DECK_BACK_NAME, opener); });
    _ending->back_pressed.connect(*this, [this] { back_to_title(); });
    // Escaping is a player action like any other, so it goes through perform() once the panel is
    // closed.
    _dead_end->leave_pressed.connect(*this, [this] {
        close_dead_end();
        perform([this] { return RunActions::apply(runner.get(), RunActions::escape()); });
    });
    _player->finished.connect(*this, [this] { on_cutscene_finished(); });

    _pocket->tapped.connect(*this, [this] { tap_pocket(); });
    // Down from the Pocket reaches Leave, not the report button that stands between them.
    _pocket->set_focus_neighbor(engine::Side::BOTTOM, leave_button);
    // The accept key on the Pocket opens its choice, which takes the focus.
    _pocket->gui_input_received.connect(*this, [this](engine::InputEvent& event) {
        if (_pocket->has_focus() && key_focus::pressed(event, engine::InputMap::UI_ACCEPT)) {
            focus_first_action();
        }
    });
    _pocket->card_dropped.connect(*this, [this](int row_index) {
        perform([this, row_index] { return RunActions::apply(runner.get(), RunActions::scene_pocket(row_index)); });
    });
    _pocket->details_requested.connect(*this, [this](bool modal) { open_pocket_details(modal); });
    _pocket->details_dismissed.connect(*this, [this] { close_hover_details(); });
    leave_button->pressed.connect(*this, [this] { press_leave(); });
    _leave_detector->long_pressed.connect(*this, [this] { open_leave_details(true); });
    _leave_detector->hover_started.connect(*this, [this] { open_leave_details(false); });
    _leave_detector->hover_ended.connect(*this, [this] { close_hover_details(); });
    _leave_timer->timeout.connect(*this, [this] { disarm_leave(); });
    deck_button->pressed.connect(*this, [this] { open_deck(DECK_BACK_NAME, deck_button); });
    // Keeps the deck button at least a touch target wide, wide enough for its content, and as tall
    // as the leave button really is. It is called once directly below because neither signal need
    // have fired yet.
    auto fit_deck_button = [this] {
        float width = std::max(UiTheme::MIN_TOUCH_SIZE(), std::ceil(deck_button->fitted_width()));
        deck_button->set_custom_minimum_size({width, leave_button->size().y});
    };
    deck_button->theme_changed.connect(*this, fit_deck_button);
    leave_button->resized.connect(*this, fit_deck_button);
    fit_deck_button();
    // Holds the bottom bar against the lower edge by hand, at full width and its least height. In
    // an area 300 high, a bar of 104 goes to y = 196. If the area is only 80 high, y becomes -24
    // and the bar reaches up over the row, which notice_band() allows for.
    auto place_bottom = [this] {
        Vec2 least = _bottom->combined_minimum_size();
        _bottom->set_position({0.0f, _lower->size().y - least.y});
        _bottom->set_size({_lower->size().x, least.y});
    };
    // The bar is placed first, so that the lines are fitted against its new position and not the
    // old one.
    _lower->resized.connect(*this, [this, place_bottom] {
        place_bottom();
        show_lines();
    });
    // The bar can change its height while the area around it keeps its size, and then no resize
    // would come to move it.
    _bottom->minimum_size_changed.connect(*this, place_bottom);
    // The widths of the buttons can be relied on once the bar has sorted them. The row is fitted
    // before the journal, because the row decides how much space the bar takes.
    _action_bar->sort_children_done.connect(*this, [this] {
        fit_action_row();
        fit_journal();
    });
}

void InvestigationScreen::fit_action_row() {
    // The leave button gives the action buttons room, down to its caption's own width, where they would
    // spill into a second row beside it at its least width.
    float leave = LEAVE_WIDTH;
    float width = _bottom->size().x;
    // Without action buttons, or before the first layout has given the bar a width, the leave
    // button goes back to its full LEAVE_WIDTH.
    if (!_action_buttons.empty() && width > 0.0f) {
        float gap = kit::spacing("space-3");
        // Starts one gap short because the loop adds a gap after each button, while n buttons have
        // only n - 1 gaps between them.
        float needed = -gap;
        for (CaptionButton* button : _action_buttons) {
            needed += std::max(button->combined_minimum_size().x, button->fitted_width()) + gap;
        }
        // Measured with LEAVE_WIDTH, not with the button's present width, so repeated calls reach
        // the same answer and don't swing back and forth. Say the bar is 1000 wide, the deck
        // button 60 and the gap 12: room is 1000 - 60 - 24 - 230 = 686. Three buttons of 240 need
        // 744, which is 58 too much, so the leave button shrinks to 172. If its caption needs 190
        // it stops there, and the buttons wrap.
        float room = width - deck_button->combined_minimum_size().x - 2.0f * gap - LEAVE_WIDTH;
        if (needed > room) {
            leave = std::max(std::ceil(leave_button->fitted_width()), LEAVE_WIDTH - std::ceil(needed - room));
        }
    }
    // This runs at the end of a sort, and a new least size asks for another layout. Setting it
    // only on a real change lets the layout come to rest.
    if (leave_button->custom_minimum_size().x != leave) {
        leave_button->set_custom_minimum_size({leave, UiTheme::MIN_TOUCH_SIZE()});
    }
}

void InvestigationScreen::on_resized() {
    if (_built) {
        rescale_row();
        show_lines();
    }
}

// The base class handles the notification first. On leaving the tree the dead end is closed and
// the countdown stopped, so no timeout calls disarm_leave() while the screen is away.
void InvestigationScreen::notification(engine::Notification what) {
    engine::Control::notification(what);
    if (what == engine::Notification::EXIT_TREE) {
        close_dead_end();
        if (_leave_timer != nullptr) {
            _leave_timer->stop();
        }
    }
}

// Only the press of the left button counts, not its release. The type has to be checked before the
// cast, which does no check of its own.
void InvestigationScreen::gui_input(engine::InputEvent& event) {
    if (event.type() != engine::InputEvent::Type::MOUSE_BUTTON) {
        return;
    }
    const auto& button = static_cast<const engine::MouseButtonEvent&>(event);
    if (button.pressed && button.button == engine::MouseButton::LEFT) {
        dismiss_journal();
    }
}

// --- the row scale, the HUD and counts

float InvestigationScreen::row_scale(int count) const {
    // With no cards there is nothing to fit, and without a width or a tree to ask for one there is
    // nothing to measure. Both give full size.
    if (count <= 0 || (size().x <= 0.0f && !is_inside_tree())) {
        return 1.0f;
    }
    // Before the first layout the screen has no width of its own, so the canvas width stands in
    // and the cards don't start at a wrong scale.
    float width = size().x > 0.0f ? size().x : tree()->canvas_size().x;
    // What is left for the row after both margins, the gap, the Pocket and one spare unit per
    // card. Say the width is 1280, the Pocket 150, a card 200 and the separation 24. Seven cards
    // have 1280 - 40 - 20 - 150 - 7 = 1063, less 144 for six separations, so the scale is 919 /
    // 1400, about 0.66. Three cards would come to about 1.7, which is cut to 1.
    float room = width - 2.0f * SCREEN_MARGIN - ROW_GAP - PocketSlot::MIN_SIZE().x - static_cast<float>(count);
    float card_width = LocationCardView::card_size().x;
    float scale =
        (room - static_cast<float>(count - 1) * kit::spacing("space-5")) / (static_cast<float>(count) * card_width);
    // Cards are never enlarged. The lower bound matters on a very narrow screen, where the sum
    // above can reach zero or go below it.
    return std::clamp(scale, 0.1f, 1.0f);
}

void InvestigationScreen::rescale_row() {
    if (scene() == nullptr) {
        return;
    }
    float scale = row_scale(static_cast<int>(_views.size()));
    for (LocationCardView* view : _views) {
        // Skips differences that are only rounding, so a resize that leaves the scale as it was
        // doesn't touch the cards.
        if (std::abs(view->card_scale() - scale) > 1e-4f) {
            view->set_card_scale(scale);
        }
    }
}

void InvestigationScreen::refresh_hud() {
    if (!_built) {
        return;
    }
    RunState* shown = run();
    // Without a run the deck button disappears, and the plaques and counts keep what they last
    // showed.
    deck_button->set_visible(shown != nullptr);
    if (shown == nullptr) {
        return;
    }
    show_run_plaques(*_hud, *shown);
    _hud->show_meter("sanity", *shown);
    std::string gold = format("Gold %d", shown->gold());
    std::string text = gold;
    // The second count belongs to a location, so between locations only the gold is shown: "Gold
    // 12 · To deal 5" becomes "Gold 12".
    if (scene() != nullptr) {
        text = format("%s · %s", gold, format("To deal %d", scene()->deck_size()));
    }
    _counts->set_text(text);
    _counts->set_accessible_name(text);
}

std::string InvestigationScreen::location_title() const {
    return _title->text();
}
std::string InvestigationScreen::counts_text() const {
    return _counts->text();
}
std::string InvestigationScreen::hint_text() const {
    return _hint->text();
}
std::string InvestigationScreen::message_text() const {
    return _message->text();
}
bool InvestigationScreen::message_shown() const {
    return _message->is_visible();
}
std::string InvestigationScreen::journal_text() const {
    return _journal->text();
}
std::string InvestigationScreen::reward_text() const {
    return _reward->text();
}
CutscenePlayer* InvestigationScreen::cutscene_player() const {
    return _player;
}

engine::Color InvestigationScreen::message_colour() const {
    return _message->theme_color("font_color");
}

// The page can be destroyed while this screen lives, so it is held by a handle and not a pointer.
// A page that is hidden or about to be freed counts as closed, which lets open_deck() open a new
// one at once.
DeckPage* InvestigationScreen::deck_page() const {
    DeckPage* page = _deck_page.get();
    return page != nullptr && !page->is_freeing() && page->is_visible() ? page : nullptr;
}

// --- details pages

void InvestigationScreen::open_card_details(LocationCardView* view, bool modal) {
    InvestigationSceneState* shown = scene();
    if (shown == nullptr || view->card() == nullptr) {
        return;
    }
    const LocationCardData& card = *view->card();
    std::string accent;
    const CardData* granted = LocationCardText::granted_card(card, *_data->cards);
    // The accent warns of one case only: an item whose granted card is eldritch. For any other
    // card it stays empty.
    if (dynamic_cast<const LocationItemData*>(&card) != nullptr && LocationCardText::is_eldritch(granted)) {
        accent = format("Adds %s to your deck.", granted->name());
    }
    // Points into the scene's own optional, or is null when there is no study. It is used only
    // within this call and must not be kept.
    const HorrorStudyData* study = shown->horror_study() ? &*shown->horror_study() : nullptr;
    _details->show_details(
        card.name, LocationCardText::type_name(card),
        LocationCardText::details(card, *_data->cards, _data->enemies.get(), study, shown->avoid_price(view->index)),
        accent, modal);
    // The panel is placed after its text is set, here and in the other details methods, so that it
    // is placed with its final content.
    _details->show_beside(view->global_rect());
}

void InvestigationScreen::open_pocket_details(bool modal) {
    const RunState* shown = run();
    if (shown == nullptr || !shown->pocket()) {
        return;
    }
    const LocationItemData& item = *shown->pocket();
    _details->show_details(item.name, "Item (in the Pocket)", LocationCardText::details(item, *_data->cards), "",
                           modal);
    _details->show_beside(_pocket->global_rect());
}

void InvestigationScreen::open_rest_card_details(HandCardView* view, bool modal) {
    CardRef card = _rest->card_of(view);
    const auto& data = view->data_ptr();
    if (!data) {
        return;
    }
    std::string note;
    // While upgrading, the panel shows the data held by the view, and the note adds the run's card
    // as it now stands, in the form "Now: cost. text", so the player can compare the two. Outside
    // upgrading the note stays empty.
    if (_rest->is_upgrading() && card) {
        auto now = card->current_data(*_data->cards);
        if (now) {
            note = format("Now: %s. %s", CombatText::cost_line(*now), now->text());
        }
    }
    _details->show_card(data, modal, view->upgraded(), _data->cards.get(), note);
    _details->show_beside(view->global_rect());
}

void InvestigationScreen::open_leave_details(bool modal) {
    InvestigationSceneState* shown = scene();
    if (shown == nullptr || leave_button->is_disabled()) {
        return;
    }
    std::string body;
    // Reads the other way round from its name: a value means that leaving is refused and carries
    // the reason, and no value means the way is open.
    if (auto refusal = shown->can_leave()) {
        body = refusal->message;
    } else {
        body = leave_warning(shown->leave_cost());
        // An empty warning means that leaving costs nothing. The page then says so in words
        // instead of opening with a blank body.
        if (body.empty()) {
            body = std::string(LEAVE_FREE_TEXT);
        }
    }
    _details->show_details(std::string(LEAVE_TEXT), std::string(LEAVING_EARLY), body, "", modal);
    _details->show_beside(leave_button->global_rect());
}

// Closes only what hovering opened. A modal page, opened by a long press, stays when the pointer
// moves off.
void InvestigationScreen::close_hover_details() {
    if (_details->is_visible() && !_details->modal()) {
        _details->dismiss();
    }
}

// Serves both the row and the rest page, which differ in the name of the way back and in the
// control that opened it. It does nothing without a runner or while a deck page is already open.
void InvestigationScreen::open_deck(std::string_view back_name, engine::Control* opener) {
    if (!runner || deck_page() != nullptr) {
        return;
    }
    _details->dismiss();
    if (is_inside_tree()) {
        auto* focused = dynamic_cast<engine::Control*>(tree()->focus_owner());
        // Gives up the focus only if it lies inside this screen. A button under the deck page
        // would otherwise still answer the keys, while a focus held elsewhere isn't this screen's
        // to release.
        if (focused != nullptr && is_ancestor_of(focused)) {
            focused->release_focus();
        }
    }
    DeckPage* page = DeckPage::open_over(*this, run()->deck().all_cards(), _data->cards.get(),
                                         std::string(DeckPage::TITLE), std::string(back_name), opener);
    _deck_page = page != nullptr ? page->handle_as<DeckPage>() : engine::NodeHandle<DeckPage>();
}

// Only decay is animated here; other reasons are ignored. This screen has no hand for the card to
// come from, so the middle of the animator serves as the starting point, set before the animation
// is queued.
void InvestigationScreen::on_card_transformed(const CardRef& card, const std::string& from_card_id, int reason) {
    if (static_cast<CardTransformer::Reason>(reason) != CardTransformer::Reason::DECAY || !card) {
        return;
    }
    _animator->hand_point = _animator->size() / 2.0f;
    _animator->queue(CombatAnimator::Kind::DECAY, *card, DeckState::Pile::DISCARD, from_card_id);
}

// --- hooks

bool InvestigationScreen::page_covers() const {
    // The cutscene player and the details panel aren't counted, so callers that care about them
    // ask separately, as unlock_notice_spot() and tip_desk() do.
    return _results->is_visible() || _rest->is_visible() || _ending->is_visible() || _dead_end->is_visible() ||
           deck_page() != nullptr;
}

// Asks from the topmost layer down, in the reverse of the child order set in build(), so that when
// several pages are open the one the player sees is named. An empty string means that none of them
// is up.
std::string InvestigationScreen::report_detail() const {
    if (_player->is_playing() && _player->cutscene() != nullptr) {
        return _player->cutscene()->id;
    }
    if (_dead_end->is_visible())
        return "dead_end";
    if (_ending->is_visible())
        return "ending";
    if (_rest->is_visible())
        return "rest";
    if (_results->is_visible())
        return "results";
    return "";
}

// The strip between the row and the bottom bar, as wide as the lower area. A row ending at 520 and
// a bar starting at 596 give a height of 76. Where the bar reaches over the row the height is 0,
// never negative.
Rect2 InvestigationScreen::notice_band() const {
    Rect2 lower = _lower->global_rect();
    float top = _middle->global_rect().end().y;
    float bottom = _bottom->global_rect().position.y;
    return {{lower.position.x, top}, {lower.size.x, std::max(bottom - top, 0.0f)}};
}

std::optional<NoticeSpot> InvestigationScreen::unlock_notice_spot() const {
    if (_player->is_playing()) {
        return NoticeSpot::none();
    }
    if (page_covers()) {
        return UnlockNotice::top_spot(global_rect());
    }
    // The lines and the notice would share the same band, so the notice gets no place while a
    // journal or reward line is up. A plain message instead gives it a place with after_hold().
    // The cutscene and page checks come first because they cover these lines.
    if (_journal->is_visible() || _reward->is_visible()) {
        return NoticeSpot::none();
    }
    if (_message->is_visible()) {
        return UnlockNotice::after_hold(notice_band());
    }
    return NoticeSpot::at(notice_band());
}

// The lift is kept in unscaled units, so it is multiplied by the card's scale: a lift of 30 at
// scale 0.5 moves the rectangle up by 15. Use this instead of global_rect() wherever the place the
// player sees matters.
Rect2 InvestigationScreen::drawn_rect(const LocationCardView& view) {
    Rect2 rect = view.global_rect();
    rect.position.y -= static_cast<float>(view.lift()) * view.card_scale();
    return rect;
}

LocationCardView* InvestigationScreen::view_for(const Json& subject) const {
    if (!subject.is_object() || subject.value("kind", std::string()) != "row") {
        return nullptr;
    }
    // A pinned card decides alone. If it has left the row the answer is none, because the index
    // might by now belong to a different card.
    if (tip_subject::has_pinned_card(subject)) {
        for (LocationCardView* view : _views) {
            if (tip_subject::is_pinned_to(subject, view->card())) {
                return view;
            }
        }
        return nullptr;
    }
    int index = -1;
    if (subject.contains("index") && subject["index"].is_number_integer()) {
        std::int64_t raw = subject["index"].get<std::int64_t>();
        // The range is checked in 64 bits before narrowing. Cast first, 4294967296 would typically
        // become 0 and pick the first card.
        index = raw >= 0 && raw < static_cast<std::int64_t>(_views.size()) ? static_cast<int>(raw) : -1;
    }
    return index >= 0 ? _views[static_cast<std::size_t>(index)] : nullptr;
}

std::vector<Rect2> InvestigationScreen::tip_keep() const {
    return {_hud->global_rect(), _names->global_rect()};
}

std::vector<Rect2> InvestigationScreen::tip_neighbours(const Json& subject) const {
    LocationCardView* own = view_for(subject);
    std::vector<Rect2> rects;
    if (own == nullptr) {
        return rects;
    }
    for (LocationCardView* view : _views) {
        if (view != own && view->is_visible_in_tree()) {
            rects.push_back(drawn_rect(*view));
        }
    }
    return rects;
}

std::vector<Rect2> InvestigationScreen::tip_avoid() const {
    Vec2 window = is_inside_tree() ? tree()->canvas_size() : size();
    std::vector<Rect2> rects{leave_button->global_rect(), _pocket->global_rect(),
                             FeedbackOverlay::button_rect(this, window)};
    for (CaptionButton* button : _action_buttons) {
        if (button->is_visible_in_tree()) {
            rects.push_back(button->global_rect());
        }
    }
    // NO_SELECTION and POCKET_SELECTED are negative and so aren't places in the row. The upper
    // check covers a selection that no longer fits the present views.
    if (_selection >= 0 && _selection < static_cast<int>(_views.size())) {
        rects.push_back(drawn_rect(*_views[static_cast<std::size_t>(_selection)]));
    }
    // The hint and flavour lines under the row are read as the note comes: it keeps off them too.
    for (const engine::Label* line : {_hint, _message, _journal, _reward}) {
        if (line->is_visible_in_tree() && !line->shown_text().empty()) {
            Rect2 words = line->global_rect();
            // A label whose text has just changed may not have been laid out yet, so its rectangle
            // can be too low. Taking the larger of the two heights covers all its words.
            rects.push_back({words.position, {words.size.x, std::max(words.size.y, line->combined_minimum_size().y)}});
        }
    }
    return rects;
}

std::optional<TipSpot> InvestigationScreen::tip_spot(const Json& subject) const {
    if (!_built || _player->is_playing() || scene() == nullptr) {
        return std::nullopt;
    }
    if (_results->is_visible() || _ending->is_visible() || _dead_end->is_visible() || deck_page() != nullptr) {
        return std::nullopt;
    }
    std::string kind = subject.is_object() ? subject.value("kind", std::string()) : std::string();
    // During a fight these subjects belong to the combat, so this screen offers no spot for them.
    if ((kind == "hand" || kind == "enemy") && runner->combat() != nullptr) {
        return std::nullopt;
    }
    // Stays empty when the subject isn't on show here, or while the rest page covers the row. That
    // differs from nullopt: the tip may still come, with the areas to keep off, but has nothing to
    // point at.
    Rect2 rect;
    if (!_rest->is_visible()) {
        if (kind == "row") {
            LocationCardView* view = view_for(subject);
            if (view != nullptr && view->is_visible_in_tree()) {
                rect = drawn_rect(*view);
            }
        } else if (kind == "leave" && leave_button->is_visible_in_tree()) {
            rect = leave_button->global_rect();
        }
    }
    return TipSpot{rect, tip_avoid(), tip_keep(), tip_neighbours(subject)};
}

void InvestigationScreen::mark_tip_subject(const Json& subject, bool on) {
    // With the mark off, or with a subject that isn't in the row, this is null and matches no
    // view, so the loop clears every bracket. Marking one card also unmarks the one before it.
    LocationCardView* own = on ? view_for(subject) : nullptr;
    for (LocationCardView* view : _views) {
        view->set_bracketed(view == own);
    }
}

// Tells whether a point misses the cards, the Pocket, the leave button and the shown action
// buttons while nothing covers the row. A details panel opened by hovering doesn't count as cover,
// but a modal one does. Cards are tested where they are drawn, so the raised part of a lifted card
// still counts as the card.
bool InvestigationScreen::tip_desk(Vec2 canvas_pos) const {
    if (!_built || _player->is_playing() || (_details->is_visible() && _details->modal()) || deck_page() != nullptr) {
        return false;
    }
    if (_results->is_visible() || _rest->is_visible() || _ending->is_visible() || _dead_end->is_visible()) {
        return false;
    }
    if (_pocket->global_rect().has_point(canvas_pos) || leave_button->global_rect().has_point(canvas_pos)) {
        return false;
    }
    for (LocationCardView* view : _views) {
        if (drawn_rect(*view).has_point(canvas_pos)) {
            return false;
        }
    }
    for (CaptionButton* button : _action_buttons) {
        if (button->is_visible_in_tree() && button->global_rect().has_point(canvas_pos)) {
            return false;
        }
    }
    return true;
}

}  // namespace quennor
