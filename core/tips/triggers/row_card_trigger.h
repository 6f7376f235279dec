#pragma once
// The family of triggers whose moment is a row card of some kind: the subject names the first such card.

#include "core/tips/tip_trigger_handler.h"

namespace quennor {

class LocationCardData;

class RowCardTrigger : public TipTriggerHandler {
public:
    [[nodiscard]] Json moment(const TipTriggerContext& ctx) const override;

protected:
    [[nodiscard]] virtual bool accepts(const LocationCardData& card) const = 0;
};

}  // namespace quennor
