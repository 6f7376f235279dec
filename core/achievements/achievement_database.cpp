#include "core/achievements/achievement_database.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/data/data_files.h"

namespace quennor {

std::vector<std::string> AchievementDatabase::lore_ids_in_directory(const std::string& dir_path) {
    std::vector<std::string> ids;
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
