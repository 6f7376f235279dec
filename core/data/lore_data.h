#pragma once
// One lore entry: a short text of a story, found through a Clue card or given by an achievement.

#include <string>

#include "platform/json.h"

namespace quennor {

class LoreData {
public:
    std::string id;
    std::string title;
    std::string text;
    std::string story_id;

    [[nodiscard]] static LoreData from_dict(const Json& data, const std::string& story_id);
};

}  // namespace quennor
