#pragma once
// What a condition handler sees while the achievement tracker judges one achievement after one action (or in
// the pass made when the tracker is attached): the run, the content, the profile, the action with its result,
// the condition being judged and that achievement's progress value. Handlers read it; `observe` may replace
// the value.

#include <optional>
#include <string>

#include "core/investigation/location_action.h"
#include "platform/json.h"

namespace quennor {

class AchievementConditionResolver;
class ExpeditionState;
class GameData;
class InvestigationResult;
class LocationCardData;
class PlayerProfile;
class RunActionResult;
class StoryRunner;

class AchievementConditionContext {
public:
    AchievementConditionContext(const StoryRunner& runner, const GameData& data, const PlayerProfile& profile,
                                const Json& action, const RunActionResult* outcome, const Json& condition,
                                Json value, const AchievementConditionResolver& resolver);

    const StoryRunner& runner;
    const GameData& data;
    const PlayerProfile& profile;
    const Json& action;               // an empty object in the attach pass
    const RunActionResult* outcome;   // null in the attach pass
    const Json& condition;            // the achievement's own condition, or a nested one
    Json value;                       // the progress value; null means no progress
    const AchievementConditionResolver& resolver;

    // The action's "kind"; "" when absent.
    [[nodiscard]] std::string kind() const;
    // The "action" member of a "scene_act" as a location action; nullopt for any other action or one unread.
    [[nodiscard]] std::optional<LocationAction> location_action() const;
    [[nodiscard]] bool is_scene_act(LocationAction::Kind location_kind) const;
    // The location card the action named, taken before the action ran; null without an outcome.
    [[nodiscard]] const LocationCardData* acted_on() const;
    // The outcome's result when it is a scene's; else null.
    [[nodiscard]] const InvestigationResult* scene_result() const;
    // A study scene act that was not misread.
    [[nodiscard]] bool is_study() const;
    // The story's last location has ended (before or after the final advance) and the run is not over.
    [[nodiscard]] bool story_finished() const;
    // The runner's Expedition; null for a story or a stand-alone location.
    [[nodiscard]] const ExpeditionState* expedition() const;
    // The same run, action and result for another condition, with no value.
    [[nodiscard]] AchievementConditionContext for_condition(const Json& other) const;
    // The condition's text member; "" when missing or not a text.
    [[nodiscard]] std::string text(const char* key) const;
    // The condition's array member; an empty array when missing or not an array.
    [[nodiscard]] const Json& list(const char* key) const;
};

}  // namespace quennor
