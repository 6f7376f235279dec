/*
 * Holds when the runner has a story and its run is over.
 */
#include "core/achievements/conditions/cut_short_condition.h"

#include "core/story/story_runner.h"

namespace quennor {

bool CutShortCondition::holds(const AchievementConditionContext& ctx) const {
    return ctx.runner.story() && ctx.runner.run().is_over();
}

}  // namespace quennor
