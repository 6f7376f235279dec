/*
 * Turns the balance file into a record in two stages: a validator judges the file, then
 * from_dict() copies the values out. The copying reports nothing itself, so the rules on order and
 * card ids hold only for a document that went through load_from_file().
 */
#include "core/data/balance_data.h"

#include "core/data/balance_validator.h"
#include "core/data/data_files.h"
#include "core/data/document_field.h"

namespace quennor {

// Warnings from the check reach the caller even on success; an error among them gives null.
std::shared_ptr<const BalanceData> BalanceData::load_from_file(const std::string& path, const CardDatabase* card_db,
                                                               Issues& issues) {
    auto found = BalanceValidator().validate_file(path, card_db);
    const bool failed = ValidationIssue::has_errors(found);
    issues.insert(issues.end(), found.begin(), found.end());
    if (failed) {
        return nullptr;
    }
    // Issues of the second read are collected apart and handed on only if it fails, so a good load
    // does not report them twice.
    Issues reread;
    auto document = DataFiles::read_shared(path, reread);
    if (!document || ValidationIssue::has_errors(reread)) {
        // The file changed or vanished between the check and the read.
        issues.insert(issues.end(), reread.begin(), reread.end());
        return nullptr;
    }
    return std::make_shared<const BalanceData>(from_dict(*document));
}

// Lenient by design of its fallbacks: a number that cannot be read gets its default, such as 3
// Energy or 5 cards, and a list or object of the wrong kind is passed over.
BalanceData BalanceData::from_dict(const Json& data) {
    BalanceData balance;
    balance.max_health = json::int_or(data, "max_health", 1);
    balance.max_sanity = json::int_or(data, "max_sanity", 1);
    balance.starting_clues = json::int_or(data, "starting_clues");
    balance.starting_gold = json::int_or(data, "starting_gold");
    balance.energy_per_turn = json::int_or(data, "energy_per_turn", 3);
    balance.cards_per_turn = json::int_or(data, "cards_per_turn", 5);
    const Json& rewards = document_field(data, "card_rewards");
    balance.card_reward_choices = json::int_or(rewards, "choices", 3);
    const Json& weights = document_field(rewards, "rarity_weights");
    if (weights.is_object()) {
        for (auto it = weights.begin(); it != weights.end(); ++it) {
            // A weight that is not a whole number is kept as 0 rather than left out, so the rarity
            // still has an entry in the map.
            balance.card_reward_weights[it.key()] = json::whole_int(it.value()).value_or(0);
        }
    }
    balance.locked_unlock_prefixes = document_strings(document_field(rewards, "locked_unlock_prefixes"));
    const Json& thresholds = document_field(data, "madness_threshold_percents");
    if (thresholds.is_array()) {
        for (const auto& percent : thresholds) {
            // Values that are not whole numbers are dropped and the others keep their file order:
            // 75, "x", 25 becomes 75, 25. Nothing is sorted here, so highest first depends on the
            // validator.
            if (auto value = json::whole_int(percent)) {
                balance.madness_threshold_percents.push_back(*value);
            }
        }
    }
    balance.low_percent = json::int_or(data, "low_percent");
    balance.madness_pool = document_strings(document_field(data, "madness_pool"));
    balance.madness_max_per_scene = json::int_or(document_field(data, "madness_in_investigation"), "max_per_scene");
    const Json& rest = document_field(data, "rest");
    balance.rest_health_percent = json::int_or(rest, "health_percent");
    balance.rest_sanity = json::int_or(rest, "sanity");
    const Json& study = document_field(data, "horror_study");
    // Without an object here the optional stays empty, which lets a reader tell a missing study
    // from one with default values.
    if (study.is_object()) {
        balance.horror_study = HorrorStudyData::from_dict(study);
    }
    return balance;
}

}  // namespace quennor
