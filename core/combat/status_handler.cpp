/*
 * Supplies the neutral default: the amount goes on unchanged to the next status.
 */
#include "core/combat/status_handler.h"

namespace quennor {

int StatusHandler::modify_damage_taken(int amount, int /*stacks*/) const {
    return amount;
}

}  // namespace quennor
