/*
 * Maps the kind named in a condition to the one handler object that judges it. create_default()
 * fills a resolver through register_(), and callers then look handlers up by kind, once per
 * achievement or nested condition. Handlers are held by shared pointer, so copies of a resolver
 * share them.
 */
#include "core/achievements/achievement_condition_resolver.h"

#include "core/achievements/conditions/all_in_run_condition.h"
#include "core/achievements/conditions/choice_condition.h"
#include "core/achievements/conditions/count_condition.h"
#include "core/achievements/conditions/cut_short_condition.h"
#include "core/achievements/conditions/ending_condition.h"
#include "core/achievements/conditions/expedition_boss_condition.h"
#include "core/achievements/conditions/expedition_finished_condition.h"
#include "core/achievements/conditions/finish_with_condition.h"
#include "core/achievements/conditions/lore_found_condition.h"
#include "core/achievements/conditions/sequence_condition.h"
#include "core/achievements/conditions/study_condition.h"
#include "core/achievements/conditions/summons_beaten_condition.h"
#include "core/achievements/conditions/take_gold_noted_condition.h"
#include "core/achievements/conditions/use_kinds_condition.h"

namespace quennor {

AchievementConditionResolver AchievementConditionResolver::create_default() {
    AchievementConditionResolver resolver;
    // These strings are matched exactly against the "kind" of a condition. Changing one leaves
    // conditions that still use the old name without a handler, and such conditions never hold.
    resolver.register_("ending", std::make_shared<EndingCondition>());
    resolver.register_("cut_short", std::make_shared<CutShortCondition>());
    resolver.register_("sequence", std::make_shared<SequenceCondition>());
    resolver.register_("study", std::make_shared<StudyCondition>());
    resolver.register_("choice", std::make_shared<ChoiceCondition>());
    resolver.register_("all_in_run", std::make_shared<AllInRunCondition>());
    resolver.register_("take_gold_noted", std::make_shared<TakeGoldNotedCondition>());
    resolver.register_("use_kinds", std::make_shared<UseKindsCondition>());
    resolver.register_("finish_with", std::make_shared<FinishWithCondition>());
    resolver.register_("count", std::make_shared<CountCondition>());
    resolver.register_("summons_beaten", std::make_shared<SummonsBeatenCondition>());
    resolver.register_("lore_found", std::make_shared<LoreFoundCondition>());
    resolver.register_("expedition_finished", std::make_shared<ExpeditionFinishedCondition>());
    resolver.register_("expedition_boss", std::make_shared<ExpeditionBossCondition>());
    return resolver;
}

// A null handler is ignored and leaves an earlier registration in place. The kind is written into
// the handler itself, so one object registered under two kinds would report the later one for
// both.
void AchievementConditionResolver::register_(const std::string& kind,
                                             std::shared_ptr<AchievementConditionHandler> handler) {
    if (!handler) {
        return;
    }
    // Must come before the move below, which leaves `handler` null.
    handler->kind = kind;
    _handlers[kind] = std::move(handler);
}

// The pointer is borrowed: it stays valid until the kind is registered again or the last resolver
// sharing the handler is gone. Callers have to test for null, since a kind comes from data.
const AchievementConditionHandler* AchievementConditionResolver::handler_for(const std::string& kind) const {
    auto found = _handlers.find(kind);
    return found == _handlers.end() ? nullptr : found->second.get();
}

}  // namespace quennor
