/*
 * Turns one achievement entry into a record and answers questions about its condition. from_dict()
 * rejects nothing itself, so it relies on the entry having been validated before.
 */
#include "core/achievements/achievement_data.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/data/document_field.h"

namespace quennor {

AchievementData AchievementData::from_dict(const Json& data) {
    AchievementData record;
    record.id = json::string_or(data, "id");
    record.name = json::string_or(data, "name");
    record.hint = json::string_or(data, "hint");
    record.secret = json::bool_or(data, "secret", false);
    record.mode = json::string_or(data, "mode");
    record.story_id = json::string_or(data, "story_id");
    // Shared and const, so copies of the record point at one condition instead of duplicating the
    // JSON.
    record._condition = std::make_shared<const Json>(document_field(data, "condition"));
    const Json& unlocks = document_field(data, "unlocks");
    record.unlock_lore = document_strings(document_field(unlocks, "lore"));
    record.unlock_cards = document_strings(document_field(unlocks, "cards"));
    return record;
}

const Json& AchievementData::condition() const {
    // A record not built by from_dict() has no condition; the static null gives it something
    // lasting to refer to, and kind() then yields "".
    static const Json NONE;
    return _condition ? *_condition : NONE;
}

std::string AchievementData::kind() const {
    return json::string_or(condition(), "kind");
}

bool AchievementData::is_available() const {
    const std::string own = kind();
    return std::none_of(UNAVAILABLE_KINDS.begin(), UNAVAILABLE_KINDS.end(),
                        [&own](const char* kind) { return own == kind; });
}

}  // namespace quennor
