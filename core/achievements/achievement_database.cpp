/*
 * Loads the achievement folder into a map for lookup by id and a list of ids that keeps the
 * database order. Loading validates the documents first and stores records only when validation
 * hands them back. The lookups then lend out pointers to those records. A separate static scan
 * collects lore ids straight from the files, without validation or a loaded database.
 */
#include "core/achievements/achievement_database.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/achievements/achievement_validator.h"
#include "core/data/data_files.h"
#include "core/data/document_field.h"
#include "core/data/validated_folder.h"

namespace quennor {

Issues AchievementDatabase::load_directory(const std::string& dir_path, const AchievementValidator* validator,
                                           const StoryDatabase* stories, const LocationDatabase* locations,
                                           const CardDatabase* cards, const LoreDatabase* lore) {
    // Cleared before anything is read, so a failed load leaves the database empty rather than
    // holding the earlier content.
    _achievements.clear();
    _ids.clear();
    // Declared out here so that a validator made on the spot is still alive when the callback
    // below uses it.
    std::optional<AchievementValidator> own;
    if (!validator) {
        validator = &own.emplace();
    }
    Issues issues;
    auto documents = validated_folder(dir_path, issues, [&](const DataFiles::Documents& read) {
        return validator->validate_documents(read, stories, locations, cards, lore);
    });
    if (!documents) {
        return issues;
    }
    for (const auto& [path, document] : *documents) {
        for (const auto& entry : document_field(document, "achievements")) {
            auto record = std::make_shared<const AchievementData>(AchievementData::from_dict(entry));
            // The first entry with an id wins and a repeat is dropped from both containers: ids a,
            // b, a give the list a, b. This keeps map and list in step.
            if (_achievements.emplace(record->id, record).second) {
                _ids.push_back(record->id);
            }
        }
    }
    return issues;
}

// The pointer belongs to the database and must not be kept across another load_directory().
const AchievementData* AchievementDatabase::get_achievement(const std::string& id) const {
    auto it = _achievements.find(id);
    return it == _achievements.end() ? nullptr : it->second.get();
}

// Walks the id list because the map is sorted by id, not by file. at() cannot throw here, as an id
// is listed only after its record was stored.
std::vector<const AchievementData*> AchievementDatabase::get_all() const {
    std::vector<const AchievementData*> all;
    all.reserve(_ids.size());
    for (const auto& id : _ids) {
        all.push_back(_achievements.at(id).get());
    }
    return all;
}

std::vector<std::string> AchievementDatabase::lore_ids_in_directory(const std::string& dir_path) {
    std::vector<std::string> ids;
    // Collects the problems the readers report, and is then dropped.
    Issues ignored;
    for (const auto& path : DataFiles::list_json_files(dir_path, ignored)) {
        auto document = DataFiles::read_shared(path, ignored);
        if (!document || !document->is_object()) {
            continue;
        }
        auto achievements = document->find("achievements");
        if (achievements == document->end() || !achievements->is_array()) {
            continue;
        }
        for (const auto& achievement : *achievements) {
            if (!achievement.is_object()) {
                continue;
            }
            // No validator has run on these documents, so each level's type is tested before it is
            // searched.
            auto unlocks = achievement.find("unlocks");
            if (unlocks == achievement.end() || !unlocks->is_object()) {
                continue;
            }
            auto lore = unlocks->find("lore");
            if (lore == unlocks->end() || !lore->is_array()) {
                continue;
            }
            for (const auto& id : *lore) {
                if (id.is_string() && std::find(ids.begin(), ids.end(), id.get<std::string>()) == ids.end()) {
                    ids.push_back(id.get<std::string>());
                }
            }
        }
    }
    return ids;
}

}  // namespace quennor
