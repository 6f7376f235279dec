#pragma once
// How leaving a location is ruled: three switches, each on unless the content turns it off.

#include "platform/json.h"

namespace quennor {

class LeaveRulesData {
public:
    bool key_cards = true;        // leaving waits for the location's key cards
    bool strike_on_leave = true;  // horrors left behind strike the one who leaves
    bool summons_block = true;    // leaving waits for summoned horrors

    [[nodiscard]] static LeaveRulesData all_on() { return {}; }
    // Each switch from its key, on when absent; anything but an object gives all switches on.
    [[nodiscard]] static LeaveRulesData from_dict(const Json& data);

    bool operator==(const LeaveRulesData&) const = default;
};

}  // namespace quennor
