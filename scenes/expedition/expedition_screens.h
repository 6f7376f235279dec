#pragma once
// The Expedition's screens as the main scene drives them: the map, the deck page, the shop and the page
// between acts, each with the fields main sets, the calls it makes and the signals it follows. The screens
// themselves build on these; main makes them through its screen factories.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/cards/card_instance.h"
#include "engine/control.h"
#include "engine/vec2.h"
#include "platform/json.h"
#include "platform/signal.h"
#include "scenes/shell/screen_hooks.h"

namespace quennor {

namespace engine {
class HBoxContainer;
class Label;
class ScrollBar;
class ScrollContainer;
}  // namespace engine

class CaptionButton;
class CardDatabase;
class CardDetailPanel;
class DeckChooser;
class DeckStack;
class HandCardView;
class Hud;
class PaperPanel;
class PocketSlot;
class SelectionMarks;
class ExpeditionNode;
class ExpeditionState;
class GameData;
class StoryRunner;

// The current act's map as a hand-surveyed sheet under a top bar (back to the title, the act and row, the
// journal, the run's plaques). A press on a reachable station chooses it; the screen saves the run and tells
// main, which shows the station's screen.
class MapScreen : public engine::Control, public ScreenHooks {
public:
    static constexpr std::string_view SUBTITLE_TEXT = "%s · row %d of %d · choose the next station";
    static constexpr std::string_view SUBTITLE_SHORT = "%s · row %d of %d";
    static constexpr std::string_view TITLE_TEXT = "Title";
    static constexpr std::string_view JOURNAL_TEXT = "Journal";
    static constexpr std::string_view DECK_TEXT = "Deck";
    static constexpr std::string_view SHEET_SEED_TEXT = "%d:survey";

    // The current act's word (or "Act %s" with its Roman numeral), "of" the Roman total when there are
    // several acts.
    [[nodiscard]] static std::string act_of_total(const ExpeditionState& state);
    // 1 before the act's first choice; else the current station's row + 1, one more once that station is
    // done or the runner is back at the map, never more than the map's rows.
    [[nodiscard]] static int row_of(const ExpeditionState& state);

    MapScreen();
    ~MapScreen() override;

    std::string save_path;
    std::shared_ptr<StoryRunner> runner;
    // Draws the map and saves the run; takes the map step itself when it is due.
    virtual void setup(std::shared_ptr<const GameData> content, std::shared_ptr<StoryRunner> runner);
    // Brings stations, routes, ruler, subtitle and plaques up to the runner's state.
    void refresh();

    // After a station was chosen and the run saved.
    Signal<const ExpeditionNode&> node_chosen;
    // Each after saving the run.
    Signal<> back_to_title_requested;
    Signal<> journal_requested;
    Signal<> deck_requested;
    // Each time a scroll offset is applied.
    Signal<double> scrolled;
    // The report button stands left of it; none while the screen has no journal button.
    [[nodiscard]] virtual const engine::Control* journal_button() const;

    // The sheet's seed: the stable hash of the run's seed with ":survey"; 7 without a runner.
    [[nodiscard]] std::int64_t sheet_seed() const;
    // Chooses a reachable station: true when the choice was accepted.
    bool travel(int index);
    void scroll_by(double dx, bool glide);
    void scroll_to(double x, bool glide);
    void scroll_into_view(int index, bool glide);

    // For inspection.
    struct Parts;
    [[nodiscard]] const Parts& parts() const { return *_parts; }
    [[nodiscard]] double scroll_offset() const;
    [[nodiscard]] std::string subtitle_text() const;
    [[nodiscard]] std::string heading_text() const;

protected:
    void on_resized() override;
    void unhandled_input(engine::InputEvent& event) override;

private:
    void place();
    void fit_subtitle();
    void build_sheet();
    void make_layers();
    void lay_out();
    void sort_into_layers();
    void apply_offset(double x);
    void return_to_map();
    void save();
    void station_pressed(int index);
    void sheet_input(engine::InputEvent& event);

