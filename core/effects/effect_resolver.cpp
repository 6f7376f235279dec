/*
 * Carries out lists of effects and works out their previews by passing each effect to the handler
 * registered for its operation. resolve() changes the real fight and run, while preview() works on
 * a ledger's copy of one enemy and preview_player() on a separate player preview. Effects go
 * strictly in list order, and each has its intent condition tested just before its turn. A handler
 * that changes what it applies must change its preview overrides too, or the forecast will differ
 * from the result.
 */
#include "core/effects/effect_resolver.h"

#include "core/cards/card_transformer.h"
#include "core/combat/damage_preview.h"
#include "core/combat/player_preview.h"
#include "core/data/card_database.h"
#include "core/effects/effect_context.h"
#include "core/run_state.h"
#include "platform/format.h"
#include "platform/log.h"

namespace quennor {

namespace {

using Op = EffectData::Op;

// The pattern for effects that can aim either way: targets_player picks the player's branch, and
// the enemy branch asks enemy_targets, which may answer none, one or several.
class DamageHandler : public EffectHandler {
public:
    void apply(const EffectData& effect, EffectContext& context) const override {
        if (targets_player(effect)) {
            context.combat->damage_player(effect.amount());
            return;
        }
        // enemy_targets returns its own vector, so the loop runs over a fixed list even if a hit
        // changes the fight's list of enemies.
        for (const auto& enemy : enemy_targets(effect, context)) {
            enemy->take_damage(effect.amount());
        }
    }
    void preview(const EffectData& effect, EffectContext& context, DamagePreview& ledger) const override {
        // The match is tested against the real enemy, ledger.enemy, but the damage goes to
        // ledger.copy. Passing the copy to surely_hits would fail, since it compares references
        // with context.target.
        if (!targets_player(effect) && surely_hits(effect, context, ledger.enemy)) {
            ledger.copy->take_damage(effect.amount());
        }
    }
    void preview_player(const EffectData& effect, EffectContext&, PlayerPreview& preview) const override {
        if (targets_player(effect)) {
            preview.damage_player(effect.amount());
        }
    }
};

class BlockHandler : public EffectHandler {
public:
    void apply(const EffectData& effect, EffectContext& context) const override {
        if (targets_player(effect)) {
            context.combat->gain_block(effect.amount());
            return;
        }
        for (const auto& enemy : enemy_targets(effect, context)) {
            enemy->gain_block(effect.amount());
        }
    }
    void preview_player(const EffectData& effect, EffectContext&, PlayerPreview& preview) const override {
        if (targets_player(effect)) {
            preview.gain_block(effect.amount());
        }
    }
};

// Only the player has a branch here; an effect aimed at enemies is logged and changes nothing.
class ResolveHandler : public EffectHandler {
public:
    void apply(const EffectData& effect, EffectContext& context) const override {
        if (targets_player(effect)) {
            context.combat->gain_resolve(effect.amount());
        } else {
            log::error("resolve", "only the player can gain Resolve");
        }
    }
    void preview_player(const EffectData& effect, EffectContext&, PlayerPreview& preview) const override {
        if (targets_player(effect)) {
            preview.gain_resolve(effect.amount());
        }
    }
};

class HealHandler : public EffectHandler {
public:
    void apply(const EffectData& effect, EffectContext& context) const override {
        if (targets_player(effect)) {
            // The player's health belongs to the run and not to the fight, so healing goes through
            // run(), unlike damage and block.
            context.run().gain_health(effect.amount());
            return;
        }
        for (const auto& enemy : enemy_targets(effect, context)) {
            enemy->heal(effect.amount());
        }
    }
    void preview_player(const EffectData& effect, EffectContext&, PlayerPreview& preview) const override {
        if (targets_player(effect)) {
            preview.gain_health(effect.amount());
        }
    }
};

// Neither preview is overridden, so drawn cards don't show in a forecast. The effect's target is
// not read.
class DrawHandler : public EffectHandler {
public:
    void apply(const EffectData& effect, EffectContext& context) const override {
        context.run().deck().draw(effect.amount());
    }
};

// Energy goes to the player whatever target the effect names, so apply and preview both skip the
// targets_player test. The sanity and clue handlers below work the same way.
class GainEnergyHandler : public EffectHandler {
public:
    void apply(const EffectData& effect, EffectContext& context) const override {
        context.combat->gain_energy(effect.amount());
    }
    void preview_player(const EffectData& effect, EffectContext&, PlayerPreview& preview) const override {
        preview.gain_energy(effect.amount());
    }
};

class GainSanityHandler : public EffectHandler {
public:
    void apply(const EffectData& effect, EffectContext& context) const override {
        context.run().gain_sanity(effect.amount());
    }
    void preview_player(const EffectData& effect, EffectContext&, PlayerPreview& preview) const override {
        preview.gain_sanity(effect.amount());
    }
};

class LoseSanityHandler : public EffectHandler {
public:
    void apply(const EffectData& effect, EffectContext& context) const override {
        context.run().lose_sanity(effect.amount());
    }
    void preview_player(const EffectData& effect, EffectContext&, PlayerPreview& preview) const override {
        preview.lose_sanity(effect.amount());
    }
};

class GainCluesHandler : public EffectHandler {
public:
    void apply(const EffectData& effect, EffectContext& context) const override {
        context.run().gain_clues(effect.amount());
    }
    void preview_player(const EffectData& effect, EffectContext&, PlayerPreview& preview) const override {
        preview.gain_clues(effect.amount());
    }
};

class ApplyStatusHandler : public EffectHandler {
public:
    void apply(const EffectData& effect, EffectContext& context) const override {
        if (targets_player(effect)) {
            context.combat->apply_status(effect.status(), effect.amount());
            return;
        }
        for (const auto& enemy : enemy_targets(effect, context)) {
            enemy->apply_status(effect.status(), effect.amount());
        }
    }
    void preview(const EffectData& effect, EffectContext& context, DamagePreview& ledger) const override {
        if (!targets_player(effect) && surely_hits(effect, context, ledger.enemy)) {
            // The status stays on the copy, so later effects of the same list meet an enemy that
            // already has it, as they would in resolve().
            ledger.copy->apply_status(effect.status(), effect.amount());
        }
    }
};

class AddCardHandler : public EffectHandler {
public:
    void apply(const EffectData& effect, EffectContext& context) const override {
        // The discard pile is the fallback: only DRAW and HAND move the card elsewhere, and any
        // other value ends up here.
        DeckState::Pile pile = DeckState::Pile::DISCARD;
        if (effect.pile() == EffectData::Pile::DRAW) {
            pile = DeckState::Pile::DRAW;
        } else if (effect.pile() == EffectData::Pile::HAND) {
            pile = DeckState::Pile::HAND;
        }
        context.run().transformer().insert(effect.card_id(), pile, CardTransformer::Reason::EFFECT);
    }
};

// Reveals the card being played and then resolves the effects of its data as it stands after the
// reveal. The previews stay neutral, so those effects don't appear in a forecast.
class RevealHandler : public EffectHandler {
public:
    void apply(const EffectData&, EffectContext& context) const override {
        if (!context.source) {
            log::error("reveal", "no card is being played");
            return;
        }
        // When the reveal is refused, nothing further is resolved, so the effects behind it can't
        // run without it.
        if (!context.run().transformer().reveal(context.source)) {
            return;
        }
        const CardDatabase* db = context.combat->db();
        // Read only after the reveal, because the card's current data is what the next step
        // resolves. Without a database there is no data, and the reveal stands alone.
        auto revealed = db ? context.source->current_data(*db) : nullptr;
        if (revealed && context.resolver) {
            // Runs the revealed list inside the outer one, with the same source, target and
            // resolver. The outer list then goes on with whatever follows the reveal, unless the
            // run is over by then.
            context.resolver->resolve(revealed->effects(), context);
        }
    }
};

class TransformHandler : public EffectHandler {
public:
    void apply(const EffectData& effect, EffectContext& context) const override {
        if (!context.source) {
            log::error("transform", "no card is being played");
            return;
        }
        // Acts on the copy held in the context, which is why a missing source must return before
        // this call.
        context.run().transformer().transform(context.source, effect.card_id(), CardTransformer::Reason::EFFECT);
    }
};

}  // namespace

// A new operation needs a line here as well as a handler class; without it resolve() logs
// NO_HANDLER and skips the effect.
std::shared_ptr<EffectResolver> EffectResolver::create_default() {
    auto resolver = std::make_shared<EffectResolver>();
    resolver->register_(Op::DAMAGE, std::make_shared<DamageHandler>());
    resolver->register_(Op::BLOCK, std::make_shared<BlockHandler>());
    resolver->register_(Op::RESOLVE, std::make_shared<ResolveHandler>());
    resolver->register_(Op::HEAL, std::make_shared<HealHandler>());
    resolver->register_(Op::DRAW, std::make_shared<DrawHandler>());
    resolver->register_(Op::GAIN_ENERGY, std::make_shared<GainEnergyHandler>());
    resolver->register_(Op::GAIN_SANITY, std::make_shared<GainSanityHandler>());
    resolver->register_(Op::LOSE_SANITY, std::make_shared<LoseSanityHandler>());
    resolver->register_(Op::GAIN_CLUES, std::make_shared<GainCluesHandler>());
    resolver->register_(Op::APPLY_STATUS, std::make_shared<ApplyStatusHandler>());
    resolver->register_(Op::ADD_CARD, std::make_shared<AddCardHandler>());
    resolver->register_(Op::REVEAL, std::make_shared<RevealHandler>());
    resolver->register_(Op::TRANSFORM, std::make_shared<TransformHandler>());
    return resolver;
}

// Registering an operation again replaces its earlier handler. An index of OP_COUNT or more is
// ignored, which keeps the write inside the table.
void EffectResolver::register_(EffectData::Op op, std::shared_ptr<const EffectHandler> handler) {
    const auto index = static_cast<std::size_t>(op);
    if (index < OP_COUNT) {
        _handlers[index] = std::move(handler);
    }
}

// Gives null both for an index outside the table and for a slot never filled, so callers must test
// the result. The resolver keeps ownership, and the pointer lasts until that slot is replaced.
const EffectHandler* EffectResolver::handler(EffectData::Op op) const {
    const auto index = static_cast<std::size_t>(op);
    return index < OP_COUNT ? _handlers[index].get() : nullptr;
}

// With a chosen target only that enemy counts; without one, a single living enemy showing the
// intent is enough. If A shows it and B doesn't, the condition holds with no target but fails when
// B is the target. With no enemies at all it fails.
bool EffectResolver::intent_condition_holds(const EffectData& effect, const EffectContext& context) {
    if (effect.if_intent() == EffectData::NO_INTENT) {
        return true;
    }
    auto shows = [&effect](const EnemyRef& enemy) {
        // The order of the tests matters: a null enemy, then a dead one, then one without an
        // intent are ruled out before the intent's type is read.
        return enemy && !enemy->is_dead() && enemy->intent() &&
               static_cast<int>(enemy->intent()->type) == effect.if_intent();
    };
    if (context.target) {
        return shows(context.target);
    }
    const auto& enemies = context.combat->enemies();
    return std::any_of(enemies.begin(), enemies.end(), shows);
}

void EffectResolver::resolve(const std::vector<EffectData>& effects, EffectContext& context) {
    // Set only when empty, so a nested resolve, such as the one a reveal starts, keeps the
    // resolver that began the list.
    if (!context.resolver) {
        context.resolver = this;
    }
    for (const auto& effect : effects) {
        // Tested before every effect, since the previous one may have ended the run: if the first
        // of three does, the other two never happen.
        if (context.run().is_over()) {
            return;
        }
        // Tested when the effect's turn comes and not for the whole list up front, so an earlier
        // effect that kills the enemy showing the intent can make this one drop out.
        if (!intent_condition_holds(effect, context)) {
            continue;
        }
        const EffectHandler* found = handler(effect.op());
        if (!found) {
            log::error("EffectResolver", format(NO_HANDLER, op_name(effect.op())));
            continue;
        }
        found->apply(effect, context);
    }
}

void EffectResolver::preview(const std::vector<EffectData>& effects, EffectContext& context,
                             DamagePreview& ledger) const {
    for (const auto& effect : effects) {
        // Stops once the copy is dead: if the first of two hits kills it, the second is not
        // counted. A ledger without a copy forecasts nothing.
        if (!ledger.copy || ledger.copy->is_dead()) {
            return;
        }
        const EffectHandler* found = handler(effect.op());
        // An operation without a handler is passed over without a log entry here; resolve() is
        // where it gets reported.
        if (found && intent_condition_holds(effect, context)) {
            found->preview(effect, context, ledger);
        }
    }
}

// There is no early stop in this one, so the whole list is added up, and each handler decides by
// its own target test whether the player is affected.
void EffectResolver::preview_player(const std::vector<EffectData>& effects, EffectContext& context,
                                    PlayerPreview& preview) const {
    for (const auto& effect : effects) {
        const EffectHandler* found = handler(effect.op());
        if (found && intent_condition_holds(effect, context)) {
            found->preview_player(effect, context, preview);
        }
    }
}

}  // namespace quennor
