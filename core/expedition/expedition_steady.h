#pragma once
// The "steady" answer to a card reward: Sanity restored instead of a card. The card reward panel shows its
// texts with the amount filled in.

#include <string>

#include "platform/json.h"

namespace quennor {

class ExpeditionSteady {
public:
    static constexpr const char* AMOUNT = "{amount}";

    std::string title;
    std::string rule;     // holds "{amount}"
    std::string caption;  // holds "{amount}"
    int fight = 0;        // Sanity after an ordinary fight
    int elite = 0;        // Sanity after an elite or boss fight

    [[nodiscard]] static ExpeditionSteady from_dict(const Json& data);

    // The text with every "{amount}" replaced by the decimal amount.
    [[nodiscard]] std::string rule_for(int amount) const;
    [[nodiscard]] std::string caption_for(int amount) const;
};

}  // namespace quennor
