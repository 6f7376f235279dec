#pragma once
// One cell of the deck page's grid: the copies of one card (same id, same upgrade) as a single card face,
// with card backs behind it and a "×N" stamp from two copies on. The cell lets the pointer pass; its card
// takes it. Built by the deck page for every tab it shows.

#include <string>
#include <string_view>

#include "core/cards/card_instance.h"
#include "engine/control.h"

namespace quennor {

class CardData;
class CardDatabase;
class DrawnControl;
class HandCardView;
class RoundStamp;

class DeckStack : public engine::Control {
public:
    static constexpr std::string_view STAMP_FORMAT = "\u00d7%d";
    static constexpr std::string_view UNKNOWABLE_NAME = "An unknowable card";

    DeckStack(const CardRef& card, int count, const CardDatabase& db);
    ~DeckStack() override;

    // "An unknowable card" for a copy of the unknown tab, else the card's name; ", %d copies" above one.
    [[nodiscard]] static std::string accessible_text(const CardData* data, const CardDatabase& db,
                                                     const CardRef& card, int copies);

    [[nodiscard]] int count() const { return _count; }
    [[nodiscard]] HandCardView& card_view() const { return *_card_view; }
    // Null below two copies.
    [[nodiscard]] RoundStamp* stamp() const { return _stamp; }
    // The backs drawn behind the card: every entry of the token list from two copies on, else none.
    [[nodiscard]] int backs_drawn() const;

private:
    void draw_backs(engine::Canvas& canvas) const;

    int _count = 1;
    HandCardView* _card_view = nullptr;
    DrawnControl* _backs = nullptr;
    RoundStamp* _stamp = nullptr;
};

}  // namespace quennor
