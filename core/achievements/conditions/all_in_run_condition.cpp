/*
 * Gathers the indexes of nested conditions as they come true, possibly several in one call, and
 * holds once as many are stored as the list has.
 */
#include "core/achievements/conditions/all_in_run_condition.h"

#include <nlohmann/json.hpp>
#include <unordered_set>

namespace quennor {

void AllInRunCondition::observe(AchievementConditionContext& ctx) const {
    Json met = ctx.value.is_array() ? ctx.value : Json::array();
    std::unordered_set<std::int64_t> seen;
    for (const Json& index : met) {
        // An entry read as -1 matches no nested condition, since indexes start at 0.
        seen.insert(whole(index, -1));
    }
    const Json& nested = ctx.list("of");
    bool added = false;
    for (std::size_t i = 0; i < nested.size(); ++i) {
        const auto index = static_cast<std::int64_t>(i);
        if (!seen.contains(index) && nested_holds(ctx, nested[i])) {
            met.push_back(index);
            added = true;
        }
    }
    if (added) {
        ctx.value = std::move(met);
    }
}

bool AllInRunCondition::holds(const AchievementConditionContext& ctx) const {
    const std::size_t met = ctx.value.is_array() ? ctx.value.size() : 0;
    // With three conditions, [2, 0] gives 2 >= 3, not yet met.
    return met >= ctx.list("of").size();
}

}  // namespace quennor
