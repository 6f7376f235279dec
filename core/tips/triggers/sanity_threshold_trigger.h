#pragma once
// "sanity_threshold": the run has crossed a Madness threshold; the note shows the sanity points of the first.

#include "core/tips/tip_trigger_handler.h"

namespace quennor {

class SanityThresholdTrigger : public TipTriggerHandler {
public:
    [[nodiscard]] Json moment(const TipTriggerContext& ctx) const override;
};

}  // namespace quennor
