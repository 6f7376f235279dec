/*
 * Loads a folder of stories as all or nothing. The files are listed and read, the whole set is
 * validated together, and records are built only if none of these steps reported an error;
 * warnings are returned but don't stop the load.
 */
#include "core/data/story_database.h"

#include <nlohmann/json.hpp>

#include "core/data/data_files.h"
#include "core/data/story_validator.h"

namespace quennor {

Issues StoryDatabase::load_directory(const std::string& dir_path, const InvestigatorDatabase* investigators,
                                     const LocationDatabase* locations, StoryValidator* validator,
                                     const CardDatabase* cards, const CutsceneDatabase* cutscenes,
                                     const EnemyDatabase* enemies) {
    // Stories from an earlier load go first, even if this one fails, and pointers handed out for
    // them are no longer valid.
    _stories.clear();
    Issues issues;
    auto paths = DataFiles::list_json_files(dir_path, issues);
    auto documents = DataFiles::read_documents(paths, issues);
    std::unique_ptr<StoryValidator> fresh;
    if (!validator) {
        fresh = std::make_unique<StoryValidator>();
        validator = fresh.get();
    }
    auto found = validator->validate_documents(documents, investigators, locations, cards, cutscenes, enemies);
    issues.insert(issues.end(), found.begin(), found.end());
    if (ValidationIssue::has_errors(issues)) {
        return issues;
    }
    for (const auto& [path, document] : documents) {
        auto story = std::make_shared<const StoryData>(StoryData::from_dict(document));
        // emplace() would keep the first of two stories with one id, but the validator has by then
        // reported a repeated non-empty id as an error.
        _stories.emplace(story->id, story);
    }
    return issues;
}

const StoryData* StoryDatabase::get_story(const std::string& id) const {
    auto it = _stories.find(id);
    return it == _stories.end() ? nullptr : it->second.get();
}

std::vector<const StoryData*> StoryDatabase::get_all() const {
    std::vector<const StoryData*> stories;
    for (const auto& [id, story] : _stories) {  // the map keeps ids sorted
        stories.push_back(story.get());
    }
    return stories;
}

}  // namespace quennor
