#pragma once
// The Expedition's card pool: the cards the player has unlocked through achievements. Handed to a new
// Expedition, it is the unlocked list of its card rewards and its shop.

#include <string>
#include <vector>

namespace quennor {

class CardDatabase;
class PlayerProfile;

class CardPools {
public:
    // The profile's unlocks in their order that are cards of the database unlocked by an achievement, each once.
    [[nodiscard]] static std::vector<std::string> expedition_unlocked(const PlayerProfile& profile,
                                                                      const CardDatabase& db);
};

}  // namespace quennor
