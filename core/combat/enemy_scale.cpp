#include "core/combat/enemy_scale.h"

#include <algorithm>
#include <cstdint>

namespace quennor {
namespace {

int clamped(long long value) {
    return static_cast<int>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

EnemyScale EnemyScale::times(const EnemyScale& other) const {
    const long long product = static_cast<long long>(health_percent) * other.health_percent;
    const long long percent = product >= 0 ? (product + 50) / 100 : -((-product + 50) / 100);
    return {clamped(percent), clamped(static_cast<long long>(attack_bonus) + other.attack_bonus),
            clamped(static_cast<long long>(horror_bonus) + other.horror_bonus)};
}

}  // namespace quennor
