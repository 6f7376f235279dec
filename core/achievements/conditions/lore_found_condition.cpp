/*
 * Answers from the profile and the lore data alone, so the check during play and the backfill
 * share one test.
 */
#include "core/achievements/conditions/lore_found_condition.h"

#include <algorithm>

#include "core/data/game_data.h"
#include "core/data/lore_database.h"
#include "core/profile/player_profile.h"

namespace quennor {

bool LoreFoundCondition::holds(const AchievementConditionContext& ctx) const {
    return backfill(ctx.profile, ctx.data);
}

bool LoreFoundCondition::backfill(const PlayerProfile& profile, const GameData& data) const {
    // all_of() is true for an empty list, so without this a game with no clue lore would count as
    // complete.
    if (!data.lore || data.lore->clue_lore_ids().empty()) {
        return false;
    }
    const auto& ids = data.lore->clue_lore_ids();
    return std::all_of(ids.begin(), ids.end(), [&](const std::string& id) { return profile.has_lore(id); });
}

}  // namespace quennor
