#pragma once
// "action": the applied action matches an entry of the trigger's "actions" (a kind and, for a scene act,
// optionally the location action's upper-case kind name).

#include "core/tips/tip_trigger_handler.h"

namespace quennor {

class ActionTrigger : public TipTriggerHandler {
public:
    [[nodiscard]] Json moment(const TipTriggerContext& ctx) const override;
};

}  // namespace quennor
