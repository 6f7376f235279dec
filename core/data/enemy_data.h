#pragma once
// One enemy kind: Health, art, text, whether it can be targeted, how it is drawn, its heat and its intents,
// taken in sequence or by weight. Built from a validated file; read-only once the database has linked its
// summons.

#include <string>
#include <vector>

#include "core/data/intent_data.h"
#include "platform/json.h"

namespace quennor {

class EnemyData {
public:
    enum class IntentOrder { SEQUENCE, WEIGHTED };
    static constexpr const char* INTENT_ORDER_NAMES[] = {"sequence", "weighted"};

    std::string id;
    std::string name;
    int max_health = 1;
    std::string art_id;
    std::string text;
    bool untargetable = false;
    std::string mount;
    int heat_per_turn = 0;
    int heat_per_hit = 0;
    int heat_start = 0;
    IntentOrder intent_order = IntentOrder::SEQUENCE;
    std::vector<IntentData> intents;

    [[nodiscard]] static EnemyData from_dict(const Json& data);

    // The enemy plate shows heat only for an enemy that ever has some.
    [[nodiscard]] bool has_heat() const { return heat_start > 0 || heat_per_turn > 0; }
};

}  // namespace quennor
