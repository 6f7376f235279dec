/*
 * Reads the page between two acts from JSON: its texts are stored as written, with placeholders
 * still unfilled, and its recoveries become a list of records for the player to choose from.
 */
#include "core/expedition/expedition_between_acts.h"

#include <nlohmann/json.hpp>

#include "core/data/record_fields.h"

namespace quennor {

ExpeditionRecovery ExpeditionRecovery::from_dict(const Json& data) {
    ExpeditionRecovery recovery;
    recovery.id = json::string_or(data, "id");
    recovery.title = json::string_or(data, "title");
    recovery.rule = json::string_or(data, "rule");
    // Stored as read and not compared with the class's kind constants here, so code that branches
    // on it must cope with other text. The kind also decides what the amount below means.
    recovery.kind = json::string_or(data, "kind");
    recovery.amount = record_fields::truncated(data, "amount", 0);
    return recovery;
}

ExpeditionBetweenActs ExpeditionBetweenActs::from_dict(const Json& data) {
    ExpeditionBetweenActs page;
    page.caption = json::string_or(data, "caption");
    page.title = json::string_or(data, "title");
    page.numbers_line = json::string_or(data, "numbers_line");
    page.choose = json::string_or(data, "choose");
    page.next = json::string_or(data, "next");
    page.go_on = json::string_or(data, "go_on");
    page.no_madness = json::string_or(data, "no_madness");
    page.burn_prompt = json::string_or(data, "burn_prompt");
    page.burn_rule = json::string_or(data, "burn_rule");
    page.retired = json::string_or(data, "retired");
    page.recoveries = record_fields::records_of<ExpeditionRecovery>(document_field(data, "recoveries"));
    return page;
}

}  // namespace quennor
