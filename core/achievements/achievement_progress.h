#pragma once
// What one run remembers of its achievements between actions: whether it has been followed from its very
// start, and the in-run progress value of each achievement still being tracked. The story runner owns one;
// the achievement tracker changes it after every action and the run save writes it under "achievements".

#include <string>
#include <vector>

#include "platform/json.h"

namespace quennor {

class AchievementProgress {
public:
    bool from_start = false;
    Json progress = Json::object();  // achievement id -> that condition's saved value

    // {"from_start", "progress"}, the progress deep-copied.
    [[nodiscard]] Json to_save() const;
    // "from_start" counts only when it is exactly true; progress keeps only the members under `known_ids`.
    [[nodiscard]] static AchievementProgress restored(const Json& document, const std::vector<std::string>& known_ids);
};

}  // namespace quennor
