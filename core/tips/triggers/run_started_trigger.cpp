/*
 * Gives a docked moment as long as the runner has a story, and null otherwise.
 */
#include "core/tips/triggers/run_started_trigger.h"

#include <nlohmann/json.hpp>

#include "core/story/story_runner.h"

namespace quennor {

Json RunStartedTrigger::moment(const TipTriggerContext& ctx) const {
    return ctx.runner && ctx.runner->story() ? docked() : Json();
}

}  // namespace quennor
