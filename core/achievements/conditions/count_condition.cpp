/*
 * Keeps progress in one of two forms, a plain number for prepared horrors or an array of card ids
 * for lore clues, and compares either with the wanted count.
 */
#include "core/achievements/conditions/count_condition.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/data/location_card_data.h"

namespace quennor {

void CountCondition::observe(AchievementConditionContext& ctx) const {
    const std::string event = ctx.text("event");
    if (event == "horror_studied") {
        if (ctx.is_scene_act(LocationAction::Kind::PREPARE)) {
            const std::int64_t count = whole(ctx.value);
            // Stops at INT64_MAX, as one more would overflow.
            ctx.value = count < INT64_MAX ? count + 1 : count;
        }
        return;
    }
    if (event != "lore_clue_studied" || !ctx.is_study()) {
        return;
    }
    const auto* clue = dynamic_cast<const LocationClueData*>(ctx.acted_on());
    if (!clue || clue->lore_id.empty()) {
        return;
    }
    if (!ctx.value.is_array()) {
        ctx.value = Json::array();
    }
    // Studying the same clue again adds nothing: ["a"] stays at size 1, so the array's size is the
    // number of distinct clues.
    if (std::none_of(ctx.value.begin(), ctx.value.end(), [&](const Json& id) { return id == clue->id; })) {
        ctx.value.push_back(clue->id);
    }
}

bool CountCondition::holds(const AchievementConditionContext& ctx) const {
    const std::int64_t count =
        ctx.value.is_array() ? static_cast<std::int64_t>(ctx.value.size()) : whole(ctx.value);
    return count >= whole(ctx.condition.value("at_least", Json()), 1);
}

}  // namespace quennor
