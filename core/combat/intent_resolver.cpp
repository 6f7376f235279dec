/*
 * Maps each intent type to a handler that carries it out and reports what happened.
 * IntentResolver::act() looks the handler up by the type's number and passes on its outcome.
 * Handlers use intent.amount as given, adding no scale or heat, so the caller must pass an intent
 * with those already worked in. Where a result can differ from the request, they compare values
 * before and after the call or check its answer. Fields that do not apply keep their defaults.
 */
#include "core/combat/intent_resolver.h"

#include "core/cards/card_transformer.h"
#include "core/combat/combat_context.h"
#include "core/combat/enemy.h"
#include "core/data/card_database.h"
#include "core/run_state.h"
#include "platform/format.h"
#include "platform/log.h"

namespace quennor {

namespace {

using Type = IntentData::Type;

// Attack and horror differ only in what absorbs the blow and what it costs.
IntentOutcome strike_player(const IntentData& intent, CombatContext& combat, bool horror) {
    IntentOutcome outcome;
    // Worked out only for the report. The strike below gets the raw intent.amount, because the
    // context applies the statuses itself; passing this value on would count them twice.
    outcome.amount = combat.statuses().modify_damage_taken(intent.amount);
    RunState& run = combat.run();
    // Shield and stat must be read before the strike, as they are the "from" values of the report.
    // With block 4 and a modified amount of 10, block goes 4 to 0 and up to 6 health is lost.
    const int shield_before = horror ? combat.resolve() : combat.block();
    const int value_before = horror ? run.sanity() : run.health();
    const int lost = horror ? combat.horror_player(intent.amount) : combat.damage_player(intent.amount);
    const int shield_after = horror ? combat.resolve() : combat.block();
    (horror ? outcome.sanity_lost : outcome.health_lost) = lost;
    outcome.absorbed = shield_before - shield_after;
    if (outcome.absorbed > 0) {
        outcome.absorbed_by = horror ? "resolve" : "block";
        outcome.absorbed_from = shield_before;
        outcome.absorbed_to = shield_after;
    }
    // A fully absorbed blow leaves lost_stat empty and both of its values at 0.
    if (lost > 0) {
        outcome.lost_stat = horror ? "sanity" : "health";
        outcome.lost_from = value_before;
        outcome.lost_to = horror ? run.sanity() : run.health();
    }
    return outcome;
}

class AttackIntentHandler : public IntentHandler {
public:
    IntentOutcome act(const IntentData& intent, Enemy&, CombatContext& combat) const override {
        return strike_player(intent, combat, false);
    }
};

class HorrorIntentHandler : public IntentHandler {
public:
    IntentOutcome act(const IntentData& intent, Enemy&, CombatContext& combat) const override {
        return strike_player(intent, combat, true);
    }
};

class BlockIntentHandler : public IntentHandler {
public:
    IntentOutcome act(const IntentData& intent, Enemy& enemy, CombatContext&) const override {
        IntentOutcome outcome;
        outcome.enemy_block_from = enemy.block();
        enemy.gain_block(intent.amount);
        outcome.enemy_block_to = enemy.block();
        // Taken as a difference because gain_block() may add less than asked: nothing for a
        // negative amount or a dead enemy, and only up to the int limit.
        outcome.block_gained = outcome.enemy_block_to - outcome.enemy_block_from;
        return outcome;
    }
};

class ApplyStatusIntentHandler : public IntentHandler {
public:
    IntentOutcome act(const IntentData& intent, Enemy&, CombatContext& combat) const override {
        IntentOutcome outcome;
        // Fresh stacks: the player feels them through the count-down of this very turn.
        combat.statuses().apply(intent.status, intent.amount, true);
        // Reports the stacks the intent asked for, not a measured change in the status set.
        outcome.status = intent.status;
        outcome.stacks = intent.amount;
        return outcome;
    }
};

class AddCardIntentHandler : public IntentHandler {
public:
    IntentOutcome act(const IntentData& intent, Enemy&, CombatContext& combat) const override {
        IntentOutcome outcome;
        RunState& run = combat.run();
        const CardData* card = run.card_db().get_card(intent.card_id);
        // An id without a card record counts as an ordinary effect; the insert below still decides
        // whether a card is added.
        const auto reason = card && card->card_type() == CardData::CardType::MADNESS ? CardTransformer::Reason::MADNESS
                                                                                     : CardTransformer::Reason::EFFECT;
        // card_id stays empty when the insert is refused, so the outcome names only a card that
        // really went in.
        if (run.transformer().insert(intent.card_id, intent.pile, reason)) {
            outcome.card_id = intent.card_id;
        }
        return outcome;
    }
};

class SummonIntentHandler : public IntentHandler {
public:
    IntentOutcome act(const IntentData& intent, Enemy& enemy, CombatContext& combat) const override {
        IntentOutcome outcome;
        if (!intent.summoned) {
            log::error("SummonIntentHandler", format(IntentResolver::NOT_LINKED, intent.enemy_id));
            return outcome;
        }
        // Reaching the limit is a normal result and logs nothing. With max_alive 2, one living
        // enemy of this id allows a summon and two do not; dead ones do not count.
        if (combat.living_with_id(intent.summoned->id) >= intent.max_alive) {
            return outcome;
        }
        // The newcomer takes over the summoner's scale, so its health and amounts are raised
        // alike. It keeps a pointer to the linked record, which must outlive it.
        auto summoned = std::make_shared<Enemy>(*intent.summoned, enemy.scale());
        // Marked before it joins the fight, so code reached through add_enemy() already sees the
        // flag.
        summoned->set_summoned(true);
        combat.add_enemy(summoned);
        outcome.summoned_id = intent.summoned->id;
        return outcome;
    }
};

}  // namespace

// A new intent type needs a handler here, or act() logs an error and the enemy's action does
// nothing.
std::shared_ptr<IntentResolver> IntentResolver::create_default() {
    auto resolver = std::make_shared<IntentResolver>();
    resolver->register_(Type::ATTACK, std::make_shared<AttackIntentHandler>());
    resolver->register_(Type::HORROR, std::make_shared<HorrorIntentHandler>());
    resolver->register_(Type::BLOCK, std::make_shared<BlockIntentHandler>());
    resolver->register_(Type::APPLY_STATUS, std::make_shared<ApplyStatusIntentHandler>());
    resolver->register_(Type::ADD_CARD, std::make_shared<AddCardIntentHandler>());
    resolver->register_(Type::SUMMON, std::make_shared<SummonIntentHandler>());
    return resolver;
}

// A second handler for a type replaces the first. A type outside the table is ignored without a
// message.
void IntentResolver::register_(IntentData::Type type, std::shared_ptr<const IntentHandler> handler) {
    const auto index = static_cast<std::size_t>(type);
    if (index < TYPE_COUNT) {
        _handlers[index] = std::move(handler);
    }
}

IntentOutcome IntentResolver::act(const IntentData& intent, Enemy& enemy, CombatContext& combat) const {
    const auto index = static_cast<std::size_t>(intent.type);
    // The range is tested first, because the index comes from a plain cast and must not reach the
    // array when it is too large.
    if (index >= TYPE_COUNT || !_handlers[index]) {
        log::error("IntentResolver", format(NO_HANDLER, type_name(intent.type)));
        return {};
    }
    return _handlers[index]->act(intent, enemy, combat);
}

}  // namespace quennor
