#pragma once
// The registry of achievement condition kinds: a condition's "kind" string to its handler.

#include <map>
#include <memory>
#include <string>

#include "core/achievements/achievement_condition_handler.h"

namespace quennor {

class AchievementConditionResolver {
public:
    // The fourteen built-in kinds, in their fixed order.
    [[nodiscard]] static AchievementConditionResolver create_default();

    // Sets the handler's kind and maps the kind to it, replacing an earlier handler.
    void register_(const std::string& kind, std::shared_ptr<AchievementConditionHandler> handler);
    // Null for a kind never registered.
    [[nodiscard]] const AchievementConditionHandler* handler_for(const std::string& kind) const;

private:
    std::map<std::string, std::shared_ptr<AchievementConditionHandler>, std::less<>> _handlers;
};

}  // namespace quennor
