#pragma once
// An investigator: name, archetype (the card class that rewards offer), optional maxima and a starting
// deck. Built from a validated file; read-only after.

#include <string>
#include <vector>

#include "platform/json.h"

namespace quennor {

class BalanceData;

class InvestigatorData {
public:
    struct DeckEntry {
        std::string card_id;
        int copies = 0;
    };

    std::string id;
    std::string name;
    std::string archetype;
    int max_health = 0;  // 0: the balance's
    int max_sanity = 0;  // 0: the balance's
    std::vector<DeckEntry> starting_deck;
    std::string art_id;

    [[nodiscard]] static InvestigatorData from_dict(const Json& data);

    // The entries in file order, each card id repeated by its copies.
    [[nodiscard]] std::vector<std::string> starting_card_ids() const;
    [[nodiscard]] int max_health_with(const BalanceData& balance) const;
    [[nodiscard]] int max_sanity_with(const BalanceData& balance) const;
};

}  // namespace quennor
