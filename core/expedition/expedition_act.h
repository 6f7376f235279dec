#pragma once
// One act of an Expedition: its display word, how much harder its fights are, how its gold is scaled and,
// for every act but the last, what beating its boss brings.

#include <optional>
#include <string>

#include "core/combat/enemy_scale.h"
#include "core/expedition/expedition_row_rule.h"
#include "core/expedition/expedition_shop_rules.h"
#include "platform/json.h"

namespace quennor {

class ExpeditionBossReward {
public:
    WholePair gold;
    RarityTable rarity_weights;

    [[nodiscard]] static ExpeditionBossReward from_dict(const Json& data);
};

class ExpeditionAct {
public:
    std::string id;
    std::string act;  // the display word, filled into "{act}"
    int health_percent = 100;
    int attack_bonus = 0;
    int horror_bonus = 0;
    int gold_percent = 100;
    std::optional<ExpeditionBossReward> boss_reward;

    [[nodiscard]] static ExpeditionAct from_dict(const Json& data);
    // The act's enemy scale: its health percent and bonuses.
    [[nodiscard]] EnemyScale scale() const { return EnemyScale(health_percent, attack_bonus, horror_bonus); }
};

}  // namespace quennor
