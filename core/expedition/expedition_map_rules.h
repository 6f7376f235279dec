#pragma once
// The rules every act's map is made by: its size, its routes, its crossings and how many stations of each
// kind it holds. The kind names are the plain texts used alike in content, saves and recordings.

#include <string>
#include <utility>
#include <vector>

#include "core/expedition/expedition_row_rule.h"
#include "platform/json.h"

namespace quennor {

class ExpeditionKindRule {
public:
    static constexpr const char* INVESTIGATION = "investigation";
    static constexpr const char* FIGHT = "fight";
    static constexpr const char* ELITE = "elite";
    static constexpr const char* WHISPER = "whisper";
    static constexpr const char* SHOP = "shop";
    static constexpr const char* REST = "rest";
    static constexpr const char* BOSS = "boss";
    // The six placeable kinds, boss excluded; every loop over kinds walks them in this order.
    static constexpr const char* ALL[] = {INVESTIGATION, FIGHT, ELITE, WHISPER, SHOP, REST};

    int min = 0;
    int max = 0;
    int not_before_row = 0;  // placed only on rows with this index or higher

    [[nodiscard]] static ExpeditionKindRule from_dict(const Json& data);
    [[nodiscard]] static bool is_placeable(const std::string& kind);
};

class ExpeditionMapRules {
public:
    WholePair rows;             // rows of a map, the boss row included
    WholePair nodes;            // stations of a map, the boss included
    WholePair first_row_width;  // stations in row 0
    WholePair row_width;        // stations in every later row but the boss row
    int max_out = 0;
    int min_crossings = 0;
    bool rest_before_boss = false;
    std::vector<std::pair<std::string, ExpeditionKindRule>> kinds;  // in file order

    [[nodiscard]] static ExpeditionMapRules from_dict(const Json& data);
    // The rule of a kind; a kind the table does not name may be placed nowhere (min 0, max 0).
    [[nodiscard]] ExpeditionKindRule rule_for(const std::string& kind) const;
    [[nodiscard]] bool has_rule(const std::string& kind) const;
};

}  // namespace quennor
