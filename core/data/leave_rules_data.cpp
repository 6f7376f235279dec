/*
 * Fills the leave switches from a content document, each read under its own key so that one can be
 * off alone.
 */
#include "core/data/leave_rules_data.h"

#include <nlohmann/json.hpp>

namespace quennor {

LeaveRulesData LeaveRulesData::from_dict(const Json& data) {
    LeaveRulesData rules;
    rules.key_cards = json::bool_or(data, "key_cards", true);
    rules.strike_on_leave = json::bool_or(data, "strike_on_leave", true);
    rules.summons_block = json::bool_or(data, "summons_block", true);
    return rules;
}

}  // namespace quennor
