#pragma once
// "ending": the story is finished with the ending named under "ending".

#include "core/achievements/achievement_condition_handler.h"

namespace quennor {

class EndingCondition : public AchievementConditionHandler {
public:
    [[nodiscard]] bool holds(const AchievementConditionContext& ctx) const override;
};

}  // namespace quennor
