#pragma once
// "rest_offered": a rest is pending.

#include "core/tips/tip_trigger_handler.h"

namespace quennor {

class RestOfferedTrigger : public TipTriggerHandler {
public:
    [[nodiscard]] Json moment(const TipTriggerContext& ctx) const override;
};

}  // namespace quennor