    std::unique_ptr<Parts> _parts;
};

// The copies of a deck or of one pile as a grid of stacks, in tabs by kind with a count on each, with a
// detail page, a scale of its own and Back. Main shows it as the map's deck screen; the fight and the
// investigation screens open it over themselves with open_over. It offers no screen hooks.
class DeckPage : public engine::Control, public ScreenHooks {
public:
    static constexpr std::string_view TITLE = "Your deck";
    static constexpr std::string_view BACK_TEXT = "Back";
    static constexpr std::string_view BACK_NAME = "Back to the map";
    static constexpr std::string_view SUBTITLE_MANY = "%d cards carried";
    static constexpr std::string_view SUBTITLE_ONE = "1 card carried";
    static constexpr std::string_view SUBTITLE_PILE_MANY = "%d cards";
    static constexpr std::string_view SUBTITLE_PILE_ONE = "1 card";
    static constexpr std::string_view LIST_NAME = "Cards in your deck";
    static constexpr std::string_view LIST_NAME_PILE = "Cards in this pile";
    static constexpr std::string_view EMPTY_LINE = "Nothing of this kind is in your deck.";
    static constexpr std::string_view EMPTY_LINE_PILE = "Nothing of this kind is in this pile.";
    static constexpr std::array<std::string_view, 5> ALWAYS_TABS{"all", "attacks", "skills", "madness", "unknown"};
    static constexpr std::string_view POWERS_TAB = "powers";
    static constexpr std::array<std::pair<std::string_view, int>, 6> FOXING{
        {{"all", 0}, {"attacks", 1}, {"skills", 2}, {"madness", 3}, {"unknown", 4}, {"powers", 5}}};

    DeckPage();
    ~DeckPage() override;

    virtual void open(const std::vector<CardRef>& cards, const CardDatabase* database,
                      const std::string& title = std::string(TITLE),
                      const std::string& back_name = std::string(BACK_NAME));
    // A page over `parent`, filling it and stopping the pointer; Back hides and frees it and gives the focus
    // back to the opener while that still stands, is shown and can take it.
    static DeckPage* open_over(engine::Control& parent, const std::vector<CardRef>& cards,
                               const CardDatabase* database, const std::string& title = std::string(TITLE),
                               const std::string& back_name = std::string(BACK_NAME),
                               engine::Control* opener = nullptr);
    void show_tab(const std::string& tab);
    [[nodiscard]] std::vector<std::string> visible_tabs() const;
    [[nodiscard]] static std::vector<std::string> visible_tabs_for(const std::map<std::string, int>& counts);
    [[nodiscard]] static Json page_tokens_vignette();

    // The page's own detail page.
    CardDetailPanel* detail = nullptr;
    Signal<> back_requested;
    Signal<HandCardView*, bool> details_requested;

    // For inspection.
    [[nodiscard]] const std::string& current_tab() const { return _tab; }
    [[nodiscard]] const std::map<std::string, int>& tab_counts() const { return _counts; }
    [[nodiscard]] engine::Control* tab_button(const std::string& tab) const;
    [[nodiscard]] CaptionButton& back_button() const { return *_back; }
    [[nodiscard]] engine::Label& heading() const { return *_heading; }
    [[nodiscard]] engine::Label& subtitle() const { return *_subtitle; }
    [[nodiscard]] engine::Label& empty_line() const { return *_empty; }
    [[nodiscard]] engine::ScrollContainer& list() const { return *_list; }
    [[nodiscard]] engine::ScrollBar& scale() const { return *_scale; }
    [[nodiscard]] const std::vector<DeckStack*>& stacks() const { return _stacks; }

protected:
    void on_resized() override;
    void gui_input(engine::InputEvent& event) override;
    void unhandled_input(engine::InputEvent& event) override;

private:
    void rebuild_tabs();
    void style_tabs();
    void lay_out();
    void sync_scale();
    void wire(HandCardView& view);
    void show_details(HandCardView& view, bool modal);

