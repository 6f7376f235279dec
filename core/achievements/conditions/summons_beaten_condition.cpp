/*
 * Tallies horrors summoned by whisper choices and wins against summoned horrors, then compares the
 * two when the story is finished. A single observation adds to one tally at most.
 */
#include "core/achievements/conditions/summons_beaten_condition.h"

#include <nlohmann/json.hpp>

#include "core/data/location_card_data.h"
#include "core/investigation/investigation_result.h"
#include "core/story/story_runner.h"

namespace quennor {

namespace {

// A won fight seen during any other kind of action isn't counted.
constexpr const char* FIGHT_ACTIONS[] = {"fight_play", "fight_end_turn", "fight_use_pocket"};

bool won_against_summoned(const StoryRunner& runner) {
    const Combat* fight = runner.combat();
    const InvestigationSceneState* scene = runner.scene();
    if (!fight || fight->outcome() != Combat::Outcome::WON || !scene) {
        return false;
    }
    // The index is checked against the row before use, as a negative one or one past the end names
    // no card.
    const int index = scene->fighting_index();
    const auto row = scene->row();
    if (index < 0 || index >= static_cast<int>(row.size())) {
        return false;
    }
    // Null for a card that is no horror, which then counts as not summoned.
    const auto* horror = dynamic_cast<const LocationHorrorData*>(row[static_cast<std::size_t>(index)].get());
    return horror && horror->summoned;
}

std::int64_t count_member(const Json& value, const char* key) {
    // Progress that isn't an object yet counts as 0, so the first event starts from there.
    return value.is_object() ? AchievementConditionHandler::whole(value.value(key, Json())) : 0;
}

}  // namespace

void SummonsBeatenCondition::observe(AchievementConditionContext& ctx) const {
    int summoned = 0;
    int beaten = 0;
    const InvestigationResult* result = ctx.scene_result();
    if (ctx.is_scene_act(LocationAction::Kind::CHOOSE) && result && result->summoned) {
        summoned = 1;
    } else {
        const std::string kind = ctx.kind();
        const bool fight_action = std::any_of(std::begin(FIGHT_ACTIONS), std::end(FIGHT_ACTIONS),
                                              [&](const char* name) { return kind == name; });
        beaten = fight_action && won_against_summoned(ctx.runner) ? 1 : 0;
    }
    if (summoned == 0 && beaten == 0) {
        return;
    }
    // The room left is tested before adding, since the sum itself could overflow; a full tally
    // stays as it is.
    auto plus = [](std::int64_t old, int more) { return old <= INT64_MAX - more ? old + more : old; };
    // Both members are written each time, the old tallies being read before the value is replaced.
    ctx.value = Json{{"summoned", plus(count_member(ctx.value, "summoned"), summoned)},
                     {"beaten", plus(count_member(ctx.value, "beaten"), beaten)}};
}

bool SummonsBeatenCondition::holds(const AchievementConditionContext& ctx) const {
    // A run with no event stored has no object here and so can't pass with 0 equal to 0.
    if (!ctx.value.is_object() || !ctx.story_finished()) {
        return false;
    }
    const std::int64_t summoned = count_member(ctx.value, "summoned");
    // With at_least 2, two summoned and one beaten fails on 1 == 2; both must be beaten.
    return summoned >= whole(ctx.condition.value("at_least", Json()), 1) &&
           count_member(ctx.value, "beaten") == summoned;
}

}  // namespace quennor
