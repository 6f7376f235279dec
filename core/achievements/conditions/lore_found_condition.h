#pragma once
// "lore_found": every lore entry that clue cards give has been found; also earned from the profile alone.

#include "core/achievements/achievement_condition_handler.h"

namespace quennor {

class LoreFoundCondition : public AchievementConditionHandler {
public:
    [[nodiscard]] bool holds(const AchievementConditionContext& ctx) const override;
    [[nodiscard]] bool backfill(const PlayerProfile& profile, const GameData& data) const override;
};

}  // namespace quennor
