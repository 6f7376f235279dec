#pragma once
// "madness_in_hand": a Madness card in the hand of a fight in progress.

#include "core/tips/tip_trigger_handler.h"

namespace quennor {

class MadnessInHandTrigger : public TipTriggerHandler {
public:
    [[nodiscard]] Json moment(const TipTriggerContext& ctx) const override;
};

}  // namespace quennor
