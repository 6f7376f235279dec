#pragma once
// How the Expedition looks at a location deck: the cards a station may deal (all but the finale) and the
// card a hidden card stands for.

#include <memory>
#include <vector>

#include "core/data/location_card_data.h"
#include "core/data/location_deck_data.h"

namespace quennor::deck_cards {

// A hidden card's contents when it has some; every other card is itself.
[[nodiscard]] const LocationCardData& inner_card(const LocationCardData& card);

// Every card record of the deck in deck order, less the deck's finale; null entries are left out.
[[nodiscard]] std::vector<std::shared_ptr<const LocationCardData>> playable_cards(const LocationDeckData& deck);

}  // namespace quennor::deck_cards
