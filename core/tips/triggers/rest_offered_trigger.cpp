/*
 * Gives a docked moment whenever a rest is pending, whether or not cards were greyed.
 */
#include "core/tips/triggers/rest_offered_trigger.h"

#include <nlohmann/json.hpp>

#include "core/story/story_runner.h"

namespace quennor {

Json RestOfferedTrigger::moment(const TipTriggerContext& ctx) const {
    return ctx.runner && ctx.runner->rest() ? docked() : Json();
}

}  // namespace quennor
