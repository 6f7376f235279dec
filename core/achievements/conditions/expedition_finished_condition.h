#pragma once
// "expedition_finished": the runner's Expedition is finished.

#include "core/achievements/achievement_condition_handler.h"

namespace quennor {

class ExpeditionFinishedCondition : public AchievementConditionHandler {
public:
    [[nodiscard]] bool holds(const AchievementConditionContext& ctx) const override;
};

}  // namespace quennor
