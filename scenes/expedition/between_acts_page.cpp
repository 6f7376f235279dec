// The page between acts of expedition_screens.h (its title_for is in expedition_words.cpp).

#include <algorithm>
#include <cmath>

#include "core/cards/card_instance.h"
#include "core/data/card_data.h"
#include "core/data/card_database.h"
#include "core/data/expedition_boss.h"
#include "core/data/game_data.h"
#include "core/data/region_data.h"
#include "core/expedition/expedition_act.h"
#include "core/expedition/expedition_data.h"
#include "core/expedition/expedition_state.h"
#include "core/expedition/placeholder_text.h"
#include "core/playtest/run_action_result.h"
#include "core/playtest/run_actions.h"
#include "core/save/save_manager.h"
#include "core/story/story_runner.h"
#include "engine/box_container.h"
#include "engine/color_rect.h"
#include "engine/font.h"
#include "engine/label.h"
#include "engine/margin_container.h"
#include "platform/format.h"
#include "scenes/common/caption_button.h"
#include "scenes/common/deck_chooser.h"
#include "scenes/common/hand_card_view.h"
#include "scenes/common/hud.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/palette.h"
#include "scenes/common/paper_panel.h"
#include "scenes/common/paper_ticket_style_box.h"
#include "scenes/common/selection_marks.h"
#include "scenes/common/stat_plaque.h"
#include "scenes/common/theme_builder.h"
#include "scenes/common/theme_tokens.h"
#include "scenes/common/ui_theme.h"
#include "scenes/expedition/expedition_screens.h"
#include "scenes/expedition/quiet_save.h"
#include "scenes/feedback/feedback_overlay.h"
#include "scenes/investigation/card_detail_panel.h"

