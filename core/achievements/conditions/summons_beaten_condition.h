#pragma once
// "summons_beaten": a whole story run that summoned at least "at_least" horrors through whisper choices
// and beat every one of them. Progress: {"summoned", "beaten"}.

#include "core/achievements/achievement_condition_handler.h"

namespace quennor {

class SummonsBeatenCondition : public AchievementConditionHandler {
public:
    void observe(AchievementConditionContext& ctx) const override;
    [[nodiscard]] bool holds(const AchievementConditionContext& ctx) const override;
    [[nodiscard]] bool needs_whole_run() const override { return true; }
};

}  // namespace quennor
