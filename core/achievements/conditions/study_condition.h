#pragma once
// "study": a study, not misread, of the clue card named under "card".

#include "core/achievements/achievement_condition_handler.h"

namespace quennor {

class StudyCondition : public AchievementConditionHandler {
public:
    [[nodiscard]] bool holds(const AchievementConditionContext& ctx) const override;
};

}  // namespace quennor
