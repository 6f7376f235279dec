/*
 * Accepts clue cards by their runtime type, while RowCardTrigger::moment does the row search.
 */
#include "core/tips/triggers/clue_on_row_trigger.h"

#include "core/data/location_card_data.h"

namespace quennor {

bool ClueOnRowTrigger::accepts(const LocationCardData& card) const {
    return dynamic_cast<const LocationClueData*>(&card) != nullptr;
}

}  // namespace quennor
