#pragma once
// "fight_started": a fight waits for the player; the subject is the first enemy that can be aimed at.

#include "core/tips/tip_trigger_handler.h"

namespace quennor {

class FightStartedTrigger : public TipTriggerHandler {
public:
    [[nodiscard]] Json moment(const TipTriggerContext& ctx) const override;
};

}  // namespace quennor
