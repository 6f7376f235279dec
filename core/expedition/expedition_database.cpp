/*
 * Loads a folder of Expedition documents, all or nothing, into an id map and an ordered list that
 * share ownership of the same immutable records, emptying both before the validator runs.
 */
#include "core/expedition/expedition_database.h"

#include <optional>

#include "core/data/validated_folder.h"

namespace quennor {

Issues ExpeditionDatabase::load_directory(const std::string& dir_path, const StoryDatabase* stories,
                                          const InvestigatorDatabase* investigators, const LocationDatabase* locations,
                                          const ExpeditionValidator* validator) {
    _by_id.clear();
    _all.clear();
    std::optional<ExpeditionValidator> own_validator;
    if (!validator) {
        // The optional owns the fallback validator for the whole function, so the pointer stays
        // valid while the lambda below uses it.
        validator = &own_validator.emplace();
    }
    Issues issues;
    auto documents = validated_folder(dir_path, issues, [&](const DataFiles::Documents& read) {
        return validator->validate_documents(read, stories, investigators, locations);
    });
    if (!documents) {
        return issues;
    }
    for (const auto& [path, document] : *documents) {
        auto expedition = std::make_shared<const ExpeditionData>(ExpeditionData::from_dict(document));
        // The list grows only when the id was new, so a repeated id keeps the first record in both
        // containers.
        if (_by_id.emplace(expedition->id, expedition).second) {
            _all.push_back(expedition);
        }
    }
    return issues;
}

const ExpeditionData* ExpeditionDatabase::get_expedition(const std::string& id) const {
    auto it = _by_id.find(id);
    return it == _by_id.end() ? nullptr : it->second.get();
}

}  // namespace quennor
