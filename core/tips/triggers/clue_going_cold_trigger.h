#pragma once
// "clue_going_cold": a row card that the next refill would lose to the cold trail.

#include "core/tips/tip_trigger_handler.h"

namespace quennor {

class ClueGoingColdTrigger : public TipTriggerHandler {
public:
    [[nodiscard]] Json moment(const TipTriggerContext& ctx) const override;
};

}  // namespace quennor
