/*
 * Gives a docked moment while a rest is pending and the runner reports greyed cards.
 */
#include "core/tips/triggers/decay_trigger.h"

#include <nlohmann/json.hpp>

#include "core/story/story_runner.h"

namespace quennor {

Json DecayTrigger::moment(const TipTriggerContext& ctx) const {
    return ctx.runner && ctx.runner->rest() && !ctx.runner->rest_greyed().empty() ? docked() : Json();
}

}  // namespace quennor
