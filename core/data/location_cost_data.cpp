/*
 * Reads Health and Sanity independently, so a cost may name just one of them.
 */
#include "core/data/location_cost_data.h"

namespace quennor {

LocationCostData LocationCostData::from_dict(const Json& data) {
    LocationCostData cost;
    cost.health = json::int_or(data, "health");
    cost.sanity = json::int_or(data, "sanity");
    return cost;
}

}  // namespace quennor