    std::vector<CardRef> _cards;
    const CardDatabase* _db = nullptr;
    std::map<std::string, int> _counts;
    std::string _tab = "all";
    bool _deck_wording = true;
    bool _syncing = false;
    std::vector<std::pair<std::string, CaptionButton*>> _tabs;
    std::vector<DeckStack*> _stacks;
    engine::ScrollContainer* _list = nullptr;
    engine::Control* _content = nullptr;
    engine::Label* _empty = nullptr;
    engine::Control* _fade = nullptr;
    engine::ScrollBar* _scale = nullptr;
    CaptionButton* _back = nullptr;
    engine::Label* _heading = nullptr;
    engine::Label* _subtitle = nullptr;
    engine::HBoxContainer* _tab_row = nullptr;
};

// The page of a shop station: the card offers with their prices, a row of Pocket items, one card removal and
// Leave. What is on offer, what it costs and why something is refused are the run's; the screen sends every
// purchase, the removal and leaving as player actions and saves the run after each.
class ShopScreen : public engine::Control, public ScreenHooks {
public:
    static constexpr std::string_view LEAVE_TEXT = "Leave";
    static constexpr std::string_view PRICE_TEXT = "%d gold";
    static constexpr std::string_view SOLD_TEXT = "Sold";
    static constexpr std::string_view REMOVE_TEXT = "Remove a card";
    static constexpr std::string_view BUY_TEXT = "Buy · %d gold";
    static constexpr std::string_view REMOVE_CONFIRM_TEXT = "Remove · %d gold";
    static constexpr std::string_view GOLD_KEY = "gold";
    static constexpr std::string_view GOLD_CAPTION = "Gold";
    static constexpr std::string_view ITEM_TYPE = "Item";

    ShopScreen();
    ~ShopScreen() override;

    std::string save_path;
    std::shared_ptr<const GameData> data;
    std::shared_ptr<StoryRunner> runner;
    // Shows the runner's open shop and saves; again, it builds the stock anew.
    virtual void setup(std::shared_ptr<const GameData> content, std::shared_ptr<StoryRunner> runner);
    // Prices, dimming, the HUD and Buy after a change of the run.
    void refresh();
    // Chooses that offer, as a tap on it does.
    void tap_card(int index);
    void tap_pocket(int index);
    // The words of why that purchase or the removal is refused now; empty when it is allowed.
    [[nodiscard]] std::string card_reason(int index) const;
    [[nodiscard]] std::string pocket_reason(int index) const;
    [[nodiscard]] std::string remove_reason() const;
    // After the leave action succeeded and the run was saved.
    Signal<> left;
    // The gold HUD; the report button stands left of it. None while the screen has no HUD.
    [[nodiscard]] virtual const engine::Control* hud() const;

