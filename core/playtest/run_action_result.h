#pragma once
// The answer to every applied player action: whether it was carried out, why not (a bad action, a plain
// refusal, or the rule's own refusal code), the words to show, the rule's own result object and the location
// card the action named. Screens read the result of their own kind's type, so even a bad action carries one.

#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "core/combat/play_result.h"
#include "core/investigation/investigation_result.h"

namespace quennor {

class LocationCardData;

class RunActionResult {
public:
    // Refusal codes of the protocol itself; the rules' own codes are positive.
    static constexpr int NONE = 0;
    static constexpr int BAD_ACTION = -1;
    static constexpr int REFUSED = -2;

    using Result = std::variant<bool, InvestigationResult, PlayResult>;

    bool ok = false;
    int refusal = NONE;
    std::string message;
    Result result = false;
    std::shared_ptr<const LocationCardData> acted_on;

    [[nodiscard]] static RunActionResult of(bool done);
    [[nodiscard]] static RunActionResult of(const InvestigationResult& answer);
    [[nodiscard]] static RunActionResult of(const PlayResult& answer);
    // Not well formed or not fitting the game's state; `result` is the refused type that kind's callers read.
    [[nodiscard]] static RunActionResult bad(std::string message, std::string_view kind);

    // The rule's result as that type, or null when it is another.
    [[nodiscard]] const InvestigationResult* investigation() const { return std::get_if<InvestigationResult>(&result); }
    [[nodiscard]] const PlayResult* play() const { return std::get_if<PlayResult>(&result); }
};

}  // namespace quennor
