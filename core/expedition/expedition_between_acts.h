#pragma once
// The page between two acts: its texts, the act's tally line and the recoveries the player chooses from.

#include <string>
#include <vector>

#include "platform/json.h"

namespace quennor {

class ExpeditionRecovery {
public:
    static constexpr const char* HEALTH_PERCENT = "health_percent";
    static constexpr const char* SANITY = "sanity";
    static constexpr const char* REMOVE_MADNESS = "remove_madness";

    std::string id;
    std::string title;
    std::string rule;
    std::string kind;
    int amount = 0;  // percent of maximum health, or Sanity; not read for a Madness removal

    [[nodiscard]] static ExpeditionRecovery from_dict(const Json& data);
};

class ExpeditionBetweenActs {
public:
    std::string caption;
    std::string title;         // "{act}"
    std::string numbers_line;  // "{fights}", "{horrors}", "{avoids}", "{gold}"
    std::string choose;        // "{place}"
    std::string next;
    std::string go_on;
    std::string no_madness;
    std::string burn_prompt;
    std::string burn_rule;  // "{card}"
    std::string retired;
    std::vector<ExpeditionRecovery> recoveries;

    [[nodiscard]] static ExpeditionBetweenActs from_dict(const Json& data);
};

}  // namespace quennor
