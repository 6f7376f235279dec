/*
 * Asks the scene whether leaving is refused and gives the "leave" subject for three of the
 * reasons. No refusal, or one for another reason, gives null, so this note doesn't explain those.
 */
#include "core/tips/triggers/leave_locked_trigger.h"

#include <nlohmann/json.hpp>

#include "core/story/story_runner.h"

namespace quennor {

Json LeaveLockedTrigger::moment(const TipTriggerContext& ctx) const {
    if (!ctx.runner || !ctx.runner->scene()) {
        return nullptr;
    }
    using Refusal = InvestigationResult::Refusal;
    const auto refusal = ctx.runner->scene()->can_leave();
    if (!refusal || (refusal->refusal != Refusal::FINALE_AHEAD && refusal->refusal != Refusal::MUST_FACE &&
                     refusal->refusal != Refusal::KEY_CARDS_AHEAD)) {
        return nullptr;
    }
    return Json{{"kind", "leave"}};
}

}  // namespace quennor
