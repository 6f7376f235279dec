/*
 * Narrows the row search of RowCardTrigger to consumable items; other card types fail the cast.
 */
#include "core/tips/triggers/consumable_on_row_trigger.h"

#include "core/data/location_card_data.h"

namespace quennor {

bool ConsumableOnRowTrigger::accepts(const LocationCardData& card) const {
    const auto* item = dynamic_cast<const LocationItemData*>(&card);
    return item && item->is_consumable();
}

}  // namespace quennor
