/*
 * Copies the fight's bounds and statuses once, then adds up a card's effects as changes. The
 * bounded methods measure from the start value plus the change so far, so the order of calls
 * matters.
 */
#include "core/combat/player_preview.h"

#include <algorithm>

#include "core/combat/combat_context.h"
#include "core/run_state.h"

namespace quennor {

namespace {
// The copy is made through the save form and looks its statuses up in the shared default registry.
std::shared_ptr<const StatusSet> snapshot(const StatusSet& statuses) {
    auto copy = std::make_shared<StatusSet>();
    copy->restore(statuses.to_save());
    return copy;
}
}  // namespace

PlayerPreview::PlayerPreview(const CombatContext& combat)
    : _statuses(snapshot(combat.statuses())),
      _start_health(combat.run().health()),
      _max_health(combat.run().max_health()),
      _start_sanity(combat.run().sanity()),
      _max_sanity(combat.run().max_sanity()),
      _start_block(combat.block()) {}

// At 70 of 80 health a gain of 15 counts as 10. The inner max keeps the upper bound at 0 when
// health is already above its maximum.
void PlayerPreview::gain_health(int amount) {
    health += std::clamp(amount, 0, std::max(_max_health - (_start_health + health), 0));
}

void PlayerPreview::gain_sanity(int amount) {
    sanity += std::clamp(amount, 0, std::max(_max_sanity - (_start_sanity + sanity), 0));
}

void PlayerPreview::lose_sanity(int amount) {
    sanity -= std::clamp(amount, 0, std::max(_start_sanity + sanity, 0));
}

// Statuses act before Block: an amount of 10 after statuses, against 4 Block, gives block -4 and
// health -6.
void PlayerPreview::damage_player(int base) {
    const int amount = _statuses ? _statuses->modify_damage_taken(base) : base;
    const int absorbed = std::clamp(amount, 0, std::max(_start_block + block, 0));
    block -= absorbed;
    health -= std::clamp(amount - absorbed, 0, std::max(_start_health + health, 0));
}

}  // namespace quennor
