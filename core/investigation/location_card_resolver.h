#pragma once
// The scene's one door to the location card handlers: maps each card type to its handler and forwards
// every question to the handler of the card's type. create_default() registers the six built-in kinds.

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "core/investigation/location_card_handler.h"

namespace quennor {

class LocationCardResolver {
public:
    static constexpr const char* NO_HANDLER = "no handler for type \"%s\"";
    static constexpr const char* CANT_BE_USED = "This card can't be used.";

    [[nodiscard]] static std::shared_ptr<LocationCardResolver> create_default(
        std::shared_ptr<EffectResolver> effects = nullptr, std::optional<HorrorStudyData> horror_study = std::nullopt,
        int avoid_percent = 100);

    // Sets or replaces the handler of a type. ("register" itself is a reserved word.)
    void register_(LocationCardData::Type type, std::shared_ptr<const LocationCardHandler> handler);

    [[nodiscard]] InvestigationResult act(const LocationCardData& card, const LocationAction& action,
                                          RunState& run) const;
    [[nodiscard]] std::optional<InvestigationResult> refusal(const LocationCardData& card, const LocationAction& action,
                                                             const RunState& run) const;
    [[nodiscard]] std::vector<LocationAction> actions(const LocationCardData& card) const;
    bool left_at_refill(const LocationCardData& card, RunState& run) const;
    bool strikes_on_leave(const LocationCardData& card, RunState& run) const;
    [[nodiscard]] std::optional<LocationCostData> leave_strike(const LocationCardData& card) const;
    [[nodiscard]] bool lost_at_refill(const LocationCardData& card) const;

private:
    // The handler of the card's type; null after the error line.
    [[nodiscard]] const LocationCardHandler* handler(const LocationCardData& card) const;

    std::array<std::shared_ptr<const LocationCardHandler>, std::size(LocationCardData::TYPE_NAMES)> _handlers;
};

}  // namespace quennor
