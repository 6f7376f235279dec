#pragma once
// The price and reward of studying a horror before its fight: Clues paid, turns the enemies start Exposed.
// The balance holds the default; a season may hold its own.

#include "platform/json.h"

namespace quennor {

class HorrorStudyData {
public:
    int clues = 0;
    int exposed_turns = 0;

    [[nodiscard]] static HorrorStudyData from_dict(const Json& data);

    bool operator==(const HorrorStudyData&) const = default;
};

}  // namespace quennor
