/*
 * Answers a condition handler's questions about one action and the run around it. The action
 * queries build on each other: kind() feeds location_action(), which feeds is_scene_act() and then
 * is_study(). The outcome queries turn a missing outcome into null or false, so handlers can ask
 * them in the attach pass too. text() and list() read the condition instead and fall back to empty
 * values.
 */
#include "core/achievements/achievement_condition_context.h"

#include <nlohmann/json.hpp>

#include "core/investigation/investigation_result.h"
#include "core/playtest/run_action_result.h"
#include "core/story/story_runner.h"

namespace quennor {

// Everything but the value is borrowed: the references and the outcome pointer must stay valid as
// long as the context, so no temporary may be passed for them.
AchievementConditionContext::AchievementConditionContext(const StoryRunner& runner, const GameData& data,
                                                         const PlayerProfile& profile, const Json& action,
                                                         const RunActionResult* outcome, const Json& condition,
                                                         Json value, const AchievementConditionResolver& resolver)
    : runner(runner),
      data(data),
      profile(profile),
      action(action),
      outcome(outcome),
      condition(condition),
      value(std::move(value)),
      resolver(resolver) {}

std::string AchievementConditionContext::kind() const {
    return json::string_or(action, "kind");
}

std::optional<LocationAction> AchievementConditionContext::location_action() const {
    if (kind() != "scene_act") {
        return std::nullopt;
    }
    auto member = action.find("action");
    if (member == action.end() || !member->is_object()) {
        return std::nullopt;
    }
    return LocationAction::from_dict(*member);
}

bool AchievementConditionContext::is_scene_act(LocationAction::Kind location_kind) const {
    auto read = location_action();
    return read && read->kind == location_kind;
}

const LocationCardData* AchievementConditionContext::acted_on() const {
    return outcome ? outcome->acted_on.get() : nullptr;
}

const InvestigationResult* AchievementConditionContext::scene_result() const {
    return outcome ? outcome->investigation() : nullptr;
}

bool AchievementConditionContext::is_study() const {
    const InvestigationResult* result = scene_result();
    // A null result fails before misread is touched, which makes the answer false without an
    // outcome.
    return is_scene_act(LocationAction::Kind::STUDY) && result && !result->misread;
}

bool AchievementConditionContext::story_finished() const {
    if (!runner.story() || runner.run().is_over()) {
        return false;
    }
    // Step::END counts as well, so the answer turns true without waiting for is_finished().
    return runner.is_finished() || runner.next_step() == StoryRunner::Step::END;
}

const ExpeditionState* AchievementConditionContext::expedition() const {
    return runner.expedition();
}

// `other` is kept by reference and must outlive the returned context. The value starts null and is
// separate, so changing it leaves the outer achievement's progress alone.
AchievementConditionContext AchievementConditionContext::for_condition(const Json& other) const {
    return {runner, data, profile, action, outcome, other, Json(), resolver};
}

std::string AchievementConditionContext::text(const char* key) const {
    return json::string_or(condition, key);
}

const Json& AchievementConditionContext::list(const char* key) const {
    // Static, because the caller gets a reference that must outlast this call.
    static const Json NONE = Json::array();
    auto member = condition.find(key);
    return member != condition.end() && member->is_array() ? *member : NONE;
}

}  // namespace quennor
