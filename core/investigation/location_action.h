#pragma once
// One thing to do with a location card on the row, with the dictionary form that travels inside a player's
// scene action and in recordings. Plain value; the scene may carry out a copy of it (a misread study).

#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>

#include "platform/json.h"

namespace quennor {

struct LocationAction {
    enum class Kind { RESOLVE, ENGAGE, EVADE, AVOID, CHOOSE, REVEAL, STUDY, FACE, PREPARE, NOTE };
    enum class Pay { DEFAULT, HEALTH, SANITY };

    static constexpr const char* KIND_NAMES[] = {"RESOLVE", "ENGAGE", "EVADE", "AVOID",   "CHOOSE",
                                                 "REVEAL",  "STUDY",  "FACE",  "PREPARE", "NOTE"};
    static constexpr const char* PAY_NAMES[] = {"DEFAULT", "HEALTH", "SANITY"};

    Kind kind = Kind::RESOLVE;
    Pay pay = Pay::DEFAULT;
    std::int64_t choice = -1;  // a Whisper choice's index
    int clues = 0;             // the price shown for PREPARE; the rules never read it
    bool misread = false;      // set by the scene on a study while misreads are left

    LocationAction() = default;
    explicit LocationAction(Kind kind) : kind(kind) {}

    [[nodiscard]] static LocationAction resolve() { return LocationAction(Kind::RESOLVE); }
    [[nodiscard]] static LocationAction engage() { return LocationAction(Kind::ENGAGE); }
    [[nodiscard]] static LocationAction evade(Pay pay = Pay::DEFAULT);
    [[nodiscard]] static LocationAction avoid() { return LocationAction(Kind::AVOID); }
    [[nodiscard]] static LocationAction choose(std::int64_t choice);
    [[nodiscard]] static LocationAction reveal() { return LocationAction(Kind::REVEAL); }
    [[nodiscard]] static LocationAction study() { return LocationAction(Kind::STUDY); }
    [[nodiscard]] static LocationAction prepare(int clues = 0);
    [[nodiscard]] static LocationAction face() { return LocationAction(Kind::FACE); }
    [[nodiscard]] static LocationAction note() { return LocationAction(Kind::NOTE); }

    [[nodiscard]] LocationAction copy() const { return *this; }

    // {"kind", "choice", "pay"}; the price and the misread flag stay behind.
    [[nodiscard]] Json to_dict() const;
    // Exactly those three keys, names in lower case, a whole "choice" within 64 bits; nullopt otherwise.
    [[nodiscard]] static std::optional<LocationAction> from_dict(const Json& data);

    // The kind whose member name is exactly `name` (upper case); nullopt for anything else, "study" included.
    [[nodiscard]] static constexpr std::optional<Kind> kind_named(std::string_view name) {
        for (std::size_t i = 0; i < std::size(KIND_NAMES); ++i) {
            if (name == KIND_NAMES[i]) {
                return static_cast<Kind>(i);
            }
        }
        return std::nullopt;
    }
    // The lower-case member names of the dictionary form.
    [[nodiscard]] static std::string kind_key(Kind kind);
    [[nodiscard]] static std::string pay_key(Pay pay);

    bool operator==(const LocationAction&) const = default;
};

}  // namespace quennor
