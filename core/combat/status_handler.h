#pragma once
// The behaviour of one status. The base changes nothing, so a status only overrides what it affects.

namespace quennor {

class StatusHandler {
public:
    virtual ~StatusHandler() = default;

    // The damage or horror a fighter takes, given what the statuses before this one made of it.
    [[nodiscard]] virtual int modify_damage_taken(int amount, int stacks) const;
};

}  // namespace quennor
