#pragma once
// "choice": the whisper card named under "card" answered with the choice labelled "choice".

#include "core/achievements/achievement_condition_handler.h"

namespace quennor {

class ChoiceCondition : public AchievementConditionHandler {
public:
    [[nodiscard]] bool holds(const AchievementConditionContext& ctx) const override;
};

}  // namespace quennor
