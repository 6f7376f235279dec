/*
 * Accepts horror cards whose summoned flag is off; SummonedOnRowTrigger takes the other horrors.
 */
#include "core/tips/triggers/horror_on_row_trigger.h"

#include "core/data/location_card_data.h"

namespace quennor {

bool HorrorOnRowTrigger::accepts(const LocationCardData& card) const {
    const auto* horror = dynamic_cast<const LocationHorrorData*>(&card);
    return horror && !horror->summoned;
}

}  // namespace quennor
