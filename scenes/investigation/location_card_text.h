#pragma once
// Wording and look decisions for the cards of a location row and the player cards shown beside them.

namespace quennor {

class CardData;

class LocationCardText {
public:
    // A Madness card or one of forbidden knowledge: such a player card is drawn with the accent edge.
    [[nodiscard]] static bool is_eldritch(const CardData* card);
};

}  // namespace quennor
