#include "core/combat/exposed_status.h"

namespace quennor {

int ExposedStatus::modify_damage_taken(int amount, int /*stacks*/) const {
    return amount + amount / 2;
}

}  // namespace quennor
