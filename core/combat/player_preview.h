#pragma once
// What playing a card would change in the player's numbers, as changes (−1 energy, +5 block), for the combat
// screen. Made over a fight, it keeps the start values it bounds its changes by and the player's statuses.
// It does not model Madness cards, draws, the end of the run or horror.

#include <memory>

namespace quennor {

class CombatContext;
class StatusSet;

class PlayerPreview {
public:
    // The empty preview: no statuses, zero start values.
    PlayerPreview() = default;
    // Keeps a copy of the player's statuses as they are now, so the preview may outlive the fight.
    explicit PlayerPreview(const CombatContext& combat);

    int energy = 0;
    int sanity = 0;
    int clues = 0;
    int health = 0;
    int block = 0;
    int resolve = 0;

    void spend_energy(int amount) { energy -= amount; }
    void gain_energy(int amount) { energy += amount; }
    void spend_clues(int amount) { clues -= amount; }
    void gain_clues(int amount) { clues += amount; }
    void gain_block(int amount) { block += amount; }
    void gain_resolve(int amount) { resolve += amount; }
    void gain_health(int amount);
    void gain_sanity(int amount);
    void lose_sanity(int amount);
    void damage_player(int base);

private:
    std::shared_ptr<const StatusSet> _statuses;
    int _start_health = 0;
    int _max_health = 0;
    int _start_sanity = 0;
    int _max_sanity = 0;
    int _start_block = 0;
};

}  // namespace quennor
