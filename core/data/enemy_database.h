#pragma once
// Every enemy kind by id, in load order (sorted file paths), with each summoning intent linked to the
// enemy it summons. Filled once at start-up by load_directory; empty after an error.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/data/enemy_data.h"
#include "core/data/validation_issue.h"

namespace quennor {

class CardDatabase;
class EnemyValidator;

class EnemyDatabase {
public:
    // Without a card database the card ids of intents are not checked.
    [[nodiscard]] Issues load_directory(const std::string& dir_path, const CardDatabase* card_db,
                                        const EnemyValidator& validator);

    [[nodiscard]] const EnemyData* get_enemy(const std::string& id) const;
    [[nodiscard]] bool has_enemy(const std::string& id) const { return get_enemy(id) != nullptr; }
    [[nodiscard]] const std::vector<std::string>& ids() const { return _ids; }
    [[nodiscard]] std::size_t size() const { return _ids.size(); }

private:
    std::map<std::string, std::shared_ptr<const EnemyData>> _enemies;
    std::vector<std::string> _ids;
};

}  // namespace quennor
