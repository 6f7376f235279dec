#pragma once
// The behaviour of one effect operation: carrying it out, and its share of the two previews. The base has
// neutral previews and reports a missing apply().

#include <vector>

#include "core/combat/enemy.h"
#include "core/data/effect_data.h"

namespace quennor {

class DamagePreview;
class EffectContext;
class PlayerPreview;

class EffectHandler {
public:
    static constexpr const char* NO_APPLY = "no apply() for op %s";

    virtual ~EffectHandler() = default;

    virtual void apply(const EffectData& effect, EffectContext& context) const;
    virtual void preview(const EffectData& effect, EffectContext& context, DamagePreview& ledger) const;
    virtual void preview_player(const EffectData& effect, EffectContext& context, PlayerPreview& preview) const;

    // SELF and UNSPECIFIED aim at the player.
    [[nodiscard]] static bool targets_player(const EffectData& effect);
    // The living, targetable enemies the effect reaches; a random enemy costs one draw when there is one.
    [[nodiscard]] static std::vector<EnemyRef> enemy_targets(const EffectData& effect, EffectContext& context);
    // Whether the effect reaches this enemy for sure (never for a random enemy, so previews draw nothing).
    [[nodiscard]] static bool surely_hits(const EffectData& effect, const EffectContext& context,
                                          const EnemyRef& enemy);
};

}  // namespace quennor
