/*
 * Maps each trigger kind string to one handler object that serves the tips of that kind.
 * create_default fills the map through register_; TipTracker builds its resolver that way once and
 * then calls handler_for for each tip it still needs to check. The tracker passes over a tip whose
 * kind has no entry without a message, so a new kind has to be registered here before its tips can
 * come due.
 */
#include "core/tips/tip_trigger_resolver.h"

#include "core/tips/triggers/action_trigger.h"
#include "core/tips/triggers/clue_going_cold_trigger.h"
#include "core/tips/triggers/clue_on_row_trigger.h"
#include "core/tips/triggers/consumable_on_row_trigger.h"
#include "core/tips/triggers/decay_trigger.h"
#include "core/tips/triggers/fight_started_trigger.h"
#include "core/tips/triggers/horror_on_row_trigger.h"
#include "core/tips/triggers/leave_locked_trigger.h"
#include "core/tips/triggers/madness_in_hand_trigger.h"
#include "core/tips/triggers/rest_offered_trigger.h"
#include "core/tips/triggers/run_started_trigger.h"
#include "core/tips/triggers/sanity_threshold_trigger.h"
#include "core/tips/triggers/summoned_on_row_trigger.h"

namespace quennor {

TipTriggerResolver TipTriggerResolver::create_default() {
    TipTriggerResolver resolver;
    // TipValidator repeats some of these strings, in SUBJECT_KINDS and in its constants for the
    // action and sanity triggers, so a rename has to be made there too.
    resolver.register_("run_started", std::make_shared<RunStartedTrigger>());
    resolver.register_("clue_on_row", std::make_shared<ClueOnRowTrigger>());
    resolver.register_("clue_going_cold", std::make_shared<ClueGoingColdTrigger>());
    resolver.register_("leave_locked", std::make_shared<LeaveLockedTrigger>());
    resolver.register_("horror_on_row", std::make_shared<HorrorOnRowTrigger>());
    resolver.register_("summoned_on_row", std::make_shared<SummonedOnRowTrigger>());
    resolver.register_("fight_started", std::make_shared<FightStartedTrigger>());
    resolver.register_("sanity_threshold", std::make_shared<SanityThresholdTrigger>());
    resolver.register_("madness_in_hand", std::make_shared<MadnessInHandTrigger>());
    resolver.register_("consumable_on_row", std::make_shared<ConsumableOnRowTrigger>());
    resolver.register_("decay", std::make_shared<DecayTrigger>());
    resolver.register_("rest_offered", std::make_shared<RestOfferedTrigger>());
    resolver.register_("action", std::make_shared<ActionTrigger>());
    return resolver;
}

void TipTriggerResolver::register_(const std::string& kind, std::shared_ptr<TipTriggerHandler> handler) {
    if (!handler) {
        return;
    }
    // The name is written into the handler itself, so an object registered under two kinds would
    // keep only the later one.
    handler->kind = kind;
    _handlers[kind] = std::move(handler);
}

const TipTriggerHandler* TipTriggerResolver::handler_for(const std::string& kind) const {
    auto found = _handlers.find(kind);
    return found == _handlers.end() ? nullptr : found->second.get();
}

}  // namespace quennor
