#pragma once
// Asks the player to pick one card of the run's deck (a rest's upgrade or removal, a recovery's Madness
// card, the shop's removal): a caption, a scrolling flow of card faces, Back and, when the owner gives a
// confirm text, a confirm button that shows once a card is marked. It neither filters nor sorts.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/cards/card_instance.h"
#include "engine/box_container.h"
#include "engine/node_handle.h"
#include "platform/signal.h"

namespace quennor::engine {
class FlowContainer;
class HBoxContainer;
class Label;
class ScrollContainer;
}  // namespace quennor::engine

namespace quennor {

class CaptionButton;
class CardDatabase;
class HandCardView;
class SelectionMarks;

class DeckChooser : public engine::BoxContainer {
public:
    static constexpr std::string_view BACK_TEXT = "Back";
    static constexpr float WIDTH = 1000.0f;
    static constexpr int CARD_GAP = 14;

    DeckChooser();
    ~DeckChooser() override;

    Signal<CardRef> card_chosen;
    Signal<> back_requested;
    Signal<HandCardView*, bool> details_requested;
    Signal<HandCardView*> details_dismissed;

    void show_cards(const std::vector<CardRef>& cards, const CardDatabase& db, bool as_upgraded = false,
                    std::string confirm = {}, std::string caption = {});
    void clear();
    [[nodiscard]] std::vector<HandCardView*> card_views() const;
    [[nodiscard]] CardRef card_of(const HandCardView* view) const;
    [[nodiscard]] std::string caption_text() const;
    [[nodiscard]] const CardRef& chosen() const { return _chosen; }
    // An owner's button, right after Back.
    void add_to_foot(std::unique_ptr<engine::Control> button);

    [[nodiscard]] CaptionButton& back_button() const { return *_back; }
    [[nodiscard]] CaptionButton& confirm_button() const { return *_confirm; }
    [[nodiscard]] SelectionMarks& marks();

private:
    void on_tap(HandCardView* view);
    void on_confirm();
    void mark(HandCardView* view);
    void set_confirm_shown(bool on);

    engine::Label* _caption = nullptr;
    engine::ScrollContainer* _scroll = nullptr;
    engine::FlowContainer* _flow = nullptr;
    engine::HBoxContainer* _foot = nullptr;
    CaptionButton* _back = nullptr;
    CaptionButton* _confirm = nullptr;
    // Held here while no card is marked; a marked card's view holds it otherwise.
    std::unique_ptr<SelectionMarks> _marks_owned;
    engine::NodeHandle<SelectionMarks> _marks;
    std::vector<CardRef> _cards;
    std::string _confirm_text;
    CardRef _chosen;
};

}  // namespace quennor
