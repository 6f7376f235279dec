/*
 * Gives an enemy as the subject while a fight is in progress and in the player's phase.
 */
#include "core/tips/triggers/fight_started_trigger.h"

#include <nlohmann/json.hpp>

#include "core/story/story_runner.h"

namespace quennor {

Json FightStartedTrigger::moment(const TipTriggerContext& ctx) const {
    const Combat* fight = ctx.runner ? ctx.runner->combat() : nullptr;
    if (!fight || fight->outcome() != Combat::Outcome::IN_PROGRESS || fight->phase() != Combat::Phase::PLAYER) {
        return nullptr;
    }
    // Stays 0 when no enemy can be aimed at. Skipped slots still count: a dead enemy at 0 and a
    // live one at 1 give 1.
    int target = 0;
    const auto& enemies = fight->enemies();
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        if (enemies[i] && !enemies[i]->is_dead() && !enemies[i]->untargetable()) {
            target = static_cast<int>(i);
            break;
        }
    }
    return Json{{"kind", "enemy"}, {"index", target}};
}

}  // namespace quennor
