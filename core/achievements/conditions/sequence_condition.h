#pragma once
// "sequence": the steps met one after another, at most one step per action. Progress: the index of the
// next step to meet, no entry while it is 0.

#include "core/achievements/achievement_condition_handler.h"

namespace quennor {

class SequenceCondition : public AchievementConditionHandler {
public:
    void observe(AchievementConditionContext& ctx) const override;
    [[nodiscard]] bool holds(const AchievementConditionContext& ctx) const override;
};

}  // namespace quennor
