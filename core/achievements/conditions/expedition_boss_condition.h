#pragma once
// "expedition_boss": the boss named under "boss" beaten in the runner's Expedition, in this act or an
// earlier one.

#include <string>

#include "core/achievements/achievement_condition_handler.h"

namespace quennor {

class ExpeditionState;

class ExpeditionBossCondition : public AchievementConditionHandler {
public:
    [[nodiscard]] bool holds(const AchievementConditionContext& ctx) const override;

    // The current act's boss when it is that boss and the act is over or its boss fight won (`fight_won`);
    // otherwise a leg of an earlier act names it.
    [[nodiscard]] static bool beaten(const ExpeditionState& expedition, const std::string& boss, bool fight_won);
};

}  // namespace quennor
