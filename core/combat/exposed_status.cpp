#include "core/combat/exposed_status.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace quennor {

int ExposedStatus::modify_damage_taken(int amount, int /*stacks*/) const {
    // Worked out in 64 bits and kept within int: half as much again of a huge amount must not wrap.
    const std::int64_t taken = static_cast<std::int64_t>(amount) + amount / 2;
    return static_cast<int>(std::clamp<std::int64_t>(taken, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

}  // namespace quennor
