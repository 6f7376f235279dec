#pragma once
// "expedition_boss": the boss named under "boss" beaten in the runner's Expedition.

#include "core/achievements/achievement_condition_handler.h"

namespace quennor {

class ExpeditionBossCondition : public AchievementConditionHandler {
public:
    [[nodiscard]] bool holds(const AchievementConditionContext& ctx) const override;
};

}  // namespace quennor
