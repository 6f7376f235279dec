#pragma once
// The rest between seasons (and at Expedition rest stations and between acts): heal, restore sanity, remove
// a Madness card or upgrade a card. Stateless: each call takes the run and the card database, and the
// caller passes its own amounts (-1 keeps the balance's).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/cards/card_instance.h"

namespace quennor {

class BalanceData;
class CardDatabase;
class RunState;

class SeasonRest {
public:
    enum class Choice { HEALTH, SANITY, REMOVE_MADNESS, UPGRADE };

    // The lower-case names player actions carry.
    static constexpr const char* CHOICE_NAMES[] = {"health", "sanity", "remove_madness", "upgrade"};

    [[nodiscard]] static std::string choice_name(Choice choice);
    // Exactly one of the lower-case names; nullopt for anything else ("Health" included).
    [[nodiscard]] static std::optional<Choice> choice_named(std::string_view name);

    // HEALTH and SANITY always, then REMOVE_MADNESS and UPGRADE when they have a card to act on.
    [[nodiscard]] static std::vector<Choice> available(const RunState& run, const CardDatabase& db);
    // Maximum health × percent / 100, the remainder dropped; a negative percent takes the balance's.
    [[nodiscard]] static int health_amount(const RunState& run, const BalanceData& balance, int health_percent = -1);
    // The deck's cards whose current data is a Madness card, in deck order.
    [[nodiscard]] static std::vector<CardRef> removable(const RunState& run, const CardDatabase& db);
    // The deck's cards not yet upgraded whose record has an upgrade, in deck order.
    [[nodiscard]] static std::vector<CardRef> upgradable(const RunState& run, const CardDatabase& db);

    // False (and nothing changes) when the run is over, the choice is not on offer, or the card does not
    // fit the choice. `health_percent` and `sanity` -1 take the balance's rest amounts.
    static bool apply(RunState& run, const CardDatabase& db, const BalanceData& balance, Choice choice,
                      const CardRef& card = nullptr, int health_percent = -1, int sanity = -1);
};

}  // namespace quennor
