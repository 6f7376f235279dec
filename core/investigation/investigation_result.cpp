/*
 * Builds scene answers from a default result, which counts as success, each function filling only
 * the fields of its own case.
 */
#include "core/investigation/investigation_result.h"

#include "core/data/location_card_data.h"

namespace quennor {

InvestigationResult InvestigationResult::refused(Refusal refusal, std::string message) {
    InvestigationResult result;
    // With NONE here, succeeded() would hold despite the message.
    result.refusal = refusal;
    result.message = std::move(message);
    return result;
}

InvestigationResult InvestigationResult::fight(std::vector<std::string> enemies, int exposed_turns) {
    InvestigationResult result;
    result.fight_enemies = std::move(enemies);
    result.exposed_turns = exposed_turns;
    // asks_for_fight() reads this flag, not the enemy list.
    result._fight = true;
    return result;
}

InvestigationResult InvestigationResult::revealing(std::shared_ptr<const LocationCardData> card) {
    InvestigationResult result;
    result.revealed = std::move(card);
    return result;
}

}  // namespace quennor
