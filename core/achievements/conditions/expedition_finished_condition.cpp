/*
 * Reads the finished flag of the runner's Expedition, and is false when there is none.
 */
#include "core/achievements/conditions/expedition_finished_condition.h"

#include "core/expedition/expedition_state.h"

namespace quennor {

bool ExpeditionFinishedCondition::holds(const AchievementConditionContext& ctx) const {
    const ExpeditionState* expedition = ctx.expedition();
    return expedition && expedition->finished;
}

}  // namespace quennor
