#pragma once
// "all_in_run": every nested condition of "of" met at some moment of the run. Progress: the indexes met,
// in the order they were met.

#include "core/achievements/achievement_condition_handler.h"

namespace quennor {

class AllInRunCondition : public AchievementConditionHandler {
public:
    void observe(AchievementConditionContext& ctx) const override;
    [[nodiscard]] bool holds(const AchievementConditionContext& ctx) const override;
};

}  // namespace quennor
