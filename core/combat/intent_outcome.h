#pragma once
// What one enemy action did, for the fight's enemy_acted signal: the combat screen writes its enemy-turn
// ledger and picks its sounds from it.

#include <string>

namespace quennor {

struct IntentOutcome {
    int amount = 0;  // after the player's statuses, before block or resolve
    int health_lost = 0;
    int sanity_lost = 0;
    int absorbed = 0;
    std::string absorbed_by;  // "block" or "resolve"
    int absorbed_from = 0;
    int absorbed_to = 0;
    std::string lost_stat;  // "health" or "sanity"
    int lost_from = 0;
    int lost_to = 0;
    int block_gained = 0;
    int enemy_block_from = 0;
    int enemy_block_to = 0;
    std::string status;
    int stacks = 0;
    std::string card_id;
    std::string summoned_id;

    bool operator==(const IntentOutcome&) const = default;
};

}  // namespace quennor
