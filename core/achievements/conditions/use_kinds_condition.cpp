/*
 * Records which kinds of consumable have been used and decides when the wanted ones are all
 * covered. observe adds to the progress array in ctx.value, and holds compares that array with the
 * condition's "kinds" list without changing either.
 */
#include "core/achievements/conditions/use_kinds_condition.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "core/data/location_card_data.h"

namespace quennor {

namespace {

constexpr const char* USE_ACTIONS[] = {"scene_use_now", "scene_use_pocket", "fight_use_pocket"};

bool contains(const Json& list, const std::string& text) {
    return std::any_of(list.begin(), list.end(), [&](const Json& entry) { return entry == text; });
}

}  // namespace

void UseKindsCondition::observe(AchievementConditionContext& ctx) const {
    const std::string kind = ctx.kind();
    if (std::none_of(std::begin(USE_ACTIONS), std::end(USE_ACTIONS), [&](const char* use) { return kind == use; })) {
        return;
    }
    // The cast gives null both for no record and for one that is not an item, so one test covers
    // both.
    const auto* item = dynamic_cast<const LocationItemData*>(ctx.acted_on());
    if (!item || !item->is_consumable()) {
        return;
    }
    // Progress of another JSON type is replaced by an empty array, so the push_back below cannot
    // throw on it.
    if (!ctx.value.is_array()) {
        ctx.value = Json::array();
    }
    if (!contains(ctx.value, item->use_kind)) {
        ctx.value.push_back(item->use_kind);
    }
}

bool UseKindsCondition::holds(const AchievementConditionContext& ctx) const {
    if (!ctx.value.is_array()) {
        return false;
    }
    std::unordered_set<std::string> used;
    for (const Json& entry : ctx.value) {
        if (entry.is_string()) {
            used.insert(entry.get<std::string>());
        }
    }
    const Json& kinds = ctx.list("kinds");
    // An empty list holds as soon as progress is an array.
    return std::all_of(kinds.begin(), kinds.end(),
                       [&](const Json& wanted) { return wanted.is_string() && used.contains(wanted.get<std::string>()); });
}

}  // namespace quennor
