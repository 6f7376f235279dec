/*
 * Fills the id map from a folder whose documents pass through the validator, and answers lookups
 * from it. A load replaces the earlier content.
 */
#include "core/data/cutscene_database.h"

#include "core/data/cutscene_validator.h"
#include "core/data/validated_folder.h"
#include "core/data/location_database.h"

namespace quennor {

Issues CutsceneDatabase::load_directory(const std::string& dir_path, const CutsceneValidator& validator,
                                        const LocationDatabase* locations) {
    // Cleared before anything can fail, so an early return leaves no cutscenes from a former load.
    _cutscenes.clear();
    Issues issues;
    std::vector<std::string> known_events;
    if (locations) {
        known_events = locations->story_events();
    }
    auto documents = validated_folder(dir_path, issues, [&](const DataFiles::Documents& read) {
        // Without locations the event list is empty, and checking against it would reject every
        // conditional line.
        return validator.validate_documents(read, known_events, locations != nullptr);
    });
    if (!documents) {
        return issues;
    }
    for (const auto& [path, document] : *documents) {
        auto cutscene = std::make_shared<const CutsceneData>(CutsceneData::from_dict(document));
        _cutscenes[cutscene->id] = cutscene;
    }
    return issues;
}

// The map owns the record; the pointer dangles after the next load_directory unless someone else
// shares it.
const CutsceneData* CutsceneDatabase::get_cutscene(const std::string& id) const {
    auto it = _cutscenes.find(id);
    return it == _cutscenes.end() ? nullptr : it->second.get();
}

}  // namespace quennor
