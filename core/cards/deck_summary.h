#pragma once
// Groups and sorts card copies for the deck page: the tab of each copy, the count per tab, and stacks of
// equal copies.

#include <map>
#include <string>
#include <vector>

#include "core/cards/card_instance.h"

namespace quennor {

class CardDatabase;

class DeckSummary {
public:
    static constexpr const char* TABS[] = {"all", "attacks", "skills", "powers", "madness", "unknown"};
    static constexpr const char* LABELS[] = {"All", "Attacks", "Skills", "Powers", "Madness", "Unknown"};

    struct Stack {
        CardRef card;  // the copy with the lowest instance id
        int count = 0;
    };

    [[nodiscard]] static std::string tab_of(const CardRef& copy, const CardDatabase& db);
    // Every tab, 0 where no copy falls.
    [[nodiscard]] static std::map<std::string, int> tab_counts(const std::vector<CardRef>& copies,
                                                               const CardDatabase& db);
    // Copies of the same card and upgraded flag, ordered by their lowest instance id.
    [[nodiscard]] static std::vector<Stack> stacks(const std::vector<CardRef>& copies);
    // The tab name itself when it has no label.
    [[nodiscard]] static std::string tab_label(const std::string& tab);
};

}  // namespace quennor
