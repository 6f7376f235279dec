/*
 * Reads the difficulty of one map row and supplies the range reader that the elite, map and row
 * records share.
 */
#include "core/expedition/expedition_row_rule.h"

#include <nlohmann/json.hpp>

#include "core/data/record_fields.h"

namespace quennor {

using record_fields::truncated;
using record_fields::truncated_value;

ExpeditionRowRule ExpeditionRowRule::from_dict(const Json& data) {
    ExpeditionRowRule rule;
    rule.health_percent = truncated(data, "health_percent", 100);
    rule.attack_bonus = truncated(data, "attack_bonus", 0);
    rule.horror_bonus = truncated(data, "horror_bonus", 0);
    rule.extra_cards = truncated(data, "extra_cards", 0);
    rule.seasons = pair(document_field(data, "seasons"));
    rule.gold = pair(document_field(data, "gold"));
    rule.avoid_percent = truncated(data, "avoid_percent", DEFAULT_AVOID_PERCENT);
    rule.curious_gold = pair(document_field(data, "curious_gold"));
    return rule;
}

WholePair ExpeditionRowRule::pair(const Json& values) {
    WholePair result;
    // Anything but an array gives {0, 0}, and elements after the second are ignored: [3.9, 7, 8]
    // becomes {3, 7} and [4] becomes {4, 0}. The order of the two ends is not checked.
    if (values.is_array()) {
        if (values.size() > 0) {
            result.x = truncated_value(values[0], 0);
        }
        if (values.size() > 1) {
            result.y = truncated_value(values[1], 0);
        }
    }
    return result;
}

}  // namespace quennor
