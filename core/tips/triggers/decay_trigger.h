#pragma once
// "decay": a rest is pending after a season whose decay greyed a card.

#include "core/tips/tip_trigger_handler.h"

namespace quennor {

class DecayTrigger : public TipTriggerHandler {
public:
    [[nodiscard]] Json moment(const TipTriggerContext& ctx) const override;
};

}  // namespace quennor
