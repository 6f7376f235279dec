/*
 * Loads the Madness investigation file in three steps: read, validate, build. An error in either
 * of the first two ends the load with both tables empty, while warnings are returned and the load
 * goes on. The map answers lookups by card id and the list keeps the file's order for illusions();
 * both share the same entries.
 */
#include "core/data/madness_investigation_database.h"

#include "core/data/data_files.h"
#include "core/data/document_field.h"
#include "core/data/madness_investigation_validator.h"

namespace quennor {

Issues MadnessInvestigationDatabase::load_file(const std::string& path, const CardDatabase* card_db,
                                               const BalanceData* balance, const LocationDatabase* locations,
                                               const MadnessInvestigationValidator& validator) {
    _by_card.clear();
    _order.clear();
    Issues issues;
    auto document = DataFiles::read_shared(path, issues);
    // Both tests are needed: the first guards the dereference below, the second stops on errors
    // reported along with a document.
    if (!document || ValidationIssue::has_errors(issues)) {
        return issues;
    }
    auto found = validator.validate_document(path, *document, card_db, balance, locations);
    issues.insert(issues.end(), found.begin(), found.end());
    if (ValidationIssue::has_errors(issues)) {
        return issues;
    }
    for (const auto& value : document_field(*document, "effects")) {
        auto entry = std::make_shared<const MadnessInvestigationData>(MadnessInvestigationData::from_dict(value));
        // Appending only after a successful emplace keeps one list element per card id.
        if (_by_card.emplace(entry->card_id, entry).second) {
            _order.push_back(entry);
        }
    }
    return issues;
}

const MadnessInvestigationData* MadnessInvestigationDatabase::get_effect(const std::string& card_id) const {
    auto it = _by_card.find(card_id);
    return it == _by_card.end() ? nullptr : it->second.get();
}

// Hands out shared ownership, so these cards stay alive after a reload clears the tables; a raw
// pointer from get_effect does not.
std::vector<std::shared_ptr<const LocationIllusionData>> MadnessInvestigationDatabase::illusions() const {
    std::vector<std::shared_ptr<const LocationIllusionData>> cards;
    for (const auto& entry : _order) {
        if (entry->illusion) {
            cards.push_back(entry->illusion);
        }
    }
    return cards;
}

}  // namespace quennor
