#pragma once
// The achievements of the game. Only the part the content loader needs stands here so far: the lore ids that
// achievement files unlock, read without validation. The records, their validator and the tracker join with
// the achievements work; until then the database is always empty.

#include <string>
#include <vector>

namespace quennor {

class AchievementDatabase {
public:
    static constexpr const char* DEFAULT_DIRECTORY = "pkg://data/achievements/";

    // Every string of every "unlocks.lore" array of every achievement object of the folder's JSON files, in
    // first-seen order, each once. Unreadable files and odd shapes are skipped silently; it never fails.
    [[nodiscard]] static std::vector<std::string> lore_ids_in_directory(const std::string& dir_path);

    [[nodiscard]] int size() const { return 0; }
};

}  // namespace quennor
