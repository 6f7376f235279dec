#pragma once
// One offer of cards after a won fight: choices drawn from a weighted pool of the cards that suit the
// investigator, taken (one card into the discard pile through the transformer) or skipped. The story runner
// holds it until the player answers; the shop uses the same pool and weighted draw.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/cards/card_instance.h"
#include "platform/json.h"

namespace quennor {

class BalanceData;
class CardDatabase;
class Rng;
class RunState;

class CardReward {
public:
    using Weights = std::map<std::string, int>;  // by lower-case rarity name
    using Pool = std::vector<std::pair<std::string, int>>;

    static constexpr const char* NEUTRAL_CLASS = "neutral";
    static constexpr const char* ALREADY_ANSWERED = "the reward was already taken or skipped";
    static constexpr const char* NO_CHOICE = "no choice %d";

    // A non-empty `rarity_weights` replaces the balance's rarity weights as a whole.
    [[nodiscard]] static CardReward offer(RunState& run, const CardDatabase& db, const BalanceData& balance,
                                          const std::string& archetype, const std::vector<std::string>& unlocked = {},
                                          const Weights& rarity_weights = {});
    // No choices, not taken: after a fight that gives no card.
    [[nodiscard]] static CardReward none(RunState& run);
    // Every card with a weight above 0, in the database's order.
    [[nodiscard]] static Pool pool(const CardDatabase& db, const BalanceData& balance, const std::string& archetype,
                                   const std::vector<std::string>& unlocked, const Weights& weights = {});
    // Weighted draw without replacement: one draw per id, min(count, pool size) ids.
    [[nodiscard]] static std::vector<std::string> draw(const Pool& pairs, int count, Rng& rng);

    [[nodiscard]] const std::vector<std::string>& choices() const { return _choices; }
    [[nodiscard]] bool taken() const { return _taken; }

    // The new copy in the discard pile, or null.
    CardRef take(int index);
    void skip() { _taken = true; }

    // {"choices", "taken"}
    [[nodiscard]] Json to_save() const;
    // Draws nothing. A fragment of the wrong shape gives an error line and nullopt.
    [[nodiscard]] static std::optional<CardReward> restored(const Json& saved, RunState& run);

private:
    CardReward(RunState& run, std::vector<std::string> choices) : _run(&run), _choices(std::move(choices)) {}

    RunState* _run;
    std::vector<std::string> _choices;
    bool _taken = false;
};

}  // namespace quennor
