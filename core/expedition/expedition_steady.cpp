/*
 * Reads the steady record from its JSON object and fills its two text templates on request, so one
 * stored text can serve both amounts.
 */
#include "core/expedition/expedition_steady.h"

#include <nlohmann/json.hpp>

#include "core/data/record_fields.h"
#include "core/expedition/placeholder_text.h"

namespace quennor {

using record_fields::truncated;

ExpeditionSteady ExpeditionSteady::from_dict(const Json& data) {
    ExpeditionSteady steady;
    steady.title = json::string_or(data, "title");
    steady.rule = json::string_or(data, "rule");
    steady.caption = json::string_or(data, "caption");
    steady.fight = truncated(data, "fight", 0);
    steady.elite = truncated(data, "elite", 0);
    return steady;
}

// With 3, "Restore {amount} Sanity" becomes "Restore 3 Sanity"; the stored template is left
// unchanged.
std::string ExpeditionSteady::rule_for(int amount) const {
    return placeholder_text::filled(rule, AMOUNT, std::to_string(amount));
}

std::string ExpeditionSteady::caption_for(int amount) const {
    return placeholder_text::filled(caption, AMOUNT, std::to_string(amount));
}

}  // namespace quennor
