#include "core/achievements/conditions/expedition_finished_condition.h"

namespace quennor {

bool ExpeditionFinishedCondition::holds(const AchievementConditionContext& ctx) const {
    // Runners carry no Expedition state yet, so no runner has a finished Expedition.
    (void)ctx;
    return false;
}

}  // namespace quennor
