/*
 * Checks investigator documents in two layers: the schema first, then the rules left to code,
 * namely ids unique across files, starting cards that exist and the art id. The second layer skips
 * fields the schema has flagged, which is why FlaggedPaths is built before those rules run.
 */
#include "core/data/investigator_validator.h"

#include <map>

#include "core/data/card_database.h"
#include "core/data/document_field.h"
#include "core/data/flagged_paths.h"
#include "core/data/json_schema_validator.h"
#include "platform/format.h"

namespace quennor {

// Both initialisers write into `_setup_issues`, so that member has to be declared before `_schema`
// and `_art`.
InvestigatorValidator::InvestigatorValidator(const std::string& schema_path, const std::string& manifest_path)
    : _schema(DataFiles::load_schema(schema_path, _setup_issues)), _art(manifest_path, &_setup_issues) {}

Issues InvestigatorValidator::validate_documents(const DataFiles::Documents& documents,
                                                 const CardDatabase* card_db) const {
    // Starts from a copy, so each call reports the set-up issues again and the validator itself
    // stays unchanged.
    Issues issues = _setup_issues;
    if (!_schema) {
        return issues;
    }
    std::map<std::string, std::string> first_files;  // investigator id -> file that defined it
    for (const auto& [file, document] : documents) {
        const Json& id = document_field(document, "id");
        const std::string label = id.is_string() ? id.get<std::string>() : "";
        auto flagged = FlaggedPaths::check(*_schema, document, file, issues, label);
        if (!document.is_object()) {
            continue;
        }
        if (id.is_string() && !flagged.has("id")) {
            // `emplace` keeps the first file, so a third file with the same id is also reported
            // against the first.
            auto [first, inserted] = first_files.emplace(label, file);
            if (!inserted) {
                issues.push_back(ValidationIssue::make_error(
                    file, label, "id", format(DUPLICATE_ID, files::without_packaged_prefix(first->second))));
            }
        }
        const Json& deck = document_field(document, "starting_deck");
        for (std::size_t i = 0; card_db && deck.is_array() && i < deck.size(); ++i) {
            const Json& card_id = document_field(deck[i], "card_id");
            const std::string path = format("starting_deck[%d].card_id", i);
            // The path must match the schema issue's spelling exactly; for the third entry it is
            // "starting_deck[2].card_id".
            if (card_id.is_string() && !flagged.has(path) && !card_db->has_card(card_id.get<std::string>())) {
                issues.push_back(
                    ValidationIssue::make_error(file, label, path, format(NO_SUCH_CARD, card_id.get<std::string>())));
            }
        }
        if (!flagged.has("art_id")) {
            if (auto issue = _art.check(document_field(document, "art_id"), file, label, "art_id")) {
                issues.push_back(std::move(*issue));
            }
        }
    }
    return issues;
}

}  // namespace quennor
