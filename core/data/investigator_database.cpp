/*
 * Loads a folder of investigators in one go: it empties the database, has the validator check the
 * documents together, and fills both containers only if `validated_folder` hands documents back.
 */
#include "core/data/investigator_database.h"

#include "core/data/validated_folder.h"
#include "core/data/investigator_validator.h"

namespace quennor {

Issues InvestigatorDatabase::load_directory(const std::string& dir_path, const CardDatabase* card_db,
                                            const InvestigatorValidator& validator) {
    _by_id.clear();
    _all.clear();
    Issues issues;
    auto documents = validated_folder(dir_path, issues, [&](const DataFiles::Documents& read) {
        return validator.validate_documents(read, card_db);
    });
    if (!documents) {
        return issues;
    }
    for (const auto& [path, document] : *documents) {
        auto investigator = std::make_shared<const InvestigatorData>(InvestigatorData::from_dict(document));
        // Both containers share one object. The map refuses a repeated id, which then stays out of
        // the list too, so the first one wins and the sizes stay equal.
        if (_by_id.emplace(investigator->id, investigator).second) {
            _all.push_back(investigator);
        }
    }
    return issues;
}

const InvestigatorData* InvestigatorDatabase::get_investigator(const std::string& id) const {
    auto it = _by_id.find(id);
    return it == _by_id.end() ? nullptr : it->second.get();
}

}  // namespace quennor
