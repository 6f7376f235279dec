/*
 * Loads a folder of enemies in two passes: the validator runs inside validated_folder, then
 * records are built and indexed, then summons are linked by id. The map owns the records, and _ids
 * keeps the load order that the sorted map loses.
 */
#include "core/data/enemy_database.h"

#include "core/data/validated_folder.h"
#include "core/data/enemy_validator.h"

namespace quennor {

Issues EnemyDatabase::load_directory(const std::string& dir_path, const CardDatabase* card_db,
                                     const EnemyValidator& validator) {
    // Cleared before anything can fail, so a failed reload leaves no old enemies, and pointers
    // from get_enemy don't outlive a reload.
    _enemies.clear();
    _ids.clear();
    Issues issues;
    auto documents = validated_folder(dir_path, issues, [&](const DataFiles::Documents& read) {
        return validator.validate_documents(read, card_db);
    });
    if (!documents) {
        return issues;
    }
    std::vector<std::shared_ptr<EnemyData>> built;
    for (const auto& [path, document] : *documents) {
        auto enemy = std::make_shared<EnemyData>(EnemyData::from_dict(document));
        // Only the first record of an id is kept and linked.
        if (_enemies.emplace(enemy->id, enemy).second) {
            _ids.push_back(enemy->id);
            built.push_back(enemy);
        }
    }
    // Linked after all are built: a summoner may name an enemy of a later file.
    for (const auto& enemy : built) {
        for (auto& intent : enemy->intents) {
            if (intent.type == IntentData::Type::SUMMON) {
                intent.summoned = get_enemy(intent.enemy_id);
            }
        }
    }
    return issues;
}

const EnemyData* EnemyDatabase::get_enemy(const std::string& id) const {
    auto it = _enemies.find(id);
    return it == _enemies.end() ? nullptr : it->second.get();
}

}  // namespace quennor
