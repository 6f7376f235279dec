#pragma once
// The page that closes a won fight: over a dimmed table it shows the cards of the pending reward; the player
// takes one into the deck, skips them all, or (on an Expedition that allows it) steadies, restoring Sanity
// instead. A reward without cards still shows the page, with one Continue button. It never changes the
// run: it only emits, and the fight screen turns each signal into a player action.

#include <string>
#include <string_view>
#include <vector>

#include "engine/control.h"
#include "platform/signal.h"

namespace quennor::engine {
class HBoxContainer;
class Label;
}  // namespace quennor::engine

namespace quennor {

class CaptionButton;
class CardDatabase;
class CardReward;
class ExpeditionSteady;
class HandCardView;
class PaperPanel;
class Tooltip;

class RewardPanel : public engine::Control {
public:
    static constexpr std::string_view WON = "The fight is won.";
    static constexpr std::string_view INSTRUCTION = "Take one card into your deck, or leave them all.";
    static constexpr std::string_view NOTHING = "Nothing to take this time.";
    static constexpr std::string_view SKIP = "Skip";
    static constexpr std::string_view CONTINUE = "Continue";
    static constexpr std::string_view TAKE = "Take";
    static constexpr std::string_view TAKE_CARD = "Take %s";
    static constexpr std::string_view STEADY_NAME = "%s. %s";

    RewardPanel();

    void show_reward(const CardReward& reward, const CardDatabase& db, const std::string& line = "",
                     const std::string& title = "", const ExpeditionSteady* steady = nullptr, int amount = 0);

    Signal<int> taken;
    Signal<> skipped;
    Signal<> steadied;
    Signal<HandCardView*, bool> details_requested;
    Signal<HandCardView*> details_dismissed;

    CaptionButton* skip_button = nullptr;
    CaptionButton* take_button = nullptr;
    CaptionButton* steady_button = nullptr;
    Tooltip* steady_tooltip = nullptr;

    [[nodiscard]] std::string title_text() const;
    [[nodiscard]] std::string line_text() const;
    [[nodiscard]] std::string instruction_text() const;
    [[nodiscard]] int chosen() const { return _chosen; }
    [[nodiscard]] const std::vector<HandCardView*>& offered() const { return _views; }
    [[nodiscard]] bool steady_offered() const { return !_steady_title.empty(); }
    [[nodiscard]] const std::string& steady_title() const { return _steady_title; }
    [[nodiscard]] const std::string& steady_rule() const { return _steady_rule; }
    [[nodiscard]] PaperPanel& page() const { return *_page; }

protected:
    void on_resized() override;

private:
    void choose(int index);
    void set_steady(const ExpeditionSteady* steady, int amount);
    void fit_take();
    void take();

    int _chosen = -1;
    std::string _steady_title;
    std::string _steady_rule;
    std::vector<HandCardView*> _views;
    PaperPanel* _page = nullptr;
    engine::Label* _title = nullptr;
    engine::Label* _line = nullptr;
    engine::Label* _instruction = nullptr;
    engine::HBoxContainer* _cards = nullptr;
    engine::Control* _cards_top = nullptr;
};

}  // namespace quennor
