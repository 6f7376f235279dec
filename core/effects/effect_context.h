#pragma once
// One resolution of a list of effects: the player's side of the fight, the copy being played or held, the
// enemy chosen for it, and the resolver, set by the first resolve that receives the context.

#include "core/cards/card_instance.h"
#include "core/combat/combat_context.h"
#include "core/combat/enemy.h"

namespace quennor {

class EffectResolver;
class RunState;

class EffectContext {
public:
    EffectContext(CombatContext& combat, CardRef source = nullptr, EnemyRef target = nullptr)
        : combat(&combat), source(std::move(source)), target(std::move(target)) {}

    [[nodiscard]] RunState& run() const { return combat->run(); }

    CombatContext* combat;
    CardRef source;
    EnemyRef target;
    EffectResolver* resolver = nullptr;
};

}  // namespace quennor
