/*
 * Checks a balance file against its schema and then against rules that compare values or need the
 * card database. The schema is loaded once in the constructor, and problems met there are repeated
 * in the result of validate_file(). Fields the schema check has flagged are left out of the later
 * rules, so one mistake is not reported twice.
 */
#include "core/data/balance_validator.h"

#include "core/data/card_database.h"
#include "core/data/data_files.h"
#include "core/data/document_field.h"
#include "core/data/flagged_paths.h"
#include "core/data/json_schema_validator.h"
#include "platform/format.h"

namespace quennor {

BalanceValidator::BalanceValidator(const std::string& schema_path) {
    _schema = DataFiles::load_schema(schema_path, _setup_issues);
}

Issues BalanceValidator::validate_file(const std::string& path, const CardDatabase* card_db) const {
    Issues issues = _setup_issues;
    auto document = DataFiles::read_shared(path, issues);
    // Without a schema or a document, or after an error so far, there is nothing sound to check,
    // so the issues gathered up to here are the answer.
    if (!_schema || ValidationIssue::has_errors(issues) || !document) {
        return issues;
    }
    auto flagged = FlaggedPaths::check(*_schema, *document, path, issues);
    if (!document->is_object()) {
        return issues;
    }
    auto error = [&](const std::string& at, const std::string& message) {
        issues.push_back(ValidationIssue::make_error(path, "", at, message));
    };
    const Json& thresholds = document_field(*document, "madness_threshold_percents");
    if (thresholds.is_array() && !flagged.has("madness_threshold_percents")) {
        for (std::size_t i = 1; i < thresholds.size(); ++i) {
            // Equal neighbours pass: 75, 50, 50 is accepted, while 50, 75 is refused. Pairs with a
            // non-number are skipped, and the first rise ends the loop, so the list gets at most
            // one such error.
            if (thresholds[i].is_number() && thresholds[i - 1].is_number() &&
                thresholds[i].get<double>() > thresholds[i - 1].get<double>()) {
                error("madness_threshold_percents", NOT_DESCENDING);
                break;
            }
        }
    }
    const Json& pool = document_field(*document, "madness_pool");
    if (pool.is_array() && !flagged.has("madness_pool")) {
        if (pool.empty()) {
            error("madness_pool", EMPTY_POOL);
        }
        // A null card database ends the loop before its first pass, so the emptiness rule above
        // still applies without one.
        for (std::size_t i = 0; card_db && i < pool.size(); ++i) {
            const std::string at = format("madness_pool[%d]", i);
            // An entry that is not a string cannot be looked up, and one flagged at its own index
            // already has its issue.
            if (!pool[i].is_string() || flagged.has(at)) {
                continue;
            }
            const std::string id = pool[i].get<std::string>();
            const CardData* card = card_db->get_card(id);
            if (!card) {
                error(at, format(NO_SUCH_CARD, id));
            } else if (card->card_type() != CardData::CardType::MADNESS) {
                error(at, format(NOT_MADNESS, id));
            }
        }
    }
    return issues;
}

}  // namespace quennor
