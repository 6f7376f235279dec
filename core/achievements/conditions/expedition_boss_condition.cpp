#include "core/achievements/conditions/expedition_boss_condition.h"

namespace quennor {

bool ExpeditionBossCondition::holds(const AchievementConditionContext& ctx) const {
    // Runners carry no Expedition state yet, so no boss of one can have been beaten.
    (void)ctx;
    return false;
}

}  // namespace quennor
