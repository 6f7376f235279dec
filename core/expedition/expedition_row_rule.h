#pragma once
// The difficulty of one map row of an Expedition: enemy scaling, the row's extra cards, the seasons its
// locations come from and its gold. A row past the end of the difficulty list uses the last rule.

#include <string>

#include "platform/json.h"

namespace quennor {

// A [fewest, most] range of whole numbers, as content writes it.
struct WholePair {
    int x = 0;  // fewest
    int y = 0;  // most

    bool operator==(const WholePair&) const = default;
};

class ExpeditionRowRule {
public:
    static constexpr int DEFAULT_AVOID_PERCENT = 100;

    int health_percent = 100;
    int attack_bonus = 0;
    int horror_bonus = 0;
    int extra_cards = 0;
    WholePair seasons;
    WholePair gold;
    int avoid_percent = DEFAULT_AVOID_PERCENT;
    WholePair curious_gold;

    [[nodiscard]] static ExpeditionRowRule from_dict(const Json& data);
    // A two-element array of numbers, each cut toward zero; a missing element reads as 0.
    [[nodiscard]] static WholePair pair(const Json& values);
};

}  // namespace quennor