namespace quennor {

using engine::Color;
using engine::Vec2;

namespace {

// HEADER_RULE_GAP, HEADER_RULE, FOOTER_RULE and FOOTER_GAP are heights handed to spacer() and
// rule(). The header and footer boxes have a separation of 0, so these alone set the distance
// between words and rule.
constexpr float HEADER_RULE_GAP = 10.0f;
constexpr float HEADER_RULE = 2.0f;
constexpr float FOOTER_RULE = 1.0f;
constexpr float FOOTER_GAP = 14.0f;
constexpr int NEXT_WORDS_GAP = 2;
constexpr int WON_SIZE = 22;
constexpr float WON_MIN_WIDTH = 460.0f;
constexpr int BOLD = 700;

// Puts the page's own path in front of a token key, so "row_gap" is read as
// "survey_map/between_acts/row_gap". Numbers and pairs both go through here. Tokens shared with
// other screens are read through kit directly.
std::string page_key(std::string_view key) { return "survey_map/between_acts/" + std::string(key); }
float acts_page_number(std::string_view key) { return kit::measure(page_key(key)); }
Vec2 page_pair(std::string_view key) { return kit::pair(page_key(key)); }

// Changes only the alpha and keeps the control's present tint.
void set_opacity(engine::Control& control, float alpha) { control.set_modulate(control.modulate().with_alpha(alpha)); }

// With no font, or a size of 0 or less, the label keeps the font of its style. Callers can
// therefore pass nullptr when the theme tokens are not loaded.
void acts_use_font(engine::Label& label, const std::shared_ptr<engine::Font>& font, int size) {
    if (font && size > 0) {
        label.add_theme_font_override("font", font->with_size(size));
        label.add_theme_font_size_override("font_size", size);
    }
}

std::unique_ptr<engine::Label> coloured_label(std::string_view style, Color colour) {
    auto label = UiTheme::make_styled_label("", style);
    label->add_theme_color_override("font_color", colour);
    // The label lets the pointer through, so it never takes a press meant for a control beneath
    // it.
    label->set_mouse_filter(engine::PointerFilter::IGNORE);
    return label;
}

std::unique_ptr<engine::Control> spacer(float height) {
    auto made = std::make_unique<engine::Control>("Gap");
    made->set_custom_minimum_size({0.0f, height});
    made->set_mouse_filter(engine::PointerFilter::IGNORE);
    return made;
}

std::unique_ptr<engine::ColorRect> rule(float height, Color colour) {
    auto made = std::make_unique<engine::ColorRect>();
    made->set_name("Rule");
    made->set_color(colour);
    made->set_custom_minimum_size({0.0f, height});
    made->set_mouse_filter(engine::PointerFilter::IGNORE);
    return made;
}

// The ticket's name for assistive technology: its rule without one final full stop.
std::string spoken(const std::string& title, const std::string& rule_line) {
    // Works on a copy, so the rule shown on the ticket keeps its full stop. The title "Rest" with
    // the rule "Heal 5." gives "Rest. Heal 5", to which refresh_choice can add the words for a
    // selected ticket. An empty rule is left empty.
    std::string words = rule_line;
    if (!words.empty() && words.back() == '.') {
        words.pop_back();
    }
    return title + ". " + words;
}

}  // namespace

// Builds the controls once, with empty texts. setup() fills them from a run and may be called
// again for another one. Everything the handlers touch, such as _detail, is made before the
// constructor ends, though some handlers are connected before their targets exist.
BetweenActsPage::BetweenActsPage()
    : engine::Control("BetweenActsPage"), save_path(SaveManager::expedition_default_path) {
    set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    add(UiTheme::desk());

    _page = make_child<PaperPanel>(PaperPanel::Kind::PAGE);
    _page->set_name("Page");
    Vec2 padding = page_pair("padding");
    // The pair holds the vertical padding in x and the horizontal padding in y, hence the swapped
    // order here. build_tickets reads the same pair and must use y when it subtracts from the
    // width.
    _page->style()->set_content_margins(padding.y, padding.x, padding.y, padding.x);
    // A change in the contents can change the least size of the panel, so its size and place are
    // set again each time.
    _page->minimum_size_changed.connect(*this, [this] { place_page(); });
    auto* column = _page->make_child<engine::VBoxContainer>("Column");
    column->set_separation(static_cast<int>(acts_page_number("row_gap")));

    // Header.
    auto* header = column->make_child<engine::VBoxContainer>("Header");
    header->set_separation(0);
    auto* row = header->make_child<engine::HBoxContainer>("Row");
    row->set_separation(static_cast<int>(kit::spacing("space-5")));
    auto* words = row->make_child<engine::VBoxContainer>("Words");
    words->set_separation(0);
    words->set_h_size_flags(engine::size_flags::EXPAND_FILL);
    words->set_v_size_flags(engine::size_flags::SHRINK_END);
    _caption = words->add(coloured_label("caption", kit::colour("sepia-700")));
    _caption->set_name("Caption");
    _title = words->add(UiTheme::make_styled_label("", "display-l"));
    _title->set_name("Title");
    _won = row->make_child<engine::Label>("", "Won");
    ThemeTokens* tokens = ThemeTokens::shared();
    acts_use_font(*_won, tokens != nullptr ? tokens->font("display_italic") : nullptr, WON_SIZE);
    _won->add_theme_color_override("font_color", kit::semantic("text.secondary"));
    _won->set_autowrap(true);
    _won->set_horizontal_alignment(engine::HorizontalAlignment::RIGHT);
    _won->set_vertical_alignment(engine::VerticalAlignment::BOTTOM);
    _won->set_custom_minimum_size({WON_MIN_WIDTH, 0.0f});
    _won->set_v_size_flags(engine::size_flags::SHRINK_END);
    _won->set_mouse_filter(engine::PointerFilter::IGNORE);
    // The prompt shares the header row with _won. refresh_choice shows one and hides the other, so
    // the two never stand side by side after the constructor.
    _prompt = row->add(UiTheme::make_styled_label("", "title"));
    _prompt->set_name("Prompt");
    _prompt->set_horizontal_alignment(engine::HorizontalAlignment::RIGHT);
    _prompt->set_v_size_flags(engine::size_flags::SHRINK_END);
    _prompt->hide();
    header->add(spacer(HEADER_RULE_GAP));
    header->add(rule(HEADER_RULE, kit::colour("ink-900")));

    // Body: the numbers and the tickets.
    auto* body = column->make_child<engine::HBoxContainer>("Body");
    body->set_separation(static_cast<int>(acts_page_number("column_gap")));
    body->set_v_size_flags(engine::size_flags::EXPAND_FILL);
    _body = body;
    auto* numbers = body->make_child<engine::VBoxContainer>("Numbers");
    numbers->set_separation(static_cast<int>(kit::spacing("space-3")));
    float left = acts_page_number("left_column");
    numbers->set_custom_minimum_size({left, 0.0f});
    numbers->set_accessible_name(std::string(NUMBERS_NAME));
    _numbers = numbers;
    _hud = numbers->add(std::make_unique<Hud>(2, false));
    _hud->set_name("Hud");
    _hud->set_h_size_flags(engine::size_flags::SHRINK_BEGIN);
    int caption_px = kit::style("caption").size;
    for (const Plaque& plaque : PLAQUES) {
        StatPlaque* made = _hud->add_stat(std::string(plaque.key), std::string(plaque.caption),
                                          std::string(plaque.icon), plaque.can_be_low);
        if (made != nullptr) {
            // Each plaque gets half of the left column after one gap is taken off. A column of 300
            // with a gap of 12 would give plaques 144 wide.
            made->set_compact((left - static_cast<float>(Hud::ROW_GAP)) / 2, caption_px);
        }
    }
    _numbers_line = numbers->add(UiTheme::make_styled_label("", "body", false, true));
    _numbers_line->set_name("NumbersLine");
    _numbers_line->set_autowrap(true);
    auto* tickets = body->make_child<engine::VBoxContainer>("Tickets");
    tickets->set_separation(static_cast<int>(kit::spacing("space-3")));
    tickets->set_h_size_flags(engine::size_flags::EXPAND_FILL);
    tickets->set_accessible_name(std::string(RADIO_GROUP_NAME));
    _tickets = tickets;
    _choose = tickets->add(coloured_label("body", kit::colour("sepia-700")));
    _choose->set_name("Choose");
    acts_use_font(*_choose, tokens != nullptr ? tokens->font("body", BOLD) : nullptr, kit::style("body").size);
    _choose->set_uppercase(true);

    // Footer: the next act and Go on.
    auto* footer = column->make_child<engine::VBoxContainer>("Footer");
    footer->set_separation(0);
    _footer = footer;
    footer->add(rule(FOOTER_RULE, kit::colour("sepia-500")));
    footer->add(spacer(FOOTER_GAP));
    auto* next_row = footer->make_child<engine::HBoxContainer>("Next");
    auto* next_words = next_row->make_child<engine::VBoxContainer>("Words");
    next_words->set_separation(NEXT_WORDS_GAP);
    next_words->set_h_size_flags(engine::size_flags::EXPAND_FILL);
    next_words->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
    _next_caption = next_words->add(coloured_label("caption", kit::colour("sepia-700")));
    _next_caption->set_name("NextCaption");
    _next = next_words->add(UiTheme::make_styled_label("", "title"));
    _next->set_name("NextLine");
    _go_on = next_row->add(UiTheme::make_button("", UiTheme::ButtonStyle::PRIMARY));
    _go_on->set_name("GoOn");
    _go_on->set_custom_minimum_size({UiTheme::BUTTON_MIN_WIDTH, acts_page_number("go_on_height")});
    _go_on->set_v_size_flags(engine::size_flags::SHRINK_CENTER);
    // The result can be dropped here: when go_on fails, the page simply stays as it was with the
    // choice still made.
    _go_on->pressed.connect(*this, [this] { (void)go_on(); });

    _chooser = column->add(std::make_unique<DeckChooser>());
    _chooser->set_h_size_flags(engine::size_flags::SHRINK_CENTER);
    _chooser->hide();
    // The handler takes the card by value. burn_chosen ends up clearing the chooser, and this copy
    // does not depend on what the chooser still holds by then.
    _chooser->card_chosen.connect(*this, [this](CardRef card) { burn_chosen(card); });
    _chooser->back_requested.connect(*this, [this] { forget_choice(); });
    _chooser->details_requested.connect(*this, [this](HandCardView* view, bool modal) {
        if (view != nullptr) {
            show_card_details(*view, modal);
        }
    });
    _chooser->details_dismissed.connect(*this, [this](HandCardView*) {
        // Only a passing panel closes when the pointer or focus leaves the card. One opened as
        // modal stays, since it was asked for on purpose and has its own way out.
        if (!_detail->modal()) {
            _detail->dismiss();
        }
    });

    _marks = make_child<SelectionMarks>();
    float length = acts_page_number("bracket_length");
    _marks->set_bracket(BracketShape{length / 2, length, acts_page_number("bracket_width")});
    _detail = make_child<CardDetailPanel>();
    _detail->set_name("Details");
    // Comes last because it uses _marks, _prompt, _won and _go_on. With no tickets and no choice
    // yet, it leaves the prompt hidden and Go on disabled.
    refresh_choice();
}

BetweenActsPage::~BetweenActsPage() = default;

// Fills the page from the run, which may be null or have no expedition; each text then falls back
// to an empty one. The order matters: the tickets are built first, then the old choice is cleared,
// and only then does show_page refresh the marks and names from both. The run is saved once the
// page stands.
void BetweenActsPage::setup(std::shared_ptr<const GameData> content, std::shared_ptr<StoryRunner> shown) {
    data = std::move(content);
    runner = std::move(shown);
    const ExpeditionState* state = runner ? runner->expedition() : nullptr;
    const ExpeditionData* expedition = state != nullptr ? state->expedition : nullptr;
    const ExpeditionBetweenActs* record = expedition != nullptr ? &expedition->between_acts : nullptr;
    _caption->set_text(record != nullptr ? record->caption : "");
    _title->set_text(state != nullptr ? title_for(*state) : "");
    const ExpeditionBoss* boss = runner ? runner->expedition_boss() : nullptr;
    _won->set_text(boss != nullptr ? boss->won : "");

    const RegionLeg* leg = nullptr;
    std::string next_act;
    if (state != nullptr) {
        // The index is converted before it is checked, so the signed test on act + 1 must stay
        // beside the size test. With three legs, act 0 picks leg 1, while act 2 gives 3, finds no
        // leg and leaves the place and name empty. Legs and acts are checked apart, as the lists
        // may differ in length.
        auto next = static_cast<std::size_t>(state->act + 1);
        if (state->region_data != nullptr && state->act + 1 >= 0 && next < state->region_data->legs.size()) {
            leg = &state->region_data->legs[next];
        }
        if (expedition != nullptr && state->act + 1 >= 0 && next < expedition->acts.size()) {
            next_act = expedition->acts[next].act;
        }
    }
    _choose->set_text(record != nullptr ? placeholder_text::filled(record->choose, "{place}", leg ? leg->place : "")
                                        : "");
    _next_caption->set_text(record != nullptr ? record->next : "");
    _next->set_text(format(NEXT_FORMAT, next_act, leg != nullptr ? leg->name : ""));
    _go_on->set_text(record != nullptr ? record->go_on : "");
    _prompt->set_text(record != nullptr ? record->burn_prompt : "");

    build_tickets();
    show_numbers();
    // Ticket ids can be the same from one act to the next. A choice left over from the last setup
    // would mark a new ticket and enable Go on, so both halves are dropped before show_page.
    _chosen.clear();
    _burn = nullptr;
    show_page();
    place_page();
    save();
    // Keyboard play starts on the first ticket that can be taken.
    auto first = std::find_if(_ticket_list.begin(), _ticket_list.end(),
                              [](const Ticket& ticket) { return ticket.refusal.empty(); });
    // A null target is ignored by focus_later, so when every ticket is refused no focus is moved.
    focus_later(first != _ticket_list.end() ? first->button : nullptr, false);
}

// Replaces all tickets with one for each recovery the runner offers, refused ones included, so
// that the player can read why. The refusal is asked for once here and kept in the ticket;
// choose() asks the runner again at the press.
void BetweenActsPage::build_tickets() {
    for (const Ticket& ticket : _ticket_list) {
        // The buttons are freed later and not at once, so they are hidden now to keep the old
        // tickets from showing among the new ones.
        ticket.button->hide();
        ticket.button->free_later();
    }
    // Ends the life of every Ticket that find() has handed out, so no such pointer may be kept
    // across this call.
    _ticket_list.clear();
    _ids.clear();
    if (!runner) {
        return;
    }
    Vec2 padding = page_pair("recovery_padding");
    // Works out the width left for a rule line, which the line count below depends on. A page 1000
    // wide with side padding 40, a left column of 300 and a gap of 30 leaves 590; ticket padding
    // of 20 a side then leaves 550. A change to the body's layout must be made here too.
    float right_column = page_pair("page_size").x - 2 * page_pair("padding").y - acts_page_number("left_column") -
                         acts_page_number("column_gap");
    float inner = right_column - 2 * padding.y;
    float least = acts_page_number("recovery_min_height");
    const TypeStyle& title_style = kit::style("title");
    const TypeStyle& body_style = kit::style("body");
    std::string ticket_face(ThemeBuilder::TICKET);
    for (const ExpeditionRecovery& recovery : runner->recoveries()) {
        Ticket ticket;
        ticket.id = recovery.id;
        ticket.refusal = runner->recovery_refusal(recovery.id);
        // A refused ticket shows the reason in place of its rule. This text stays as built and is
        // what refresh_choice goes back to.
        ticket.rule_text = ticket.refusal.empty() ? recovery.rule : ticket.refusal;
        auto* button = _tickets->add(UiTheme::make_button("", UiTheme::ButtonStyle::TICKET));
        button->set_name("Ticket_" + recovery.id);
        button->set_h_size_flags(engine::size_flags::EXPAND_FILL);
        button->set_focus_mode(engine::FocusMode::ALL);
        // The tilt is asked for once by the recovery's id and given to both faces below, so the
        // ticket does not turn when the pointer comes over it.
        auto tilt = PaperTicketStyleBox::for_piece("recovery_" + recovery.id)->tilt_deg();
        for (std::string_view state : {"normal", "hover"}) {
            std::shared_ptr<engine::StyleBox> theirs = button->theme_stylebox(state, ticket_face);
            if (!theirs) {
                continue;
            }
            // The box from the theme is shared with other buttons. Setting the tilt on a clone
            // keeps the change to this ticket.
            std::shared_ptr<engine::StyleBox> face = theirs->clone();
            if (auto* paper = dynamic_cast<PaperTicketStyleBox*>(face.get())) {
                paper->set_tilt_deg(tilt);
            }
            button->add_theme_stylebox_override(state, face);
        }
        auto* inside = button->make_child<engine::MarginContainer>("Inside");
        inside->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
        inside->set_mouse_filter(engine::PointerFilter::IGNORE);
        // As with the page padding, x is the vertical part and y the horizontal one.
        auto pad_y = static_cast<int>(padding.x);
        auto pad_x = static_cast<int>(padding.y);
        inside->set_margins(pad_x, pad_y, pad_x, pad_y);
        auto* lines = inside->make_child<engine::VBoxContainer>("Lines");
        lines->set_separation(0);
        lines->set_alignment(engine::BoxAlignment::CENTER);
        lines->set_mouse_filter(engine::PointerFilter::IGNORE);
        ticket.title = lines->add(UiTheme::make_styled_label(recovery.title, "title"));
        ticket.title->set_mouse_filter(engine::PointerFilter::IGNORE);
        ticket.rule = lines->add(UiTheme::make_styled_label(ticket.rule_text, "body", false, true));
        ticket.rule->set_autowrap(true);
        ticket.rule->set_mouse_filter(engine::PointerFilter::IGNORE);
        // The height is worked out from the wrapped text, with the token as a floor. A title line
        // of 30, two rule lines of 22 and padding of 12 above and below make 98; a floor of 80
        // leaves it at 98, a floor of 110 raises it to 110.
        int rule_lines = UiTheme::text_lines(ticket.rule_text, "body", inner);
        float height = static_cast<float>(title_style.line + rule_lines * body_style.line) + 2 * padding.x;
        button->set_custom_minimum_size({0.0f, std::max(least, height)});
        if (!ticket.refusal.empty()) {
            // Dims the button's own face and the title but not the rule, which gets the refusal
            // colour at full strength so the reason can still be read. ticket_dimmed() reads this
            // alpha back. The button still takes focus and presses; choose() is what turns a
            // refused one away.
            button->set_self_modulate(button->self_modulate().with_alpha(Palette::DIMMED_ALPHA));
            set_opacity(*ticket.title, Palette::DIMMED_ALPHA);
            ticket.rule->add_theme_color_override("font_color", kit::colour_at("shop/refusal_colour"));
        }
        // Copied for the handler, because recovery is a reference that ends with this turn of the
        // loop.
        std::string id = recovery.id;
        button->pressed.connect(*this, [this, id] { choose(id); });
        ticket.button = button;
        _ids.push_back(recovery.id);
        _ticket_list.push_back(std::move(ticket));
    }
}

// Shows the act's totals in the plaques and in one sentence. Without a runner the set of numbers
// is empty, so every plaque shows 0 and the sentence is empty.
void BetweenActsPage::show_numbers() {
    Json numbers = runner ? runner->act_numbers() : Json::object();
    auto number = [&numbers](const char* key) {
        auto found = numbers.find(key);
        // A key that is missing or holds something other than a number counts as 0, so get is
        // never called on a value of another kind.
        return found != numbers.end() && found->is_number() ? found->get<int>() : 0;
    };
    bool health_low = runner && runner->run().is_health_low();
    bool sanity_low = runner && runner->run().is_sanity_low();
    _hud->show_stat("health", number("health"), number("max_health"), health_low);
    _hud->show_stat("sanity", number("sanity"), number("max_sanity"), sanity_low);
    _hud->show_stat("stations", number("stations"));
    _hud->show_stat("madness", number("madness"));
    const ExpeditionState* state = runner ? runner->expedition() : nullptr;
    std::string line = state != nullptr && state->expedition != nullptr ? state->expedition->between_acts.numbers_line
                                                                        : std::string();
    // Each call fills one placeholder and passes the line on to the next. The values put in are
    // plain numbers, so none of them can bring in a new placeholder.
    line = placeholder_text::filled(line, "{fights}", std::to_string(number(ExpeditionState::FIGHTS_WON)));
    line = placeholder_text::filled(line, "{horrors}", std::to_string(number(ExpeditionState::HORRORS_WON)));
    line = placeholder_text::filled(line, "{avoids}", std::to_string(number(ExpeditionState::AVOIDS)));
    line = placeholder_text::filled(line, "{gold}", std::to_string(number("gold")));
    _numbers_line->set_text(line);
}

// Goes back from the chooser to the tickets, and also serves setup() as the first state. It does
// not touch _chosen or _burn: callers set or clear those first, because the refresh at the end
// draws from them. _choosing must be false before that refresh, or the marks and header would stay
// in the chooser's state.
void BetweenActsPage::show_page() {
    _choosing = false;
    _chooser->clear();
    _chooser->hide();
    _body->show();
    _footer->show();
    refresh_choice();
}

// The one place that turns _chosen, _burn and _choosing into what is seen and spoken: brackets,
// header words, rule texts, accessible names and Go on. Call it after any change to those three.
// It works everything out afresh and keeps nothing from the last call.
void BetweenActsPage::refresh_choice() {
    const Ticket* chosen_ticket = find(_chosen);
    // While the chooser is open the tickets are hidden, so the brackets get no target.
    _marks->set_target(chosen_ticket != nullptr && !_choosing ? chosen_ticket->button : nullptr);
    _prompt->set_visible(_choosing);
    _won->set_visible(!_choosing);
    const ExpeditionState* state = runner ? runner->expedition() : nullptr;
    const CardDatabase* cards = data ? data->cards.get() : nullptr;
    for (Ticket& ticket : _ticket_list) {
        // Starts from the text kept at build time. When another ticket is chosen, the line that
        // named a card to burn goes back to the plain rule.
        std::string shown = ticket.rule_text;
        bool is_chosen = ticket.id == _chosen;
        if (is_chosen && _burn && state != nullptr && state->expedition != nullptr) {
            std::shared_ptr<const CardData> card = cards != nullptr ? _burn->current_data(*cards) : nullptr;
            // Names the picked card in the rule. If the database has no data for it, the card's id
            // stands in for the name.
            shown = placeholder_text::filled(state->expedition->between_acts.burn_rule, "{card}",
                                             card != nullptr ? card->name() : _burn->card_id());
        }
        ticket.rule->set_text(shown);
        std::string title = ticket.title->text();
        if (!ticket.refusal.empty()) {
            ticket.button->set_accessible_name(title + format(REFUSED_WORDS, ticket.refusal));
        } else {
            ticket.button->set_accessible_name(spoken(title, shown) + (is_chosen ? std::string(SELECTED_WORDS) : ""));
        }
    }
    bool can_go = !_chosen.empty();
    _go_on->set_disabled(!can_go);
    // Without a choice the button also leaves the focus order, so keyboard play cannot stop on a
    // button that does nothing.
    _go_on->set_focus_mode(can_go ? engine::FocusMode::ALL : engine::FocusMode::NONE);
}

// Takes a ticket's press. Most recoveries are chosen at once. Removing a madness with two or more
// such cards in the deck first needs to know which one, so the choice waits for the chooser; with
// one card or none there is nothing to pick and _burn stays empty. An unknown id or a refused
// recovery changes nothing.
void BetweenActsPage::choose(const std::string& id) {
    if (!runner || find(id) == nullptr || !runner->recovery_refusal(id).empty()) {
        return;
    }
    UiTheme::click();
    // A card picked for an earlier ticket must not be passed on with this one.
    _burn = nullptr;
    std::vector<ExpeditionRecovery> recoveries = runner->recoveries();
    auto recovery = std::find_if(recoveries.begin(), recoveries.end(),
                                 [&id](const ExpeditionRecovery& r) { return r.id == id; });
    if (recovery != recoveries.end() && recovery->kind == ExpeditionRecovery::REMOVE_MADNESS &&
        runner->madness_cards().size() > 1) {
        // Until a card is picked there is no choice. Neither the marks nor Go on may count the
        // ticket as taken while the chooser is open.
        _chosen.clear();
        open_chooser(id);
        return;
    }
    _chosen = id;
    refresh_choice();
    chosen.emit(_chosen);
    focus_later(_go_on, false);
}

// Swaps the tickets and footer for the list of madness cards. It uses runner without a check, so
// it may only be called after one, as choose() does. Without a card database it opens nothing.
void BetweenActsPage::open_chooser(const std::string& id) {
    const CardDatabase* cards = data ? data->cards.get() : nullptr;
    if (cards == nullptr) {
        return;
    }
    _chooser->show_cards(runner->madness_cards(), *cards);
    // Remembers the ticket that asked. burn_chosen makes it the choice, and forget_choice gives it
    // the focus.
    _chooser_for = id;
    _choosing = true;
    _body->hide();
    _footer->hide();
    _chooser->show();
    refresh_choice();
    focus_later(&_chooser->back_button(), true);
}

// Completes the choice that choose() left open. The card goes into _burn before show_page clears
// the chooser, and both members are set before its refresh, so the ticket names the card straight
// away. The chosen signal is sent only now for this kind of recovery.
void BetweenActsPage::burn_chosen(const CardRef& card) {
    if (!_detail->modal()) {
        _detail->dismiss();
    }
    _chosen = _chooser_for;
    _burn = card;
    show_page();
    chosen.emit(_chosen);
    focus_later(_go_on, false);
}

// Back from the chooser gives the focus back to the ticket that opened it.
void BetweenActsPage::forget_choice() {
    _chosen.clear();
    _burn = nullptr;
    show_page();
    focus_later(ticket(_chooser_for), false);
}

// Applies the choice to the run and reports whether the run moved on. Without a runner or a
// choice, or when the action is turned down, it returns false, saves nothing and sends no signal.
bool BetweenActsPage::go_on() {
    if (!runner || _chosen.empty()) {
        return false;
    }
    RunActionResult result =
        RunActions::apply(runner.get(), RunActions::act_next(_chosen, _burn ? _burn->instance_id() : RunActions::NONE));
    if (!result.ok) {
        return false;
    }
    // Saves after the action, so the file holds the new act, and before the signal, since a
    // listener may put another screen in place of this page.
    save();
    went_on.emit();
    return true;
}

void BetweenActsPage::show_card_details(HandCardView& view, bool modal) {
    if (view.data() == nullptr) {
        return;
    }
    _detail->show_card(view.data_ptr(), modal, view.upgraded(), data ? data->cards.get() : nullptr);
    _detail->show_beside(view.global_rect());
}

// Moves the focus in a deferred call, after the showing and hiding now under way. while_choosing
// is the state the request was made for: if the chooser has opened or closed in the meantime, the
// request is out of date and is dropped.
void BetweenActsPage::focus_later(engine::Control* control, bool while_choosing) {
    if (control == nullptr) {
        return;
    }
    // Handles are captured and not pointers, because the page or the ticket may be freed before
    // the call runs. get() then gives null and nothing happens.
    engine::NodeHandle<BetweenActsPage> self = handle_as<BetweenActsPage>();
    engine::NodeHandle<engine::Control> target = control->handle_as<engine::Control>();
    call_deferred([self, target, while_choosing] {
        BetweenActsPage* page = self.get();
        engine::Control* wanted = target.get();
        if (page != nullptr && wanted != nullptr && page->_choosing == while_choosing && wanted->can_take_focus()) {
            wanted->grab_focus();
        }
    });
}

// Centres the page but keeps it left of the report button. On a screen of 1280 by 720, a page of
// 1100 by 640 is centred at 90, 40. A button at x 1150 with a gap of 8 leaves 42 as the furthest
// x, so the page moves left to 42. A screen with no width yet gets the fixed token position.
Vec2 BetweenActsPage::page_position(Vec2 screen) {
    if (screen.x <= 0.0f) {
        return {acts_page_number("page_left"), acts_page_number("page_top")};
    }
    Vec2 size = page_pair("page_size");
    float spacer = kit::top_level("touch/min_gap");
    engine::Rect2 report = FeedbackOverlay::button_rect(nullptr, screen);
    float x = std::floor((screen.x - size.x) / 2);
    float y = std::floor((screen.y - size.y) / 2);
    float clear = std::floor(report.position.x - spacer - size.x);
    if (clear >= 0.0f) {
        return {std::min(x, clear), y};
    }
    // Too narrow for the page beside the report button's column: the page stays whole on the screen, centred
    // across, and goes down under the button instead, as far as the screen's height lets it.
    float under = std::min(report.end().y + spacer, screen.y - size.y);
    // A screen of 1024 by 768 and a page of 1000 by 640 with a button from 940 to 1010 across,
    // ending at 56 down, has no room beside it: 940 - 8 - 1000 is negative. The page goes to x 12
    // and y 64, eight below the button. The zeros keep the top left corner on the screen when the
    // page is larger than it.
    return {std::max(x, 0.0f), std::max({y, under, 0.0f})};
}

Vec2 BetweenActsPage::page_size() const { return page_pair("page_size"); }

void BetweenActsPage::on_resized() { place_page(); }

void BetweenActsPage::place_page() {
    // A resize can come before the constructor has made the page.
    if (_page == nullptr) {
        return;
    }
    _page->set_size(page_size());
    _page->set_position(page_position(size()));
}

void BetweenActsPage::save() const { save_quietly(runner.get(), save_path, "BetweenActsPage"); }

// The pointer leads into _ticket_list and lasts only until build_tickets next clears it. Null
// means no such ticket, which is also the answer for an empty choice.
const BetweenActsPage::Ticket* BetweenActsPage::find(const std::string& id) const {
    auto found = std::find_if(_ticket_list.begin(), _ticket_list.end(),
                              [&id](const Ticket& ticket) { return ticket.id == id; });
    return found == _ticket_list.end() ? nullptr : &*found;
}

std::string BetweenActsPage::rule_text(const std::string& id) const {
    const Ticket* ticket = find(id);
    // Reads the label and not the stored text, so for a chosen removal it includes the card's
    // name.
    return ticket != nullptr ? ticket->rule->text() : "";
}

bool BetweenActsPage::ticket_dimmed(const std::string& id) const {
    const Ticket* ticket = find(id);
    return ticket != nullptr && ticket->button->self_modulate().a < 1.0f;
}

CaptionButton* BetweenActsPage::ticket(const std::string& id) const {
    const Ticket* found = find(id);
    return found != nullptr ? found->button : nullptr;
}

// Gives the keys in the order of PLAQUES and leaves out any that the HUD did not take.
std::vector<std::string> BetweenActsPage::plaque_keys() const {
    std::vector<std::string> keys;
    for (const Plaque& plaque : PLAQUES) {
        if (_hud->has_stat(plaque.key)) {
            keys.emplace_back(plaque.key);
        }
    }
    return keys;
}

// These read the labels themselves, so they tell what is on the page and not what the run holds.
// Before setup they give empty texts.
std::string BetweenActsPage::caption_text() const { return _caption->text(); }
std::string BetweenActsPage::title_text() const { return _title->text(); }
std::string BetweenActsPage::won_text() const { return _won->text(); }
bool BetweenActsPage::won_shown() const { return _won->is_visible(); }
bool BetweenActsPage::prompt_shown() const { return _prompt->is_visible(); }
std::string BetweenActsPage::prompt_text() const { return _prompt->text(); }
std::string BetweenActsPage::numbers_text() const { return _numbers_line->text(); }
std::string BetweenActsPage::choose_text() const { return _choose->text(); }
std::string BetweenActsPage::next_caption_text() const { return _next_caption->text(); }
std::string BetweenActsPage::next_text() const { return _next->text(); }

}  // namespace quennor
