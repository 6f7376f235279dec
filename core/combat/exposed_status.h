#pragma once
// Exposed: the fighter takes half as much again, rounded down, however many turns it still lasts.

#include "core/combat/status_handler.h"

namespace quennor {

class ExposedStatus : public StatusHandler {
public:
    static constexpr const char* ID = "exposed";

    [[nodiscard]] int modify_damage_taken(int amount, int stacks) const override;
};

}  // namespace quennor
