#pragma once
// The page on which the player rests: between two seasons of a story, and at an Expedition's rest station.
// It offers the rest choices the rules allow now as buttons with their amounts and, for the two that act
// on one card (burning a Madness card, upgrading a card), switches to a card picker in the same place, so
// the page keeps one size. It reports the pick with `chosen`; the owner applies the rest, saves and hides
// the page once the rest was taken. The page never changes the run.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/cards/card_instance.h"
#include "core/story/season_rest.h"
#include "engine/control.h"
#include "platform/signal.h"

namespace quennor::engine {
class Label;
class VBoxContainer;
}  // namespace quennor::engine

namespace quennor {

class CaptionButton;
class DeckChooser;
class GameData;
class HandCardView;
class PaperPanel;
class RunState;

class RestPanel : public engine::Control {
public:
    using Choice = SeasonRest::Choice;

    static constexpr std::string_view TITLE = "Between seasons";
    static constexpr std::string_view DECK_TEXT = "Look through your deck";
    static constexpr std::string_view UPGRADE_CAPTION =
        "Each card as it will be once upgraded, for good. Point at one, or hold it, to see it as it is now.";
    // Indexed by Choice.
    static constexpr std::array<std::string_view, 4> LABELS{"Rest: +%d Health", "Steady your nerves: +%d Sanity",
                                                            "Burn a page: remove a Madness card",
                                                            "Study your notes: upgrade a card"};
    static constexpr std::string_view GREYED_LINE = "The colour greys: %s.";
    static constexpr int CHOICE_GAP = 12;

    RestPanel();
    ~RestPanel() override;

    // A negative percent or sanity takes the balance's rest amounts.
    void show_rest(const RunState& run, const GameData& data, const std::string& line, const std::string& greyed,
                   int health_percent = -1, int sanity = -1);
    [[nodiscard]] static std::string greyed_line(const std::string& names);

    // The card is null for HEALTH and SANITY.
    Signal<Choice, CardRef> chosen;
    Signal<HandCardView*, bool> details_requested;
    Signal<HandCardView*> details_dismissed;
    Signal<engine::Control*> deck_requested;

    [[nodiscard]] bool is_upgrading() const;
    [[nodiscard]] CardRef card_of(const HandCardView* view) const;

    // Parts, for the owner and tests.
    CaptionButton* deck_button = nullptr;
    CaptionButton* picker_deck_button = nullptr;
    [[nodiscard]] std::vector<CaptionButton*> choice_buttons() const;
    [[nodiscard]] DeckChooser& picker() const { return *_picker; }
    [[nodiscard]] bool picking() const { return _picking; }
    [[nodiscard]] std::string line_text() const;
    [[nodiscard]] PaperPanel& page() const { return *_page; }

protected:
    void on_resized() override;

private:
    void show_choices();
    void pick(Choice choice);
    void show_block(engine::Control& block, bool on);

    const RunState* _run = nullptr;
    const GameData* _data = nullptr;
    Choice _choice = Choice::HEALTH;
    int _health_percent = -1;
    int _sanity = -1;
    bool _picking = false;
    bool _choices_shown = true;
    bool _picker_shown = true;
    PaperPanel* _page = nullptr;
    engine::Label* _line = nullptr;
    engine::VBoxContainer* _choice_block = nullptr;
    engine::VBoxContainer* _choice_list = nullptr;
    DeckChooser* _picker = nullptr;
};

}  // namespace quennor
