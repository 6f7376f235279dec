/*
 * Searches the hand pile in order during a fight in progress and makes the first Madness card the
 * subject.
 */
#include "core/tips/triggers/madness_in_hand_trigger.h"

#include <nlohmann/json.hpp>

#include "core/data/card_data.h"
#include "core/story/story_runner.h"

namespace quennor {

Json MadnessInHandTrigger::moment(const TipTriggerContext& ctx) const {
    const Combat* fight = ctx.runner ? ctx.runner->combat() : nullptr;
    const CardDatabase* cards = ctx.runner ? ctx.runner->card_database() : nullptr;
    if (!fight || fight->outcome() != Combat::Outcome::IN_PROGRESS || !cards) {
        return nullptr;
    }
    for (const CardRef& card : ctx.runner->run().deck().get_pile(DeckState::Pile::HAND)) {
        // Null cards and cards without data are passed over, so they don't end the search. The
        // subject carries the instance id, not the hand position.
        auto data = card ? card->current_data(*cards) : nullptr;
        if (data && data->card_type() == CardData::CardType::MADNESS) {
            return Json{{"kind", "hand"}, {"instance_id", card->instance_id()}};
        }
    }
    return nullptr;
}

}  // namespace quennor
