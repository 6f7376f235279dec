#pragma once
// "take_gold_noted": "at_least" gold items noted and none taken (resolved) in a whole run. Progress:
// {"count", "broken"}.

#include "core/achievements/achievement_condition_handler.h"

namespace quennor {

class TakeGoldNotedCondition : public AchievementConditionHandler {
public:
    void observe(AchievementConditionContext& ctx) const override;
    [[nodiscard]] bool holds(const AchievementConditionContext& ctx) const override;
    [[nodiscard]] bool needs_whole_run() const override { return true; }
};

}  // namespace quennor
