#pragma once
// A price in Health and Sanity: what a horror takes, or what evading it costs.

#include "platform/json.h"

namespace quennor {

class LocationCostData {
public:
    int health = 0;
    int sanity = 0;

    // An absent or non-object cost is free.
    [[nodiscard]] static LocationCostData from_dict(const Json& data);

    bool operator==(const LocationCostData&) const = default;
};

}  // namespace quennor
