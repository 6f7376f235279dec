#include "core/achievements/conditions/sequence_condition.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace quennor {

namespace {

const Json& steps_of(const AchievementConditionContext& ctx) {
    static const Json NONE = Json::array();
    auto steps = ctx.condition.find("steps");
    return steps != ctx.condition.end() && steps->is_array() ? *steps : NONE;
}

}  // namespace

void SequenceCondition::observe(AchievementConditionContext& ctx) const {
    const Json& steps = steps_of(ctx);
    const std::int64_t next = std::max<std::int64_t>(0, whole(ctx.value));
    if (next < static_cast<std::int64_t>(steps.size()) && nested_holds(ctx, steps[static_cast<std::size_t>(next)])) {
        ctx.value = next + 1;
    }
}

bool SequenceCondition::holds(const AchievementConditionContext& ctx) const {
    return whole(ctx.value) >= static_cast<std::int64_t>(steps_of(ctx).size());
}

}  // namespace quennor
