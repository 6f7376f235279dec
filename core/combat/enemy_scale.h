#pragma once
// How much harder an enemy is than its record: maximum health as a percentage (rounded up) and bonuses to
// its attack and horror amounts. Expedition stations and bosses combine scales; story fights use none().

#include <optional>

#include "core/data/intent_data.h"
#include "platform/json.h"

namespace quennor {

class EnemyScale {
public:
    explicit EnemyScale(int health_percent = 100, int attack_bonus = 0, int horror_bonus = 0)
        : health_percent(health_percent), attack_bonus(attack_bonus), horror_bonus(horror_bonus) {}

    [[nodiscard]] static EnemyScale none() { return EnemyScale(); }

    // base × percent / 100, rounded up.
    [[nodiscard]] int health_for(int base) const;
    [[nodiscard]] int amount_for(IntentData::Type type, int amount) const;
    // Percentages multiply (nearest whole percent, halves up); bonuses add.
    [[nodiscard]] EnemyScale times(const EnemyScale& other) const;
    [[nodiscard]] bool is_neutral_for_amounts() const { return attack_bonus == 0 && horror_bonus == 0; }

    // {"health_percent", "attack_bonus", "horror_bonus"}
    [[nodiscard]] Json to_save() const;
    // Nullopt after an error line when a key is missing or not a whole number in range.
    [[nodiscard]] static std::optional<EnemyScale> restored(const Json& saved);

    bool operator==(const EnemyScale&) const = default;

    int health_percent;
    int attack_bonus;
    int horror_bonus;
};

}  // namespace quennor
