/*
 * Copies one JSON lore record into a LoreData; the story id is passed in by the caller, so the
 * entry record itself is not asked for it.
 */
#include "core/data/lore_data.h"

namespace quennor {

LoreData LoreData::from_dict(const Json& data, const std::string& story_id) {
    LoreData entry;
    entry.id = json::string_or(data, "id");
    entry.title = json::string_or(data, "title");
    entry.text = json::string_or(data, "text");
    entry.story_id = story_id;
    return entry;
}

}  // namespace quennor
