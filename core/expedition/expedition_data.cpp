/*
 * Turns one parsed JSON document into the nested value records of an Expedition.
 * ExpeditionData::from_dict reads the plain fields itself and hands each sub-object to the
 * from_dict of the type that owns it, while ranges and rarity weights go through the shared
 * helpers of the row and shop rules. No error is reported from here, so a document has to pass the
 * validator first.
 */
#include "core/expedition/expedition_data.h"

#include <nlohmann/json.hpp>

#include "core/data/record_fields.h"

namespace quennor {

using record_fields::records_of;
using record_fields::truncated;

ExpeditionElite ExpeditionElite::from_dict(const Json& data) {
    ExpeditionElite elite;
    // 100 percent and zero bonuses are the neutral values: an elite that changes nothing else
    // still fights at its row's and act's scale.
    elite.health_percent = truncated(data, "health_percent", 100);
    elite.attack_bonus = truncated(data, "attack_bonus", 0);
    elite.horror_bonus = truncated(data, "horror_bonus", 0);
    elite.gold = ExpeditionRowRule::pair(document_field(data, "gold"));
    elite.rarity_weights = ExpeditionShopRules::ints_by_key(document_field(data, "rarity_weights"));
    elite.pocket_item = json::bool_or(data, "pocket_item", false);
    return elite;
}

ExpeditionCuriousRules ExpeditionCuriousRules::from_dict(const Json& data) {
    ExpeditionCuriousRules curious;
    curious.line = json::string_or(data, "line");
    curious.max_keen = truncated(data, "max_keen", 0);
    curious.rarity_weights = ExpeditionShopRules::ints_by_key(document_field(data, "rarity_weights"));
    return curious;
}

ExpeditionData ExpeditionData::from_dict(const Json& data) {
    ExpeditionData expedition;
    expedition.id = json::string_or(data, "id");
    expedition.name = json::string_or(data, "name");
    expedition.investigator = json::string_or(data, "investigator");
    expedition.map = ExpeditionMapRules::from_dict(document_field(data, "map"));
    expedition.short_deck_cards = truncated(data, "short_deck_cards", 0);
    expedition.rest_text = json::string_or(data, "rest_text");
    expedition.leave_rules = LeaveRulesData::from_dict(document_field(data, "leave_rules"));
    // Position in this list is the row number. Rows past the end use the last entry, so with 3
    // entries row 5 reads entry 2; inserting one shifts the difficulty of the rows after it.
    expedition.difficulty = records_of<ExpeditionRowRule>(document_field(data, "difficulty"));
    expedition.elite = ExpeditionElite::from_dict(document_field(data, "elite"));
    expedition.shop = ExpeditionShopRules::from_dict(document_field(data, "shop"));
    // The bonus is optional as a whole: without the field the optional stays empty, which keeps
    // "no bonus" distinct from a bonus whose max_keen is 0.
    if (has_field(data, "curious")) {
        expedition.curious = ExpeditionCuriousRules::from_dict(document_field(data, "curious"));
    }
    expedition.starting_gold = truncated(data, "starting_gold", 0);
    expedition.rest_health_percent = truncated(data, "rest_health_percent", 0);
    expedition.rest_sanity = truncated(data, "rest_sanity", 0);
    expedition.acts = records_of<ExpeditionAct>(document_field(data, "acts"));
    expedition.between_acts = ExpeditionBetweenActs::from_dict(document_field(data, "between_acts"));
    expedition.steady = ExpeditionSteady::from_dict(document_field(data, "steady"));
    expedition.won_title = json::string_or(data, "won_title");
    expedition.lost_before_boss = json::string_or(data, "lost_before_boss");
    return expedition;
}

}  // namespace quennor
