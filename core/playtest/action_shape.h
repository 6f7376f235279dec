#pragma once
// The exact shape of each player-action kind: where it goes (scene, fight or runner) and its fields in the
// order the builders write them, with the protocol's shape check. The action protocol routes by it.

#include <string>
#include <string_view>
#include <vector>

#include "platform/json.h"

namespace quennor {

class ActionShape {
public:
    enum class Group { SCENE, FIGHT, RUNNER };

    std::string_view kind;
    Group group;
    std::vector<std::string_view> fields;

    // The shape of the action's kind; null when "kind" is missing, not a string or none of the kinds.
    [[nodiscard]] static const ActionShape* of(const Json& action);
    [[nodiscard]] static const ActionShape* named(std::string_view kind);
    // The first problem with the action's shape, with the protocol's message; "" for a well-formed action.
    [[nodiscard]] static std::string problem(const Json& action);
    // A checked "index", "target" or "card": a whole number within 64 bits.
    [[nodiscard]] static std::int64_t number(const Json& action, const char* field);

    // Strings as they stand, anything else in compact JSON: how values appear inside messages.
    [[nodiscard]] static std::string text_of(const Json& value);
};

}  // namespace quennor
