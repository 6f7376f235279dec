/*
 * Resolves the ending from the finished run and compares its id.
 */
#include "core/achievements/conditions/ending_condition.h"

#include <nlohmann/json.hpp>

#include "core/data/story_data.h"
#include "core/story/story_runner.h"

namespace quennor {

bool EndingCondition::holds(const AchievementConditionContext& ctx) const {
    // Must come first, because the story is dereferenced below without a null test.
    if (!ctx.story_finished()) {
        return false;
    }
    const StoryEndingData* ending = ctx.runner.story()->ending_for(ctx.runner.run());
    return ending && ending->id == ctx.text("ending");
}

}  // namespace quennor
