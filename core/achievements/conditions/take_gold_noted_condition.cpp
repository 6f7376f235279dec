/*
 * Counts the gold items noted and marks the progress broken as soon as one is resolved, after
 * which the condition no longer holds.
 */
#include "core/achievements/conditions/take_gold_noted_condition.h"

#include <nlohmann/json.hpp>

#include "core/data/location_card_data.h"

namespace quennor {

namespace {

bool is_broken(const Json& value) {
    auto broken = value.find("broken");
    // The type is tested first because get<bool>() throws on a value that isn't a boolean.
    return broken != value.end() && broken->is_boolean() && broken->get<bool>();
}

}  // namespace

void TakeGoldNotedCondition::observe(AchievementConditionContext& ctx) const {
    const auto* item = dynamic_cast<const LocationItemData*>(ctx.acted_on());
    // Other cards, and items that give no gold, leave the progress alone.
    if (!item || item->grant_gold <= 0) {
        return;
    }
    const bool noted = ctx.is_scene_act(LocationAction::Kind::NOTE);
    const bool taken = ctx.is_scene_act(LocationAction::Kind::RESOLVE);
    if (!noted && !taken) {
        return;
    }
    const bool object = ctx.value.is_object();
    std::int64_t count = object ? whole(ctx.value.value("count", Json())) : 0;
    // Carried over, so noting more gold later never clears the mark.
    bool broken = object && is_broken(ctx.value);
    if (noted) {
        count = count < INT64_MAX ? count + 1 : count;
    } else {
        broken = true;
    }
    // From a count of 2, taking one item stores count 2 with broken true.
    ctx.value = Json{{"count", count}, {"broken", broken}};
}

bool TakeGoldNotedCondition::holds(const AchievementConditionContext& ctx) const {
    if (!ctx.value.is_object() || is_broken(ctx.value)) {
        return false;
    }
    return whole(ctx.value.value("count", Json())) >= whole(ctx.condition.value("at_least", Json()), 1);
}

}  // namespace quennor
