/*
 * Does the whole-number arithmetic that makes an enemy harder, and saves and reads back the scale.
 * Sums and products are worked out in 64 bits and clamped to int, so large values stop at the
 * limit and do not wrap. Both percentage roundings are built on floor_div().
 */
#include "core/combat/enemy_scale.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/log.h"

namespace quennor {

namespace {
constexpr const char* ENEMY_SCALE_OWNER = "EnemyScale";
constexpr const char* BAD_SAVED_SCALE = "saved scale is not {\"health_percent\", \"attack_bonus\", \"horror_bonus\"}";

int clamp_to_int(std::int64_t value) {
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Floor division that rounds towards minus infinity for negative numerators too.
std::int64_t floor_div(std::int64_t numerator, std::int64_t denominator) {
    // C++ division cuts towards zero, so -7 / 2 gives -3 with a remainder, and one less gives -4.
    // The denominator must be positive.
    std::int64_t quotient = numerator / denominator;
    return (numerator % denominator != 0 && numerator < 0) ? quotient - 1 : quotient;
}
}  // namespace

int EnemyScale::health_for(int base) const {
    const std::int64_t product = static_cast<std::int64_t>(base) * health_percent;
    // Negating before and after the floor rounds up: 25 at 110 percent is 2750, floor_div(-2750,
    // 100) is -28, and the health is 28.
    return clamp_to_int(-floor_div(-product, 100));
}

int EnemyScale::amount_for(IntentData::Type type, int amount) const {
    if (type == IntentData::Type::ATTACK) {
        return clamp_to_int(static_cast<std::int64_t>(amount) + attack_bonus);
    }
    if (type == IntentData::Type::HORROR) {
        return clamp_to_int(static_cast<std::int64_t>(amount) + horror_bonus);
    }
    // Other types, such as block or status stacks, keep their amount under any scale.
    return amount;
}

EnemyScale EnemyScale::times(const EnemyScale& other) const {
    const std::int64_t product = static_cast<std::int64_t>(health_percent) * other.health_percent;
    // Adding 50 before the floor rounds to the nearest percent: 110 times 115 is 12650, plus 50 is
    // 12700, giving 127.
    return EnemyScale(clamp_to_int(floor_div(product + 50, 100)),
                      clamp_to_int(static_cast<std::int64_t>(attack_bonus) + other.attack_bonus),
                      clamp_to_int(static_cast<std::int64_t>(horror_bonus) + other.horror_bonus));
}

Json EnemyScale::to_save() const {
    Json saved = Json::object();
    saved["health_percent"] = health_percent;
    saved["attack_bonus"] = attack_bonus;
    saved["horror_bonus"] = horror_bonus;
    return saved;
}

std::optional<EnemyScale> EnemyScale::restored(const Json& saved) {
    int values[3] = {0, 0, 0};
    // The keys stand in the order of the constructor's parameters, as values are passed by
    // position below.
    const char* keys[3] = {"health_percent", "attack_bonus", "horror_bonus"};
    for (int i = 0; i < 3; ++i) {
        // A fragment that is not an object takes the same error path as a missing key.
        auto it = saved.is_object() ? saved.find(keys[i]) : saved.end();
        auto value = saved.is_object() && it != saved.end() ? json::whole_int(*it) : std::nullopt;
        if (!value) {
            log::error(ENEMY_SCALE_OWNER, BAD_SAVED_SCALE);
            return std::nullopt;
        }
        values[i] = *value;
    }
    return EnemyScale(values[0], values[1], values[2]);
}

}  // namespace quennor
