/*
 * Copies one location document into a LocationDeckData record field by field and reports no
 * problems of its own, so it relies on the document having passed LocationValidator first.
 */
#include "core/data/location_deck_data.h"

#include "core/data/document_field.h"

namespace quennor {

LocationDeckData LocationDeckData::from_dict(const Json& data) {
    LocationDeckData deck;
    deck.id = json::string_or(data, "id");
    deck.name = json::string_or(data, "name");
    deck.story_id = json::string_or(data, "story_id");
    deck.deal_size = json::int_or(data, "deal_size", DEFAULT_DEAL_SIZE);
    deck.resolves_per_deal = json::int_or(data, "resolves_per_deal", DEFAULT_RESOLVES_PER_DEAL);
    deck.art_id = json::string_or(data, "art_id");
    deck.ambience = json::string_or(data, "ambience");
    const Json& cards = document_field(data, "cards");
    if (cards.is_array()) {
        for (const auto& value : cards) {
            // A value that yields no card is left out, so the list holds no null pointers. It can
            // then be shorter than the document's array, and a position in one isn't a position in
            // the other.
            if (auto card = LocationCardData::from_dict(value)) {
                deck.cards.push_back(std::move(card));
            }
        }
    }
    deck.finale = json::string_or(data, "finale");
    deck.finale_text = json::string_or(data, "finale_text");
    deck.arrival_text = json::string_or(data, "arrival_text");
    deck.key_cards = document_strings(document_field(data, "key_cards"));
    return deck;
}

}  // namespace quennor
