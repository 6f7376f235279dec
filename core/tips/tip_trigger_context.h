#pragma once
// What a tip trigger sees after one action (or in the pass made when the tip tracker is attached): the run,
// the content, the action with its result and the tip's "trigger" object.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/json.h"

namespace quennor {

class GameData;
class LocationCardData;
class RunActionResult;
class StoryRunner;

class TipTriggerContext {
public:
    using Card = std::shared_ptr<const LocationCardData>;

    const StoryRunner* runner = nullptr;
    const GameData* data = nullptr;
    const Json* action = nullptr;           // an empty object in the attach pass
    const RunActionResult* result = nullptr;  // null in the attach pass
    const Json* trigger = nullptr;

    // The action's "kind"; "" when absent.
    [[nodiscard]] std::string kind() const;
    // A copy of the scene's row; empty without a runner or a scene.
    [[nodiscard]] std::vector<Card> row() const;
    // A fight is on, or the scene is fighting one of its horrors.
    [[nodiscard]] bool fighting() const;
    // The index of the first row card that `accepts`; -1 for none, without a runner, or while fighting.
    [[nodiscard]] int first_on_row(const std::function<bool(const LocationCardData&)>& accepts) const;
};

}  // namespace quennor
