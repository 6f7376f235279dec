/*
 * Reads a shop's stock sizes, prices and refusal texts, and supplies the rarity table reader that
 * the elite and curious rules use as well.
 */
#include "core/expedition/expedition_shop_rules.h"

#include <nlohmann/json.hpp>

#include "core/data/record_fields.h"

namespace quennor {

using record_fields::truncated;

ExpeditionShopRules ExpeditionShopRules::from_dict(const Json& data) {
    ExpeditionShopRules rules;
    rules.title = json::string_or(data, "title");
    rules.line = json::string_or(data, "line");
    rules.cards = truncated(data, "cards", 0);
    rules.card_prices = ints_by_key(document_field(data, "card_prices"));
    rules.pocket_items = truncated(data, "pocket_items", 0);
    rules.pocket_price = truncated(data, "pocket_price", 0);
    rules.remove_price = truncated(data, "remove_price", 0);
    const Json& refusals = document_field(data, "refusals");
    if (refusals.is_object()) {
        for (auto it = refusals.begin(); it != refusals.end(); ++it) {
            // An entry that is not text is left out, so refusal_words falls back to the bare code
            // for it.
            if (it.value().is_string()) {
                rules.refusals[it.key()] = it.value().get<std::string>();
            }
        }
    }
    return rules;
}

RarityTable ExpeditionShopRules::ints_by_key(const Json& table) {
    RarityTable values;
    if (table.is_object()) {
        for (auto it = table.begin(); it != table.end(); ++it) {
            // A key whose value is no number stays in the table with 0, and names are not compared
            // with RARITIES here.
            values[it.key()] = record_fields::truncated_value(it.value(), 0);
        }
    }
    return values;
}

std::string ExpeditionShopRules::refusal_words(const std::string& reason) const {
    // An empty reason is answered before the lookup, so even a table entry under an empty key
    // cannot give it words.
    if (reason.empty()) {
        return "";
    }
    auto it = refusals.find(reason);
    return it == refusals.end() ? reason : it->second;
}

}  // namespace quennor
