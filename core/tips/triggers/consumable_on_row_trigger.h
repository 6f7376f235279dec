#pragma once
// "consumable_on_row": a consumable item card on the row.

#include "core/tips/triggers/row_card_trigger.h"

namespace quennor {

class ConsumableOnRowTrigger : public RowCardTrigger {
protected:
    [[nodiscard]] bool accepts(const LocationCardData& card) const override;
};

}  // namespace quennor
