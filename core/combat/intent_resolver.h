#pragma once
// The intent registry: one handler per intent type. The fight builds one with the six built-in handlers and
// hands it each living enemy's shown intent in the enemy turn.

#include <array>
#include <memory>
#include <string>

#include "core/combat/intent_handler.h"
#include "core/combat/intent_outcome.h"
#include "core/data/intent_data.h"

namespace quennor {

class CombatContext;
class Enemy;

class IntentResolver {
public:
    static constexpr std::size_t TYPE_COUNT = 6;
    static constexpr const char* NO_HANDLER = "no handler for intent %s";
    static constexpr const char* NOT_LINKED = "%s is not linked to an enemy";

    [[nodiscard]] static std::shared_ptr<IntentResolver> create_default();
    // A second registration of a type replaces the first.
    void register_(IntentData::Type type, std::shared_ptr<const IntentHandler> handler);
    [[nodiscard]] static std::string type_name(IntentData::Type type) { return IntentData::type_name(type); }

    IntentOutcome act(const IntentData& intent, Enemy& enemy, CombatContext& combat) const;

private:
    std::array<std::shared_ptr<const IntentHandler>, TYPE_COUNT> _handlers;
};

}  // namespace quennor
