#pragma once
// The shop of one shop station: the cards and Pocket items on offer and what has been sold, and the one
// card removal. Stocked when the player enters the station, saved with the run while the player stands
// there, and dropped on the way back to the map. It answers every purchase check with a refusal code; the
// runner carries the purchases out and words the codes with the shop rules.

#include <string>
#include <vector>

#include "platform/json.h"

namespace quennor {

class CardData;
class ExpeditionData;
class ExpeditionShopRules;
class GameData;
class RunState;

class ShopState {
public:
    // Offer kinds.
    static constexpr const char* CARD = "card";
    static constexpr const char* POCKET = "pocket";
    static constexpr const char* REMOVE = "remove";
    // Refusal codes; the empty text means allowed.
    static constexpr const char* NOT_ENOUGH_GOLD = "not_enough_gold";
    static constexpr const char* POCKET_FULL = "pocket_full";
    static constexpr const char* SOLD = "sold";
    static constexpr const char* NOT_FOR_SALE = "not_for_sale";
    static constexpr const char* REMOVAL_USED = "removal_used";
    static constexpr const char* CLOSED = "closed";

    struct Offer {
        std::string card_id;  // a card id, or a location item id for a Pocket offer
        int price = 0;
        bool sold = false;

        bool operator==(const Offer&) const = default;
    };

    std::vector<Offer> cards;   // in the order drawn
    std::vector<Offer> pocket;  // in the order drawn
    int removal_price = 0;
    bool removal_used = false;

    // A new shop: cards drawn from the reward pool of the run's investigator, the Expedition's card `pool` as
    // its unlocked list, then Pocket items drawn from the consumables of the unlocked `locations`. Every draw
    // comes from the run's random source.
    [[nodiscard]] static ShopState stock(const ExpeditionData& expedition, const std::vector<std::string>& pool,
                                         const std::vector<std::string>& locations, const GameData& data,
                                         RunState& run);

    // The rules' price for the card's rarity; 0 for a rarity the rules do not price.
    [[nodiscard]] static int card_price(const ExpeditionShopRules& rules, const CardData& card);

    // The first refusal that applies, or "" when the purchase is allowed (a price equal to the gold is).
    [[nodiscard]] std::string refusal(const std::string& kind, int index, int gold, bool pocket_full) const;

    // {"cards", "pocket", "removal_price", "removal_used"}
    [[nodiscard]] Json to_save() const;
    // Reads all four keys as saved; draws nothing. A fragment of the wrong shape gives an error line and
    // reads as an empty shop.
    [[nodiscard]] static ShopState restored(const Json& saved);

    bool operator==(const ShopState&) const = default;
};

}  // namespace quennor
