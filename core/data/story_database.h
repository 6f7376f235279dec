#pragma once
// Every story of the packaged story folder, by id. Filled by one load at start-up, which leaves it empty when
// the story validator reports an error; read-only afterwards.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/data/story_data.h"
#include "core/data/story_validator.h"
#include "core/data/validation_issue.h"
#include "platform/files.h"

namespace quennor {

class CardDatabase;
class CutsceneDatabase;
class EnemyDatabase;
class InvestigatorDatabase;
class LocationDatabase;

class StoryDatabase {
public:
    // Databases may be null (the checks that need them are skipped); a null validator means a fresh one.
    [[nodiscard]] Issues load_directory(
        const std::string& dir_path = files::packaged(StoryValidator::DEFAULT_DIRECTORY),
        const InvestigatorDatabase* investigators = nullptr, const LocationDatabase* locations = nullptr,
        StoryValidator* validator = nullptr, const CardDatabase* cards = nullptr,
        const CutsceneDatabase* cutscenes = nullptr, const EnemyDatabase* enemies = nullptr);

    [[nodiscard]] const StoryData* get_story(const std::string& id) const;
    [[nodiscard]] bool has_story(const std::string& id) const { return get_story(id) != nullptr; }
    // Sorted by story id.
    [[nodiscard]] std::vector<const StoryData*> get_all() const;
    [[nodiscard]] std::size_t size() const { return _stories.size(); }

private:
    std::map<std::string, std::shared_ptr<const StoryData>> _stories;
};

}  // namespace quennor
