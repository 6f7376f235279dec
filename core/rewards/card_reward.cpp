/*
 * Builds an offer in two steps, first a weighted pool of eligible cards, then a draw from the
 * run's generator, and lets it be answered once. A reward keeps a pointer to its run, which must
 * outlive it, because taking a card goes through that run's transformer. The save holds the drawn
 * ids and the answered flag, so a restored offer shows the same cards without moving the
 * generator.
 */
#include "core/rewards/card_reward.h"

#include <nlohmann/json.hpp>
#include <unordered_set>

#include "core/data/balance_data.h"
#include "core/data/card_database.h"
#include "core/rng.h"
#include "core/run_state.h"
#include "platform/format.h"
#include "platform/log.h"

namespace quennor {

namespace {
constexpr const char* CARD_REWARD_OWNER = "CardReward";
constexpr const char* BAD_SAVED_REWARD = "saved reward is not {\"choices\": [card ids], \"taken\": bool}";

// A weight of 0 means the card can't be offered. Class and lock are tested first, so the rarity
// table is read only for cards that may appear.
int weight_of(const CardData& card, const BalanceData& balance, const std::string& archetype,
              const std::unordered_set<std::string>& unlocked, const CardReward::Weights& weights) {
    const std::string card_class = CardData::class_name(card.card_class());
    if (card_class != archetype && card_class != CardReward::NEUTRAL_CLASS) {
        return 0;
    }
    // A card is locked when its unlock source starts with one of the balance's prefixes. An id in
    // the unlocked set skips the test, and a source that matches no prefix needs no unlock.
    if (!unlocked.contains(card.id())) {
        for (const auto& prefix : balance.locked_unlock_prefixes) {
            if (card.unlock_source().starts_with(prefix)) {
                return 0;
            }
        }
    }
    // The two tables are not merged: a rarity that the caller's table leaves out weighs 0, even if
    // the balance lists it.
    const auto& table = weights.empty() ? balance.card_reward_weights : weights;
    auto it = table.find(CardData::rarity_name(card.rarity()));
    return it == table.end() ? 0 : it->second;
}
}  // namespace

CardReward CardReward::offer(RunState& run, const CardDatabase& db, const BalanceData& balance,
                             const std::string& archetype, const std::vector<std::string>& unlocked,
                             const Weights& rarity_weights) {
    return CardReward(run, draw(pool(db, balance, archetype, unlocked, rarity_weights), balance.card_reward_choices,
                                run.rng()));
}

CardReward CardReward::none(RunState& run) {
    return CardReward(run, {});
}

CardReward::Pool CardReward::pool(const CardDatabase& db, const BalanceData& balance, const std::string& archetype,
                                  const std::vector<std::string>& unlocked, const Weights& weights) {
    const std::unordered_set<std::string> unlocked_set(unlocked.begin(), unlocked.end());
    Pool pairs;
    for (const auto& card : db.get_all()) {
        const int weight = weight_of(*card, balance, archetype, unlocked_set, weights);
        if (weight > 0) {
            pairs.emplace_back(card->id(), weight);
        }
    }
    return pairs;
}

std::vector<std::string> CardReward::draw(const Pool& pairs, int count, Rng& rng) {
    std::vector<std::string> ids;
    std::vector<std::int64_t> weights;
    for (const auto& [id, weight] : pairs) {
        // A pool handed in by a caller may hold weights of 0 or less; they can never be chosen.
        if (weight > 0) {
            ids.push_back(id);
            weights.push_back(weight);
        }
    }
    std::vector<std::string> drawn;
    while (static_cast<int>(drawn.size()) < count && !ids.empty()) {
        // Summed anew each round, because the last pick has left the lists. With weights 60, 30
        // and 10 the roll is 1 to 100; a roll of 75 passes 60, leaves 15, and 15 fits in 30, so
        // the second id is chosen and the next round rolls 1 to 70.
        std::int64_t total = 0;
        for (auto weight : weights) {
            total += weight;
        }
        std::int64_t roll = rng.draw(std::int64_t{1}, total);
        std::size_t chosen = 0;
        while (roll > weights[chosen]) {
            roll -= weights[chosen];
            ++chosen;
        }
        drawn.push_back(ids[chosen]);
        // Both lists lose the same index, or the remaining ids would be paired with the wrong
        // weights.
        ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(chosen));
        weights.erase(weights.begin() + static_cast<std::ptrdiff_t>(chosen));
    }
    return drawn;
}

CardRef CardReward::take(int index) {
    if (_taken) {
        log::error(CARD_REWARD_OWNER, ALREADY_ANSWERED);
        return nullptr;
    }
    if (index < 0 || index >= static_cast<int>(_choices.size())) {
        log::error(CARD_REWARD_OWNER, format(NO_CHOICE, index));
        return nullptr;
    }
    // Set before the insert, so the reward is used up even when the insert gives null. A bad index
    // returns earlier and leaves the offer open.
    _taken = true;
    return _run->transformer().insert(_choices[static_cast<std::size_t>(index)], DeckState::Pile::DISCARD,
                                      CardTransformer::Reason::REWARD);
}

Json CardReward::to_save() const {
    Json saved = Json::object();
    saved["choices"] = _choices;
    saved["taken"] = _taken;
    return saved;
}

std::optional<CardReward> CardReward::restored(const Json& saved, RunState& run) {
    auto fail = [] {
        log::error(CARD_REWARD_OWNER, BAD_SAVED_REWARD);
        return std::nullopt;
    };
    if (!saved.is_object()) {
        return fail();
    }
    auto choices = saved.find("choices");
    auto taken = saved.find("taken");
    if (choices == saved.end() || !choices->is_array() || taken == saved.end() || !taken->is_boolean()) {
        return fail();
    }
    std::vector<std::string> ids;
    for (const auto& id : *choices) {
        if (!id.is_string()) {
            return fail();
        }
        ids.push_back(id.get<std::string>());
    }
    // The ids are taken as saved, without a look into the card database.
    CardReward reward(run, std::move(ids));
    reward._taken = taken->get<bool>();
    return reward;
}

}  // namespace quennor
