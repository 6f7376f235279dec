#pragma once
// Carries out a list of effects in order through one handler per operation, and computes the two previews
// (an enemy's health lost, the player's numbers) without changing anything. A registry: create_default()
// registers the 13 built-in operations.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/data/effect_data.h"
#include "core/effects/effect_handler.h"

namespace quennor {

class DamagePreview;
class EffectContext;
class PlayerPreview;

class EffectResolver {
public:
    static constexpr std::size_t OP_COUNT = 13;
    static constexpr const char* NO_HANDLER = "no handler for op \"%s\"";

    [[nodiscard]] static std::shared_ptr<EffectResolver> create_default();
    // Sets or replaces the handler of an operation. ("register" itself is a reserved word.)
    void register_(EffectData::Op op, std::shared_ptr<const EffectHandler> handler);
    [[nodiscard]] static std::string op_name(EffectData::Op op) { return EffectData::op_name(op); }

    void resolve(const std::vector<EffectData>& effects, EffectContext& context);
    void preview(const std::vector<EffectData>& effects, EffectContext& context, DamagePreview& ledger) const;
    void preview_player(const std::vector<EffectData>& effects, EffectContext& context, PlayerPreview& preview) const;

    // No condition, or an enemy looked at (the target, else every enemy) alive and showing that intent type.
    [[nodiscard]] static bool intent_condition_holds(const EffectData& effect, const EffectContext& context);

private:
    [[nodiscard]] const EffectHandler* handler(EffectData::Op op) const;

    std::array<std::shared_ptr<const EffectHandler>, OP_COUNT> _handlers;
};

}  // namespace quennor
