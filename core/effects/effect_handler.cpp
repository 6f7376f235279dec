/*
 * Supplies what the concrete handlers share: default bodies for the virtual methods and the rules
 * for whom an effect reaches. An apply() that can aim either way asks targets_player first and
 * loops over enemy_targets otherwise, while damage previews ask surely_hits, which leaves the
 * run's random numbers untouched.
 */
#include "core/effects/effect_handler.h"

#include <algorithm>

#include "core/effects/effect_context.h"
#include "core/rng.h"
#include "core/run_state.h"
#include "platform/format.h"
#include "platform/log.h"

namespace quennor {

void EffectHandler::apply(const EffectData& effect, EffectContext& context) const {
    (void)context;
    // The effect is dropped with a log entry and the caller carries on with its list.
    log::error("EffectHandler", format(NO_APPLY, EffectData::op_name(effect.op())));
}

void EffectHandler::preview(const EffectData& effect, EffectContext& context, DamagePreview& ledger) const {
    (void)effect;
    (void)context;
    (void)ledger;
}

void EffectHandler::preview_player(const EffectData& effect, EffectContext& context, PlayerPreview& preview) const {
    (void)effect;
    (void)context;
    (void)preview;
}

bool EffectHandler::targets_player(const EffectData& effect) {
    return effect.target() == EffectData::Target::SELF || effect.target() == EffectData::Target::UNSPECIFIED;
}

std::vector<EnemyRef> EffectHandler::enemy_targets(const EffectData& effect, EffectContext& context) {
    switch (effect.target()) {
        case EffectData::Target::ENEMY:
            // A target that died or became untargetable earlier in the same list gives no targets;
            // no other enemy takes its place.
            if (context.target && !context.target->is_dead() && !context.target->untargetable()) {
                return {context.target};
            }
            return {};
        case EffectData::Target::ALL_ENEMIES:
            return context.combat->targetable_enemies();
        case EffectData::Target::RANDOM_ENEMY: {
            auto candidates = context.combat->targetable_enemies();
            if (candidates.empty()) {
                return {};
            }
            // Both ends of the range are included: 3 candidates draw from 0 to 2. The empty case
            // has already returned, so the upper end can't be -1 and no draw is spent.
            auto pick = context.run().rng().draw(std::int64_t{0}, static_cast<std::int64_t>(candidates.size()) - 1);
            return {candidates[static_cast<std::size_t>(pick)]};
        }
        case EffectData::Target::SELF:
        case EffectData::Target::UNSPECIFIED:
            break;
    }
    return {};
}

bool EffectHandler::surely_hits(const EffectData& effect, const EffectContext& context, const EnemyRef& enemy) {
    if (!enemy || enemy->is_dead() || enemy->untargetable()) {
        return false;
    }
    if (effect.target() == EffectData::Target::ENEMY) {
        return enemy == context.target;
    }
    // Membership is checked here because an enemy can be alive and targetable without belonging to
    // this fight.
    if (effect.target() == EffectData::Target::ALL_ENEMIES) {
        return context.combat->has_enemy(enemy);
    }
    return false;
}

}  // namespace quennor
