#pragma once
// "horror_on_row": a horror card of the deck (not summoned) on the row.

#include "core/tips/triggers/row_card_trigger.h"

namespace quennor {

class HorrorOnRowTrigger : public RowCardTrigger {
protected:
    [[nodiscard]] bool accepts(const LocationCardData& card) const override;
};

}  // namespace quennor
