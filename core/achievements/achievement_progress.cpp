/*
 * Converts a run's achievement progress to and from its saved form, treating the saved document as
 * untrusted on the way back.
 */
#include "core/achievements/achievement_progress.h"

#include <nlohmann/json.hpp>
#include <unordered_set>

namespace quennor {

Json AchievementProgress::to_save() const {
    Json saved = Json::object();
    saved["from_start"] = from_start;
    // The member is a plain Json that could hold another type; the save gets an object regardless.
    saved["progress"] = progress.is_object() ? progress : Json::object();
    return saved;
}

AchievementProgress AchievementProgress::restored(const Json& document, const std::vector<std::string>& known_ids) {
    AchievementProgress restored;
    if (!document.is_object()) {
        return restored;
    }
    auto flag = document.find("from_start");
    // The type test comes first because get<bool>() throws on anything else; a saved 1 or "true"
    // therefore reads as false.
    restored.from_start = flag != document.end() && flag->is_boolean() && flag->get<bool>();
    auto saved = document.find("progress");
    if (saved == document.end() || !saved->is_object()) {
        return restored;
    }
    // A set keeps the filter linear in the size of a hostile document.
    const std::unordered_set<std::string> known(known_ids.begin(), known_ids.end());
    for (const auto& [id, value] : saved->items()) {
        // Progress under an unknown id is dropped: with a and b known, saved a and c restore only
        // a.
        if (known.contains(id)) {
            restored.progress[id] = value;
        }
    }
    return restored;
}

}  // namespace quennor
