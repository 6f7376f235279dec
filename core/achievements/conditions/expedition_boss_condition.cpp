/*
 * Looks for the named boss first in the current act, then among the legs of the acts before it.
 */
#include "core/achievements/conditions/expedition_boss_condition.h"

#include <algorithm>

#include "core/data/region_data.h"
#include "core/expedition/expedition_state.h"
#include "core/combat/combat.h"
#include "core/story/story_runner.h"

namespace quennor {

bool ExpeditionBossCondition::holds(const AchievementConditionContext& ctx) const {
    const ExpeditionState* expedition = ctx.expedition();
    if (!expedition) {
        return false;
    }
    const Combat* fight = ctx.runner.combat();
    return beaten(*expedition, ctx.text("boss"), fight && fight->outcome() == Combat::Outcome::WON);
}

bool ExpeditionBossCondition::beaten(const ExpeditionState& expedition, const std::string& boss, bool fight_won) {
    // An empty name would otherwise match an act or leg whose boss is empty too.
    if (boss.empty()) {
        return false;
    }
    if (expedition.boss == boss) {
        // When the current boss matches, this alone decides; a won fight counts only at the boss.
        return expedition.finished || expedition.between_acts || (expedition.at_boss() && fight_won);
    }
    if (!expedition.region_data) {
        return false;
    }
    const auto& legs = expedition.region_data->legs;
    // Act 2 searches legs 0 and 1. The clamp keeps the end of the search inside the list.
    const auto earlier = static_cast<std::size_t>(std::clamp<std::int64_t>(expedition.act, 0, legs.size()));
    return std::any_of(legs.begin(), legs.begin() + static_cast<std::ptrdiff_t>(earlier),
                       [&](const RegionLeg& leg) { return leg.boss == boss; });
}

}  // namespace quennor
