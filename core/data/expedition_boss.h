#pragma once
// One boss of a story's Expedition region: the fight at the boss station of the act whose leg names it.

#include <string>
#include <vector>

#include "platform/json.h"

namespace quennor {

class ExpeditionBoss {
public:
    static constexpr const char* WIN_DEFEAT_ALL = "defeat_all";
    static constexpr const char* WIN_SURVIVE = "survive";
    static constexpr const char* WIN_DEFEAT_KEY = "defeat_key";

    std::string id;
    std::vector<std::string> enemies;
    std::string win;
    int turns = 0;
    int key = 0;
    int health_percent = 0;
    int attack_bonus = 0;
    int horror_bonus = 0;
    std::string intro;
    std::string won;
    std::string lost;
    std::string station_place;
    std::string station_icon;

    [[nodiscard]] static ExpeditionBoss from_dict(const Json& data);
};

}  // namespace quennor
