/*
 * Watches the run for a broken rule, which observe() records for good, and judges the finished run
 * in holds().
 */
#include "core/achievements/conditions/finish_with_condition.h"

#include <nlohmann/json.hpp>

#include "core/story/story_runner.h"

namespace quennor {

namespace {

bool sanity_too_low(const AchievementConditionContext& ctx) {
    auto percent = ctx.condition.find("min_sanity_percent");
    if (percent == ctx.condition.end()) {
        return false;
    }
    const RunState& run = ctx.runner.run();
    // In reals: a percent from the content may be any whole number.
    const double floor = static_cast<double>(run.max_sanity()) * static_cast<double>(AchievementConditionHandler::whole(*percent));
    // Both sides are scaled by 100 instead of dividing. With a maximum of 20 and 50 percent the
    // floor is 1000: sanity 10 gives 1000 and passes, 9 gives 900 and breaks the rule.
    return static_cast<double>(run.sanity()) * 100.0 < floor;
}

bool clues_lost(const AchievementConditionContext& ctx) {
    if (!json::bool_or(ctx.condition, "no_clues_lost")) {
        return false;
    }
    const InvestigationSceneState* scene = ctx.runner.scene();
    // Forfeited clues count only once the scene has ended.
    return scene && (scene->clues_lost() > 0 || (scene->is_ended() && scene->forfeited_clues() > 0));
}

}  // namespace

void FinishWithCondition::observe(AchievementConditionContext& ctx) const {
    // Sanity regained later doesn't undo a break.
    if (ctx.value == true) {
        return;
    }
    if (sanity_too_low(ctx) || clues_lost(ctx)) {
        ctx.value = true;
    }
}

bool FinishWithCondition::holds(const AchievementConditionContext& ctx) const {
    if (ctx.value == true || !ctx.story_finished()) {
        return false;
    }
    // Madness is counted only at the finish, not during the run.
    return !json::bool_or(ctx.condition, "no_madness") || ctx.runner.run().madness_cards() == 0;
}

}  // namespace quennor
