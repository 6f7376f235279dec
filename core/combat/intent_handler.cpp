/*
 * Fallback act() that logs the intent's type and returns an empty outcome, changing neither side.
 */
#include "core/combat/intent_handler.h"

#include "platform/format.h"
#include "platform/log.h"

namespace quennor {

IntentOutcome IntentHandler::act(const IntentData& intent, Enemy&, CombatContext&) const {
    log::error("IntentHandler", format(NO_ACT, IntentData::type_name(intent.type)));
    return {};
}

}  // namespace quennor
