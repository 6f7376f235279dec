/*
 * Reads the limits an act's map is made within and looks up the rule of a station kind by scanning
 * a short list of name and rule pairs.
 */
#include "core/expedition/expedition_map_rules.h"

#include <nlohmann/json.hpp>

#include "core/data/record_fields.h"

namespace quennor {

using record_fields::truncated;

ExpeditionKindRule ExpeditionKindRule::from_dict(const Json& data) {
    ExpeditionKindRule rule;
    rule.min = truncated(data, "min", 0);
    rule.max = truncated(data, "max", 0);
    rule.not_before_row = truncated(data, "not_before_row", 0);
    return rule;
}

// Compares text, not pointers, because the left side is a std::string. "boss" gives false, as do
// unknown and empty names.
bool ExpeditionKindRule::is_placeable(const std::string& kind) {
    for (const char* placeable : ALL) {
        if (kind == placeable) {
            return true;
        }
    }
    return false;
}

ExpeditionMapRules ExpeditionMapRules::from_dict(const Json& data) {
    ExpeditionMapRules rules;
    rules.rows = ExpeditionRowRule::pair(document_field(data, "rows"));
    rules.nodes = ExpeditionRowRule::pair(document_field(data, "nodes"));
    rules.first_row_width = ExpeditionRowRule::pair(document_field(data, "first_row_width"));
    rules.row_width = ExpeditionRowRule::pair(document_field(data, "row_width"));
    rules.max_out = truncated(data, "max_out", 0);
    rules.min_crossings = truncated(data, "min_crossings", 0);
    rules.rest_before_boss = json::bool_or(data, "rest_before_boss", false);
    const Json& kinds = document_field(data, "kinds");
    // Without an object here the table stays empty, and rule_for then answers min 0, max 0 for
    // every kind.
    if (kinds.is_object()) {
        for (auto it = kinds.begin(); it != kinds.end(); ++it) {
            rules.kinds.emplace_back(it.key(), ExpeditionKindRule::from_dict(it.value()));
        }
    }
    return rules;
}

// Returns a copy, so the answer does not depend on the lifetime of these rules.
ExpeditionKindRule ExpeditionMapRules::rule_for(const std::string& kind) const {
    for (const auto& [name, rule] : kinds) {
        if (name == kind) {
            return rule;
        }
    }
    return {};
}

// Tells a kind listed with min 0 and max 0 from one that is not listed, which rule_for answers
// alike.
bool ExpeditionMapRules::has_rule(const std::string& kind) const {
    for (const auto& entry : kinds) {
        if (entry.first == kind) {
            return true;
        }
    }
    return false;
}

}  // namespace quennor
