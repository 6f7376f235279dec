#pragma once
// "cut_short": a story run ended in death or insanity.

#include "core/achievements/achievement_condition_handler.h"

namespace quennor {

class CutShortCondition : public AchievementConditionHandler {
public:
    [[nodiscard]] bool holds(const AchievementConditionContext& ctx) const override;
};

}  // namespace quennor
