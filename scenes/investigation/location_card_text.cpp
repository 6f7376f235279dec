#include "scenes/investigation/location_card_text.h"

#include "core/data/card_data.h"

namespace quennor {

bool LocationCardText::is_eldritch(const CardData* card) {
    return card != nullptr &&
           (card->card_type() == CardData::CardType::MADNESS || card->has_tag(CardData::Tag::FORBIDDEN_KNOWLEDGE));
}

}  // namespace quennor
