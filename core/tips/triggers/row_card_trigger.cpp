/*
 * Hands the subclass's accepts to the context's row search; a negative index means no card
 * matched.
 */
#include "core/tips/triggers/row_card_trigger.h"

#include <nlohmann/json.hpp>

namespace quennor {

Json RowCardTrigger::moment(const TipTriggerContext& ctx) const {
    const int index = ctx.first_on_row([this](const LocationCardData& card) { return accepts(card); });
    return index < 0 ? Json() : row_subject(index);
}

}  // namespace quennor
