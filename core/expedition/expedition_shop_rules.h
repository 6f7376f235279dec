#pragma once
// What a shop station stocks, what it charges and the player's words for each refusal. Weights tables
// (prices here, reward weights elsewhere) are keyed by lower-case rarity name.

#include <map>
#include <string>

#include "platform/json.h"

namespace quennor {

// Rarity name -> whole number; a rarity the table does not name counts 0.
using RarityTable = std::map<std::string, int>;

class ExpeditionShopRules {
public:
    // The only rarity names a weights table may use.
    static constexpr const char* RARITIES[] = {"common", "uncommon", "rare"};

    std::string title;
    std::string line;
    int cards = 0;
    RarityTable card_prices;
    int pocket_items = 0;
    int pocket_price = 0;
    int remove_price = 0;
    std::map<std::string, std::string> refusals;  // refusal code -> the player's words

    [[nodiscard]] static ExpeditionShopRules from_dict(const Json& data);
    // Key by key: a number becomes a whole number (cut toward zero), any other value 0.
    [[nodiscard]] static RarityTable ints_by_key(const Json& table);

    // "" for an empty reason, else the table's words for the code, else the code itself.
    [[nodiscard]] std::string refusal_words(const std::string& reason) const;
};

}  // namespace quennor
