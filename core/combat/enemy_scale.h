#pragma once
// How much harder one enemy is than its record: a health percent and bonuses to its attack and horror
// amounts. Expedition stations and bosses scale their fights with it; the fight applies it to each enemy.

namespace quennor {

class EnemyScale {
public:
    int health_percent = 100;
    int attack_bonus = 0;
    int horror_bonus = 0;

    constexpr EnemyScale() = default;
    constexpr EnemyScale(int health, int attack, int horror)
        : health_percent(health), attack_bonus(attack), horror_bonus(horror) {}

    // No scaling: 100 percent, no bonuses.
    [[nodiscard]] static constexpr EnemyScale none() { return {}; }

    // Both scales at once: the health percents multiplied (to the nearest whole percent, halves away from
    // zero) and the bonuses added.
    [[nodiscard]] EnemyScale times(const EnemyScale& other) const;

    bool operator==(const EnemyScale&) const = default;
};

}  // namespace quennor
