#pragma once
// Every achievement of the packaged achievement folder, by id and in database order (files in path order,
// then entries in file order). Filled once at start-up by load_directory, which leaves it empty when any
// error was found; read-only afterwards, by the tracker, the profile, the run save, the journal and the
// unlock notice.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/achievements/achievement_data.h"
#include "core/data/validation_issue.h"

namespace quennor {

class AchievementValidator;
class CardDatabase;
class LocationDatabase;
class LoreDatabase;
class StoryDatabase;

class AchievementDatabase {
public:
    static constexpr const char* DEFAULT_DIRECTORY = "pkg://data/achievements/";

    // Replaces everything held before. A null validator means a fresh one with the packaged schema; each null
    // database leaves out the checks that need it.
    [[nodiscard]] Issues load_directory(const std::string& dir_path = DEFAULT_DIRECTORY,
                                        const AchievementValidator* validator = nullptr,
                                        const StoryDatabase* stories = nullptr,
                                        const LocationDatabase* locations = nullptr,
                                        const CardDatabase* cards = nullptr, const LoreDatabase* lore = nullptr);

    [[nodiscard]] const AchievementData* get_achievement(const std::string& id) const;
    [[nodiscard]] std::vector<const AchievementData*> get_all() const;
    [[nodiscard]] const std::vector<std::string>& ids() const { return _ids; }
    [[nodiscard]] int size() const { return static_cast<int>(_ids.size()); }

    // Every string of every "unlocks.lore" array of every achievement object of the folder's JSON files, in
    // first-seen order, each once. Unreadable files and odd shapes are skipped silently; it never fails.
    [[nodiscard]] static std::vector<std::string> lore_ids_in_directory(const std::string& dir_path);

private:
    std::map<std::string, std::shared_ptr<const AchievementData>> _achievements;
    std::vector<std::string> _ids;
};

}  // namespace quennor
