/*
 * Accepts horror cards whose summoned flag is on; HorrorOnRowTrigger takes the other horrors.
 */
#include "core/tips/triggers/summoned_on_row_trigger.h"

#include "core/data/location_card_data.h"

namespace quennor {

bool SummonedOnRowTrigger::accepts(const LocationCardData& card) const {
    const auto* horror = dynamic_cast<const LocationHorrorData*>(&card);
    return horror && horror->summoned;
}

}  // namespace quennor
