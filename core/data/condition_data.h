#pragma once
// The condition under which a card may be played ("playable_when"); UNSET means there is no such condition.

#include "platform/json.h"

namespace quennor {

class ConditionData {
public:
    static constexpr int UNSET = -1;

    ConditionData() = default;

    [[nodiscard]] static ConditionData from_dict(const Json& data);

    [[nodiscard]] int sanity_below_percent() const { return _sanity_below_percent; }
    [[nodiscard]] int sanity_above_percent() const { return _sanity_above_percent; }
    [[nodiscard]] int min_clues() const { return _min_clues; }

    bool operator==(const ConditionData&) const = default;

private:
    int _sanity_below_percent = UNSET;
    int _sanity_above_percent = UNSET;
    int _min_clues = UNSET;
};

}  // namespace quennor
