#pragma once
// "leave_locked": leaving is refused because of a finale, a summoned horror or key cards still ahead.

#include "core/tips/tip_trigger_handler.h"

namespace quennor {

class LeaveLockedTrigger : public TipTriggerHandler {
public:
    [[nodiscard]] Json moment(const TipTriggerContext& ctx) const override;
};

}  // namespace quennor