    // For inspection.
    [[nodiscard]] std::string title_text() const;
    [[nodiscard]] std::string line_text() const;
    [[nodiscard]] bool line_shown() const;
    [[nodiscard]] const std::string& message() const { return _message; }
    [[nodiscard]] const std::string& chosen_kind() const { return _chosen_kind; }
    [[nodiscard]] int chosen_index() const { return _chosen_index; }
    [[nodiscard]] bool choosing() const { return _choosing; }
    [[nodiscard]] int card_count() const { return static_cast<int>(_card_offers.size()); }
    [[nodiscard]] int pocket_count() const { return static_cast<int>(_pocket_offers.size()); }
    [[nodiscard]] std::string card_price_text(int index) const;
    [[nodiscard]] bool card_dimmed(int index) const;
    [[nodiscard]] HandCardView* card_view(int index) const;
    [[nodiscard]] PocketSlot* pocket_slot(int index) const;
    [[nodiscard]] bool buy_shown() const;
    [[nodiscard]] bool remove_dimmed() const;
    [[nodiscard]] bool buy_dimmed() const;
    [[nodiscard]] bool leave_primary() const;
    [[nodiscard]] std::string remove_tooltip_text() const;
    [[nodiscard]] CaptionButton& buy_button() const { return *_buy; }
    [[nodiscard]] CaptionButton& remove_button() const { return *_remove; }
    [[nodiscard]] CaptionButton& leave_button() const { return *_leave; }
    [[nodiscard]] DeckChooser& chooser() const { return *_chooser; }
    [[nodiscard]] SelectionMarks& marks() const { return *_marks; }
    [[nodiscard]] CardDetailPanel& detail() const { return *_detail; }
    [[nodiscard]] PaperPanel& page() const { return *_page; }

protected:
    void on_resized() override;

private:
    struct CardOffer {
        HandCardView* view = nullptr;
        engine::Control* column = nullptr;
        engine::Label* price = nullptr;
    };
    void build_stock();
    void show_stock();
    void refresh_choice();
    void choose(const std::string& kind, int index);
    void buy();
    void open_removal();
    void remove_chosen(const CardRef& card);
    void leave();
    void show_message(const std::string& text);
    void show_card_details(HandCardView& view, bool modal);
    void show_pocket_details(int index, bool modal);
    void dismiss_hover();
    void focus_later(engine::Control* control);
    void place_page();
    void save() const;
    [[nodiscard]] std::string reason_of(const std::string& kind, int index) const;
    [[nodiscard]] engine::Control* chosen_control() const;

    std::string _chosen_kind;
    int _chosen_index = -1;
    bool _choosing = false;
    std::string _message;
    std::vector<CardOffer> _card_offers;
    std::vector<PocketSlot*> _pocket_offers;
    std::vector<engine::Control*> _built;
    PaperPanel* _page = nullptr;
    engine::Label* _title = nullptr;
    engine::Label* _line = nullptr;
    engine::Label* _message_label = nullptr;
    Hud* _hud = nullptr;
    engine::Control* _stock = nullptr;
    engine::HBoxContainer* _card_row = nullptr;
    engine::HBoxContainer* _foot = nullptr;
    CaptionButton* _remove = nullptr;
    CaptionButton* _buy = nullptr;
    CaptionButton* _leave = nullptr;
    DeckChooser* _chooser = nullptr;
    SelectionMarks* _marks = nullptr;
    CardDetailPanel* _detail = nullptr;
};

// The page after the boss of an act before the last: the act closed in its numbers and the boss's words, the
// recoveries as tickets of which one is chosen (with the Madness card to burn when the deck holds several),
// the next act and leg, and Go on, which sends the choice and saves the run.
class BetweenActsPage : public engine::Control, public ScreenHooks {
public:
    static constexpr std::string_view NEXT_FORMAT = "%s · %s";
    static constexpr std::string_view RADIO_GROUP_NAME = "Before the next act, choose one";
    static constexpr std::string_view SELECTED_WORDS = ", selected";
    static constexpr std::string_view REFUSED_WORDS = ", unavailable: %s";
    static constexpr std::string_view NUMBERS_NAME = "The act in numbers";
    struct Plaque {
        std::string_view key;
        std::string_view caption;
        std::string_view icon;
        bool can_be_low;
    };
    static constexpr std::array<Plaque, 4> PLAQUES{{
        {"health", "Health", "icon_health", true},
        {"sanity", "Sanity", "icon_sanity", true},
        {"stations", "Stations", "icon_expedition", false},
        {"madness", "Madness", "icon_madness", false},
    }};

    // The between-acts page title with {act} filled by the current act's word.
    [[nodiscard]] static std::string title_for(const ExpeditionState& state);

    BetweenActsPage();
    ~BetweenActsPage() override;

    std::string save_path;
    std::shared_ptr<const GameData> data;
    std::shared_ptr<StoryRunner> runner;
    // Fills the page for a runner between acts and saves; again, it builds the tickets anew.
    virtual void setup(std::shared_ptr<const GameData> content, std::shared_ptr<StoryRunner> runner);
    // Chooses that recovery, as a press on its ticket does.
    void choose(const std::string& id);
    // Sends the choice; true when the run went on to the next act.
    bool go_on();
    // After the next act was begun and the run saved.
    Signal<> went_on;
    // A recovery became the chosen one.
    Signal<const std::string&> chosen;

