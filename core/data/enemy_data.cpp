/*
 * Copies one enemy document into a record, field by field, with its intents built by IntentData in
 * array order. It checks almost nothing itself and leaves the summon links to the database.
 */
#include "core/data/enemy_data.h"

#include "core/data/document_field.h"
#include "platform/log.h"

namespace quennor {

EnemyData EnemyData::from_dict(const Json& data) {
    EnemyData enemy;
    enemy.id = json::string_or(data, "id");
    enemy.name = json::string_or(data, "name");
    enemy.max_health = json::int_or(data, "max_health", 1);
    enemy.art_id = json::string_or(data, "art_id");
    enemy.text = json::string_or(data, "text");
    enemy.untargetable = json::bool_or(data, "untargetable");
    enemy.mount = json::string_or(data, "mount");
    // An enemy without heat gives a null value here, so the three reads below need no branch.
    const Json& heat = document_field(data, "heat");
    enemy.heat_per_turn = json::int_or(heat, "per_turn");
    enemy.heat_per_hit = json::int_or(heat, "per_hit");
    enemy.heat_start = json::int_or(heat, "start");
    std::string order = json::string_or(data, "intent_order");
    if (order == INTENT_ORDER_NAMES[1]) {
        enemy.intent_order = IntentOrder::WEIGHTED;
    } else if (order != INTENT_ORDER_NAMES[0]) {
        // Only logged: the enemy is still returned and keeps the default SEQUENCE order.
        log::error("EnemyData", "unknown intent order \"" + order + "\"");
    }
    const Json& intents = document_field(data, "intents");
    if (intents.is_array()) {
        for (const auto& intent : intents) {
            enemy.intents.push_back(IntentData::from_dict(intent));
        }
    }
    return enemy;
}

}  // namespace quennor
