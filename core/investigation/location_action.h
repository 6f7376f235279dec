#pragma once
// One thing to do with a location card on the row. Only the kinds stand here so far, with the exact lookup
// of a kind by its upper-case member name that the tips file uses ("STUDY").

#include <iterator>
#include <optional>
#include <string_view>

namespace quennor {

struct LocationAction {
    enum class Kind { RESOLVE, ENGAGE, EVADE, AVOID, CHOOSE, REVEAL, STUDY, FACE, PREPARE, NOTE };

    static constexpr const char* KIND_NAMES[] = {"RESOLVE", "ENGAGE", "EVADE", "AVOID",   "CHOOSE",
                                                 "REVEAL",  "STUDY",  "FACE",  "PREPARE", "NOTE"};

    // The kind whose member name is exactly `name` (upper case); nullopt for anything else, "study" included.
    [[nodiscard]] static constexpr std::optional<Kind> kind_named(std::string_view name) {
        for (std::size_t i = 0; i < std::size(KIND_NAMES); ++i) {
            if (name == KIND_NAMES[i]) {
                return static_cast<Kind>(i);
            }
        }
        return std::nullopt;
    }
};

}  // namespace quennor
