/*
 * Turns a playable_when object into a condition; a key the object lacks stays UNSET.
 */
#include "core/data/condition_data.h"

#include "platform/log.h"

namespace quennor {

ConditionData ConditionData::from_dict(const Json& data) {
    ConditionData condition;
    if (!data.is_object()) {
        // Logged, not thrown: the caller gets a condition with all three limits UNSET.
        log::error("ConditionData", "a condition must be an object");
        return condition;
    }
    condition._sanity_below_percent = json::int_or(data, "sanity_below_percent", UNSET);
    condition._sanity_above_percent = json::int_or(data, "sanity_above_percent", UNSET);
    condition._min_clues = json::int_or(data, "min_clues", UNSET);
    return condition;
}

}  // namespace quennor
