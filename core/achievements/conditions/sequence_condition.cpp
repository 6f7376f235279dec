/*
 * Moves a stored index forward through the steps and holds when it reaches their number.
 */
#include "core/achievements/conditions/sequence_condition.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace quennor {

void SequenceCondition::observe(AchievementConditionContext& ctx) const {
    const Json& steps = ctx.list("steps");
    const std::int64_t next = std::max<std::int64_t>(0, whole(ctx.value));
    // An if and not a loop: from 0, an action that meets steps 0 and 1 moves only to 1.
    if (next < static_cast<std::int64_t>(steps.size()) && nested_holds(ctx, steps[static_cast<std::size_t>(next)])) {
        ctx.value = next + 1;
    }
}

bool SequenceCondition::holds(const AchievementConditionContext& ctx) const {
    return whole(ctx.value) >= static_cast<std::int64_t>(ctx.list("steps").size());
}

}  // namespace quennor
