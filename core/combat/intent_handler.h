#pragma once
// Carries out one kind of enemy intent against the player's side of the fight. The base reports a missing act().

#include "core/combat/intent_outcome.h"
#include "core/data/intent_data.h"

namespace quennor {

class CombatContext;
class Enemy;

class IntentHandler {
public:
    static constexpr const char* NO_ACT = "no act() for intent %s";

    virtual ~IntentHandler() = default;
    virtual IntentOutcome act(const IntentData& intent, Enemy& enemy, CombatContext& combat) const;
};

}  // namespace quennor
