#pragma once
// "count": "at_least" events of the kind under "event" ("horror_studied": prepared horrors;
// "lore_clue_studied": distinct clue cards with lore studied). Progress: a number, or the clue card ids.

#include "core/achievements/achievement_condition_handler.h"

namespace quennor {

class CountCondition : public AchievementConditionHandler {
public:
    void observe(AchievementConditionContext& ctx) const override;
    [[nodiscard]] bool holds(const AchievementConditionContext& ctx) const override;
};

}  // namespace quennor
