#pragma once
// The rules of playing one card in a fight: the playability checks in their fixed order, paying, moving
// and resolving the card, the held effects at the end of a turn, and the two previews. The fight builds one
// over its player side and puts its own phase checks in front of it.

#include <memory>

#include "core/cards/card_instance.h"
#include "core/combat/enemy.h"
#include "core/combat/play_result.h"
#include "core/combat/player_preview.h"
#include "platform/signal.h"

namespace quennor {

class CardData;
class CombatContext;
class EffectResolver;

class CardPlay {
public:
    explicit CardPlay(CombatContext& combat, std::shared_ptr<EffectResolver> resolver = nullptr);
    CardPlay(const CardPlay&) = delete;
    CardPlay& operator=(const CardPlay&) = delete;

    [[nodiscard]] PlayResult can_play(const CardRef& card, const EnemyRef& target = nullptr) const;
    PlayResult play_card(const CardRef& card, const EnemyRef& target = nullptr);
    // Resolves the card's held effects (the card stays where it is); false when it has none.
    bool resolve_held(const CardRef& card);
    [[nodiscard]] int preview_damage(const CardRef& card, const EnemyRef& enemy) const;
    [[nodiscard]] PlayerPreview preview_player(const CardRef& card, const EnemyRef& target = nullptr) const;

    // The card's current data in this fight, or null.
    [[nodiscard]] std::shared_ptr<const CardData> data_of(const CardRef& card) const;

    Signal<const CardRef&, const EnemyRef&> card_played;

private:
    CombatContext* _combat;
    std::shared_ptr<EffectResolver> _resolver;
};

}  // namespace quennor
