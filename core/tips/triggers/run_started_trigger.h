#pragma once
// "run_started": the runner plays a story; the note is docked.

#include "core/tips/tip_trigger_handler.h"

namespace quennor {

class RunStartedTrigger : public TipTriggerHandler {
public:
    [[nodiscard]] Json moment(const TipTriggerContext& ctx) const override;
};

}  // namespace quennor