    // For inspection.
    [[nodiscard]] const std::vector<std::string>& recovery_ids() const { return _ids; }
    [[nodiscard]] const std::string& chosen_id() const { return _chosen; }
    [[nodiscard]] const CardRef& burn_card() const { return _burn; }
    [[nodiscard]] bool choosing() const { return _choosing; }
    [[nodiscard]] std::string rule_text(const std::string& id) const;
    [[nodiscard]] bool ticket_dimmed(const std::string& id) const;
    [[nodiscard]] CaptionButton* ticket(const std::string& id) const;
    [[nodiscard]] std::vector<std::string> plaque_keys() const;
    [[nodiscard]] std::string caption_text() const;
    [[nodiscard]] std::string title_text() const;
    [[nodiscard]] std::string won_text() const;
    [[nodiscard]] bool won_shown() const;
    [[nodiscard]] bool prompt_shown() const;
    [[nodiscard]] std::string prompt_text() const;
    [[nodiscard]] std::string numbers_text() const;
    [[nodiscard]] std::string choose_text() const;
    [[nodiscard]] std::string next_caption_text() const;
    [[nodiscard]] std::string next_text() const;
    [[nodiscard]] CaptionButton& go_on_button() const { return *_go_on; }
    [[nodiscard]] DeckChooser& chooser() const { return *_chooser; }
    [[nodiscard]] SelectionMarks& marks() const { return *_marks; }
    [[nodiscard]] CardDetailPanel& detail() const { return *_detail; }
    [[nodiscard]] PaperPanel& page() const { return *_page; }
    [[nodiscard]] Hud& numbers_hud() const { return *_hud; }
    [[nodiscard]] engine::Control& numbers_column() const { return *_numbers; }
    [[nodiscard]] engine::Control& ticket_column() const { return *_tickets; }
    // Where the page stands on a screen of that size (the report button's column kept clear).
    [[nodiscard]] static engine::Vec2 page_position(engine::Vec2 screen);

protected:
    void on_resized() override;

private:
    struct Ticket {
        std::string id;
        CaptionButton* button = nullptr;
        engine::Label* title = nullptr;
        engine::Label* rule = nullptr;
        std::string rule_text;
        std::string refusal;
    };
    void build_tickets();
    void show_numbers();
    void show_page();
    void refresh_choice();
    void open_chooser(const std::string& id);
    void burn_chosen(const CardRef& card);
    void forget_choice();
    void show_card_details(HandCardView& view, bool modal);
    void focus_later(engine::Control* control, bool while_choosing);
    void place_page();
    void save() const;
    [[nodiscard]] const Ticket* find(const std::string& id) const;
    [[nodiscard]] engine::Vec2 page_size() const;

    std::vector<std::string> _ids;
    std::vector<Ticket> _ticket_list;
    std::string _chosen;
    CardRef _burn;
    bool _choosing = false;
    std::string _chooser_for;
    PaperPanel* _page = nullptr;
    engine::Label* _caption = nullptr;
    engine::Label* _title = nullptr;
    engine::Label* _won = nullptr;
    engine::Label* _prompt = nullptr;
    engine::Control* _body = nullptr;
    engine::Control* _footer = nullptr;
    engine::Control* _numbers = nullptr;
    Hud* _hud = nullptr;
    engine::Label* _numbers_line = nullptr;
    engine::Control* _tickets = nullptr;
    engine::Label* _choose = nullptr;
    engine::Label* _next_caption = nullptr;
    engine::Label* _next = nullptr;
    CaptionButton* _go_on = nullptr;
    DeckChooser* _chooser = nullptr;
    SelectionMarks* _marks = nullptr;
    CardDetailPanel* _detail = nullptr;
};

}  // namespace quennor
