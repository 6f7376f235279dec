#pragma once
// "use_kinds": consumable items of every use kind under "kinds" used. Progress: the use kinds used, each
// once, in order of first use.

#include "core/achievements/achievement_condition_handler.h"

namespace quennor {

class UseKindsCondition : public AchievementConditionHandler {
public:
    void observe(AchievementConditionContext& ctx) const override;
    [[nodiscard]] bool holds(const AchievementConditionContext& ctx) const override;
};

}  // namespace quennor
