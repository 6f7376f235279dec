/*
 * Copies an investigator's JSON fields into a plain record, then answers questions about it: the
 * deck spelled out card by card, and the maxima with the balance as fallback.
 */
#include "core/data/investigator_data.h"

#include "core/data/balance_data.h"
#include "core/data/document_field.h"

namespace quennor {

InvestigatorData InvestigatorData::from_dict(const Json& data) {
    InvestigatorData investigator;
    investigator.id = json::string_or(data, "id");
    investigator.name = json::string_or(data, "name");
    investigator.archetype = json::string_or(data, "archetype");
    investigator.max_health = json::int_or(data, "max_health");
    investigator.max_sanity = json::int_or(data, "max_sanity");
    const Json& deck = document_field(data, "starting_deck");
    // Anything but an array leaves the starting deck empty.
    if (deck.is_array()) {
        for (const auto& entry : deck) {
            investigator.starting_deck.push_back({json::string_or(entry, "card_id"), json::int_or(entry, "copies")});
        }
    }
    investigator.art_id = json::string_or(data, "art_id");
    return investigator;
}

std::vector<std::string> InvestigatorData::starting_card_ids() const {
    std::vector<std::string> ids;
    for (const auto& entry : starting_deck) {
        // Entries "a" with 2 copies and "b" with 1 give a, a, b; zero or fewer copies give
        // nothing.
        for (int copy = 0; copy < entry.copies; ++copy) {
            ids.push_back(entry.card_id);
        }
    }
    return ids;
}

int InvestigatorData::max_health_with(const BalanceData& balance) const {
    // Zero or below counts as unset: 0 takes the balance's value, 12 stays 12.
    return max_health > 0 ? max_health : balance.max_health;
}

int InvestigatorData::max_sanity_with(const BalanceData& balance) const {
    return max_sanity > 0 ? max_sanity : balance.max_sanity;
}

}  // namespace quennor
