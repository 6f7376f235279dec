#pragma once
// The card galleries: packaged cards of each type and rarity, every condition and play state of the card
// face, and a hand card dragged (its ghost and its tilted preview) beside a deck chooser in confirm mode,
// each on one 1280×720 canvas.

#include "engine/node.h"

namespace quennor::testing {

void build_card_kinds_gallery(engine::Node& parent);
void build_card_states_gallery(engine::Node& parent);
void build_card_play_gallery(engine::Node& parent);

}  // namespace quennor::testing
