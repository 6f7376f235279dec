/*
 * Compares the id of the card acted on, once the action counts as a study.
 */
#include "core/achievements/conditions/study_condition.h"

#include "core/data/location_card_data.h"

namespace quennor {

bool StudyCondition::holds(const AchievementConditionContext& ctx) const {
    const LocationCardData* card = ctx.acted_on();
    return ctx.is_study() && card && card->id == ctx.text("card");
}

}  // namespace quennor
