/*
 * Reads an act and its optional boss reward from JSON; fields left out fall back to neutral
 * values, 100 percent for health and gold and 0 for the bonuses.
 */
#include "core/expedition/expedition_act.h"

#include <nlohmann/json.hpp>

#include "core/data/record_fields.h"

namespace quennor {

using record_fields::truncated;

ExpeditionBossReward ExpeditionBossReward::from_dict(const Json& data) {
    ExpeditionBossReward reward;
    reward.gold = ExpeditionRowRule::pair(document_field(data, "gold"));
    reward.rarity_weights = ExpeditionShopRules::ints_by_key(document_field(data, "rarity_weights"));
    return reward;
}

ExpeditionAct ExpeditionAct::from_dict(const Json& data) {
    ExpeditionAct act;
    act.id = json::string_or(data, "id");
    act.act = json::string_or(data, "act");
    act.health_percent = truncated(data, "health_percent", 100);
    act.attack_bonus = truncated(data, "attack_bonus", 0);
    act.horror_bonus = truncated(data, "horror_bonus", 0);
    act.gold_percent = truncated(data, "gold_percent", 100);
    // Stays empty when the document has no reward, so an act without one differs from an act whose
    // reward is zero gold.
    if (has_field(data, "boss_reward")) {
        act.boss_reward = ExpeditionBossReward::from_dict(document_field(data, "boss_reward"));
    }
    return act;
}

}  // namespace quennor
