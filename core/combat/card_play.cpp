/*
 * Checks, pays for and resolves one card against the state of the fight and its run. The
 * playability check changes nothing; a play repeats it, pays, runs the effects between taking the
 * card out and putting it away, and announces the play last. Held effects and the two previews
 * skip that check, so their caller decides when they apply. Card data is looked up anew on each
 * call, because a card can change during its own play.
 */
#include "core/combat/card_play.h"

#include "core/combat/combat_context.h"
#include "core/combat/damage_preview.h"
#include "core/data/card_database.h"
#include "core/effects/effect_context.h"
#include "core/effects/effect_resolver.h"
#include "core/run_state.h"
#include "platform/format.h"

namespace quennor {

namespace {
using PlayRefusal = PlayResult::Refusal;

// value < maximum × percent / 100 (and >) in real numbers.
bool below_share(int value, int maximum, int percent) {
    // Multiplying across in 64 bits avoids both rounding and overflow. With a maximum of 75 and 50
    // percent, 37 passes (3700 < 3750) and 38 does not; dividing first would cut the limit to 37
    // and turn 37 away.
    return static_cast<std::int64_t>(value) * 100 < static_cast<std::int64_t>(maximum) * percent;
}
bool above_share(int value, int maximum, int percent) {
    // Exactly the share is not above it: 50 of 100 at 50 percent fails.
    return static_cast<std::int64_t>(value) * 100 > static_cast<std::int64_t>(maximum) * percent;
}
}  // namespace

CardPlay::CardPlay(CombatContext& combat, std::shared_ptr<EffectResolver> resolver)
    : _combat(&combat), _resolver(resolver ? std::move(resolver) : EffectResolver::create_default()) {}

std::shared_ptr<const CardData> CardPlay::data_of(const CardRef& card) const {
    const CardDatabase* db = _combat->db();
    return card && db ? card->current_data(*db) : nullptr;
}

PlayResult CardPlay::can_play(const CardRef& card, const EnemyRef& target) const {
    RunState& run = _combat->run();
    // The first check that fails picks the refusal, so reordering the checks changes the message
    // when several fail at once.
    if (run.is_over()) {
        return PlayResult::refused(PlayRefusal::RUN_OVER, PlayResult::RUN_OVER_MESSAGE);
    }
    if (!card || run.deck().pile_of(card) != DeckState::Pile::HAND) {
        return PlayResult::refused(PlayRefusal::NOT_IN_HAND, PlayResult::NOT_IN_HAND_MESSAGE);
    }
    auto data = data_of(card);
    if (!data) {
        return PlayResult::refused(PlayRefusal::UNPLAYABLE, PlayResult::UNKNOWN_CARD_MESSAGE);
    }
    if (data->has_tag(CardTag::UNPLAYABLE)) {
        return PlayResult::refused(PlayRefusal::UNPLAYABLE, format(PlayResult::UNPLAYABLE_MESSAGE, data->name()));
    }
    // Each limit that is set must hold; UNSET ones are skipped.
    if (const auto& condition = data->playable_when()) {
        const int below = condition->sanity_below_percent();
        const int above = condition->sanity_above_percent();
        const int clues = condition->min_clues();
        if (below != ConditionData::UNSET && !below_share(run.sanity(), run.max_sanity(), below)) {
            return PlayResult::refused(PlayRefusal::CONDITION_NOT_MET, format(PlayResult::BELOW_SANITY_MESSAGE, below));
        }
        if (above != ConditionData::UNSET && !above_share(run.sanity(), run.max_sanity(), above)) {
            return PlayResult::refused(PlayRefusal::CONDITION_NOT_MET, format(PlayResult::ABOVE_SANITY_MESSAGE, above));
        }
        if (clues != ConditionData::UNSET && run.clues() < clues) {
            return PlayResult::refused(PlayRefusal::CONDITION_NOT_MET, format(PlayResult::NEEDS_CLUES_MESSAGE, clues));
        }
    }
    // Cards with another kind of target ignore the one given, even a dead enemy.
    if (data->target() == CardData::Target::ENEMY &&
        (!target || target->is_dead() || target->untargetable() || !_combat->has_enemy(target))) {
        return PlayResult::refused(PlayRefusal::INVALID_TARGET, PlayResult::INVALID_TARGET_MESSAGE);
    }
    if (data->cost() > _combat->energy()) {
        return PlayResult::refused(PlayRefusal::NOT_ENOUGH_ENERGY, PlayResult::NOT_ENOUGH_ENERGY_MESSAGE);
    }
    if (data->clue_cost() > run.clues()) {
        return PlayResult::refused(PlayRefusal::NOT_ENOUGH_CLUES, PlayResult::NOT_ENOUGH_CLUES_MESSAGE);
    }
    // Paying must leave at least 1 sanity: with 3 sanity a cost of 3 is refused and a cost of 2
    // accepted.
    if (data->sanity_cost() > 0 && data->sanity_cost() >= run.sanity()) {
        return PlayResult::refused(PlayRefusal::NOT_ENOUGH_SANITY, PlayResult::NOT_ENOUGH_SANITY_MESSAGE);
    }
    return PlayResult::success();
}

PlayResult CardPlay::play_card(const CardRef& card, const EnemyRef& target) {
    PlayResult check = can_play(card, target);
    if (!check.played()) {
        return check;
    }
    RunState& run = _combat->run();
    auto data = data_of(card);
    // Costs are paid before the effects run, so effects that read energy, clues or sanity see what
    // is left.
    _combat->spend_energy(data->cost());
    (void)run.spend_clues(data->clue_cost());
    if (data->sanity_cost() > 0) {
        run.lose_sanity(data->sanity_cost());
    }
    run.deck().begin_play(card);
    // Null for a card that isn't aimed, so neither the effects nor the listeners see a stray
    // target from the caller.
    EnemyRef chosen = data->target() == CardData::Target::ENEMY ? target : nullptr;
    EffectContext context(*_combat, card, chosen);
    _resolver->resolve(data->effects(), context);
    // A card revealed or transformed during its play leaves with its new data.
    auto after = data_of(card);
    run.deck().finish_play(card, after && after->has_tag(CardTag::EXHAUST));
    // Sent after the card has left play, so listeners find the piles settled.
    card_played.emit(card, chosen);
    return PlayResult::success();
}

// Costs nothing and checks neither pile nor playability; the effects get no chosen enemy.
bool CardPlay::resolve_held(const CardRef& card) {
    auto data = data_of(card);
    if (!data || data->held_effects().empty()) {
        return false;
    }
    EffectContext context(*_combat, card, nullptr);
    _resolver->resolve(data->held_effects(), context);
    return true;
}

int CardPlay::preview_damage(const CardRef& card, const EnemyRef& enemy) const {
    auto data = data_of(card);
    if (!data || !enemy) {
        return 0;
    }
    DamagePreview ledger(enemy);
    // The ledger follows this enemy even when the card isn't aimed at it, so an unaimed card can
    // still show its damage to it.
    EffectContext context(*_combat, card, data->target() == CardData::Target::ENEMY ? enemy : nullptr);
    _resolver->preview(data->effects(), context, ledger);
    return ledger.health_lost();
}

PlayerPreview CardPlay::preview_player(const CardRef& card, const EnemyRef& target) const {
    auto data = data_of(card);
    if (!data) {
        return {};
    }
    // Costs go into the preview before the effects, in the same order as in a real play.
    PlayerPreview preview(*_combat);
    preview.spend_energy(data->cost());
    preview.spend_clues(data->clue_cost());
    preview.lose_sanity(data->sanity_cost());
    EffectContext context(*_combat, card, data->target() == CardData::Target::ENEMY ? target : nullptr);
    _resolver->preview_player(data->effects(), context, preview);
    return preview;
}

}  // namespace quennor
