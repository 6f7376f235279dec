/*
 * Looks up each of the profile's unlocks in the card database, with a set beside the result list
 * to drop repeats without disturbing the order.
 */
#include "core/rewards/card_pools.h"

#include <unordered_set>

#include "core/data/card_database.h"
#include "core/data/card_validator.h"
#include "core/profile/player_profile.h"

namespace quennor {

std::vector<std::string> CardPools::expedition_unlocked(const PlayerProfile& profile, const CardDatabase& db) {
    std::vector<std::string> ids;
    std::unordered_set<std::string> seen;
    for (const auto& id : profile.unlocks()) {
        const CardData* card = db.get_card(id);
        // The null test must come first; an id counts as seen only after passing both tests.
        if (card && card->unlock_source().starts_with(CardValidator::ACHIEVEMENT_PREFIX) && seen.insert(id).second) {
            ids.push_back(id);
        }
    }
    return ids;
}

}  // namespace quennor
