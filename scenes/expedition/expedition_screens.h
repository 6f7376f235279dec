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
class DeckStack;
class HandCardView;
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

class ShopScreen : public engine::Control, public ScreenHooks {
public:
    std::string save_path;
    virtual void setup(std::shared_ptr<const GameData> content, std::shared_ptr<StoryRunner> runner) = 0;
    // After the leave action succeeded and the run was saved.
    Signal<> left;
    // The report button stands left of it; none while the screen has no HUD.
    [[nodiscard]] virtual const engine::Control* hud() const { return nullptr; }
};

class BetweenActsPage : public engine::Control, public ScreenHooks {
public:
    // The between-acts page title with {act} filled by the current act's word.
    [[nodiscard]] static std::string title_for(const ExpeditionState& state);

    std::string save_path;
    virtual void setup(std::shared_ptr<const GameData> content, std::shared_ptr<StoryRunner> runner) = 0;
    // After the next act was begun and the run saved.
    Signal<> went_on;
};

}  // namespace quennor
