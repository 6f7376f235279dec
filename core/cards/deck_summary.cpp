/*
 * Groups card copies for display: by tab, with a count for each, or as stacks of equal cards.
 * tab_counts relies on tab_of, which gives each copy exactly one tab, and stacks works on its own
 * sorted list, so the caller's order stays as it was.
 */
#include "core/cards/deck_summary.h"

#include <algorithm>
#include <unordered_map>

#include "core/data/card_database.h"

namespace quennor {

std::string DeckSummary::tab_of(const CardRef& copy, const CardDatabase& db) {
    auto data = copy ? copy->current_data(db) : nullptr;
    if (!data) {
        return "unknown";
    }
    // The order of the tests decides: an Unknowable madness card is "madness", but an Unknowable
    // attack is "unknown".
    if (data->card_type() == CardData::CardType::MADNESS) {
        return "madness";
    }
    if (data->has_tag(CardTag::UNKNOWABLE)) {
        return "unknown";
    }
    if (data->card_type() == CardData::CardType::ATTACK) {
        return "attacks";
    }
    if (data->card_type() == CardData::CardType::POWER) {
        return "powers";
    }
    return "skills";
}

std::map<std::string, int> DeckSummary::tab_counts(const std::vector<CardRef>& copies, const CardDatabase& db) {
    std::map<std::string, int> counts;
    // Seeds every tab with zero so that empty tabs appear in the result too.
    for (const char* tab : TABS) {
        counts[tab] = 0;
    }
    // Null copies count here and under "unknown", so the total matches the sum of the other tabs.
    counts["all"] = static_cast<int>(copies.size());
    for (const auto& copy : copies) {
        ++counts[tab_of(copy, db)];
    }
    return counts;
}

std::vector<DeckSummary::Stack> DeckSummary::stacks(const std::vector<CardRef>& copies) {
    std::vector<CardRef> sorted;
    sorted.reserve(copies.size());
    std::copy_if(copies.begin(), copies.end(), std::back_inserter(sorted), [](const CardRef& c) { return c != nullptr; });
    // Makes the result independent of pile order: each stack shows its lowest instance id, and
    // stacks follow those ids.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const CardRef& a, const CardRef& b) { return a->instance_id() < b->instance_id(); });
    std::vector<Stack> result;
    std::unordered_map<std::string, std::size_t> index;  // card id plus flag to stack position
    for (const auto& copy : sorted) {
        const std::string key = copy->card_id() + (copy->upgraded() ? "\n+" : "\n");
        // The position is stored only for a new key. Copies of A, B, A get positions 0, 1, 0,
        // giving counts of 2 and 1.
        auto [it, fresh] = index.try_emplace(key, result.size());
        if (fresh) {
            result.push_back({copy, 0});
        }
        ++result[it->second].count;
    }
    return result;
}

std::string DeckSummary::tab_label(const std::string& tab) {
    for (std::size_t i = 0; i < std::size(TABS); ++i) {
        if (tab == TABS[i]) {
            // Labels pair with tabs by position, so both lists must keep the same order.
            return LABELS[i];
        }
    }
    return tab;
}

}  // namespace quennor
