#pragma once
// "finish_with": a whole run reaches the story's end without breaking its rules (a sanity floor, no clues
// lost) and, when asked, with no Madness card in the deck. Progress: true once broken.

#include "core/achievements/achievement_condition_handler.h"

namespace quennor {

class FinishWithCondition : public AchievementConditionHandler {
public:
    void observe(AchievementConditionContext& ctx) const override;
    [[nodiscard]] bool holds(const AchievementConditionContext& ctx) const override;
    [[nodiscard]] bool needs_whole_run() const override { return true; }
};

}  // namespace quennor
