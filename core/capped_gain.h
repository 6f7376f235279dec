#pragma once
// The one capped gain of a health value, shared by the investigator's run and each enemy.

#include <algorithm>
#include <cstdint>

#include "platform/signal.h"

namespace quennor {

// Raises `value` by a non-negative `amount`, never above `maximum` (summed wide, so no amount overflows),
// and announces a real change on `changed` with the old and the new value. Gives the rise.
inline int gain_capped(int& value, int amount, int maximum, Signal<int, int>& changed) {
    const int old = value;
    value = static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(value) + amount, maximum));
    if (value != old) {
        changed.emit(old, value);
    }
    return value - old;
}

}  // namespace quennor
