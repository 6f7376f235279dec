/*
 * Narrows a location deck to the cards that may be dealt and looks one level into a hidden card,
 * so that callers can judge it by its contents.
 */
#include "core/expedition/deck_cards.h"

namespace quennor::deck_cards {

const LocationCardData& inner_card(const LocationCardData& card) {
    if (const auto* hidden = dynamic_cast<const LocationHiddenData*>(&card); hidden && hidden->contains) {
        return *hidden->contains;
    }
    return card;
}

std::vector<std::shared_ptr<const LocationCardData>> playable_cards(const LocationDeckData& deck) {
    std::vector<std::shared_ptr<const LocationCardData>> cards;
    for (const auto& card : deck.cards) {
        // An empty finale id excludes nothing; otherwise each card carrying that id is dropped,
        // not just the first.
        if (card && (deck.finale.empty() || card->id != deck.finale)) {
            cards.push_back(card);
        }
    }
    return cards;
}

}  // namespace quennor::deck_cards
