#pragma once
// The lore entries by id, in load order, and the sorted lore ids that Clue cards name. Filled once at
// start-up by load_directory; empty after an error.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/data/lore_data.h"
#include "core/data/validation_issue.h"

namespace quennor {

class LocationDatabase;
class LoreValidator;

class LoreDatabase {
public:
    // Without a location database no lore reference is checked and no Clue lore ids are kept;
    // achievement_ids are the lore ids that achievements give.
    [[nodiscard]] Issues load_directory(const std::string& dir_path, const LoreValidator& validator,
                                        const LocationDatabase* locations,
                                        const std::vector<std::string>& achievement_ids);

    [[nodiscard]] const LoreData* get_entry(const std::string& id) const;
    [[nodiscard]] bool has_entry(const std::string& id) const { return get_entry(id) != nullptr; }
    [[nodiscard]] std::vector<const LoreData*> for_story(const std::string& story_id) const;
    [[nodiscard]] const std::vector<std::string>& clue_lore_ids() const { return _clue_lore_ids; }
    [[nodiscard]] std::size_t size() const { return _order.size(); }

private:
    std::map<std::string, std::shared_ptr<const LoreData>> _entries;
    std::vector<std::shared_ptr<const LoreData>> _order;
    std::vector<std::string> _clue_lore_ids;
};

}  // namespace quennor
