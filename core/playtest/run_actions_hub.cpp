/*
 * Counts and emits each announced action, then restores the previous runner so that a listener may
 * announce in turn.
 */
#include "core/playtest/run_actions_hub.h"

#include <nlohmann/json.hpp>

namespace quennor {

void RunActionsHub::announce(StoryRunner* runner, const Json& action, const RunActionResult& result) {
    StoryRunner* outer = announcing;
    ++announced;
    announcing = runner;
    // Listeners get this copy, so changing the caller's action meanwhile doesn't affect them.
    const Json copy = action;
    applied.emit(runner, copy, result);
    announcing = outer;
}

}  // namespace quennor
