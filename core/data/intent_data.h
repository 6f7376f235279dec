#pragma once
// One move of an enemy: attack, horror, block, a status on the player, a card into the player's deck, or a
// summoned enemy. Built from a validated intent object; the enemy database links summons after loading.

#include <memory>
#include <string>

#include "core/cards/deck_state.h"
#include "platform/json.h"

namespace quennor {

class EnemyData;

class IntentData {
public:
    enum class Type { ATTACK, HORROR, BLOCK, APPLY_STATUS, ADD_CARD, SUMMON };
    static constexpr const char* TYPE_NAMES[] = {"attack", "horror", "block", "apply_status", "add_card", "summon"};
    static constexpr const char* PILE_NAMES[] = {"draw", "hand", "discard", "exhaust", "in_play"};

    Type type = Type::ATTACK;
    int amount = 0;
    std::string status;
    std::string card_id;
    DeckState::Pile pile = DeckState::Pile::DISCARD;
    std::string enemy_id;
    int max_alive = 0;
    // Set once by the enemy database after loading. Not owning: the database holds every enemy, and a
    // summoner's summoned enemy never summons, so no cycle can form.
    const EnemyData* summoned = nullptr;
    int weight = 0;
    std::string word;

    [[nodiscard]] static IntentData from_dict(const Json& data);
    // The lower-case JSON name of a type ("apply_status").
    [[nodiscard]] static std::string type_name(Type type);
};

}  // namespace quennor
