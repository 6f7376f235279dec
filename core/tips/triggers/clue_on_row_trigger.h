#pragma once
// "clue_on_row": a clue card on the row.

#include "core/tips/triggers/row_card_trigger.h"

namespace quennor {

class ClueOnRowTrigger : public RowCardTrigger {
protected:
    [[nodiscard]] bool accepts(const LocationCardData& card) const override;
};

}  // namespace quennor
