#pragma once
// "summoned_on_row": a horror summoned by a whisper choice on the row.

#include "core/tips/triggers/row_card_trigger.h"

namespace quennor {

class SummonedOnRowTrigger : public RowCardTrigger {
protected:
    [[nodiscard]] bool accepts(const LocationCardData& card) const override;
};

}  // namespace quennor
