/*
 * Reads an upgrade object into typed fields and separately records which keys it held. Callers ask
 * overrides first and read a field only if its key was there, as the defaults cannot be told from
 * real values.
 */
#include "core/data/card_upgrade_data.h"

#include <algorithm>

#include "core/data/card_data.h"
#include "platform/log.h"

namespace quennor {

CardUpgradeData CardUpgradeData::from_dict(const Json& data) {
    CardUpgradeData upgrade;
    if (!data.is_object()) {
        // The result then overrides nothing, so applying it yields the base card's values.
        log::error("CardUpgradeData", "an upgrade must be an object");
        return upgrade;
    }
    for (const auto& [key, value] : data.items()) {
        upgrade._overridden.push_back(key);
    }
    upgrade._name = json::string_or(data, "name");
    upgrade._cost = json::int_or(data, "cost", -1);
    upgrade._sanity_cost = json::int_or(data, "sanity_cost", -1);
    upgrade._clue_cost = json::int_or(data, "clue_cost", -1);
    if (auto it = data.find("tags"); it != data.end()) {
        upgrade._tags = CardData::tags_from_array(*it);
    }
    if (auto it = data.find("effects"); it != data.end()) {
        upgrade._effects = EffectData::list_from_array(*it);
    }
    upgrade._text = json::string_or(data, "text");
    return upgrade;
}

bool CardUpgradeData::overrides(const std::string& field) const {
    return std::find(_overridden.begin(), _overridden.end(), field) != _overridden.end();
}

}  // namespace quennor
