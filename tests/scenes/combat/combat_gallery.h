#pragma once
// The fight table's pieces laid out on 1280×720 canvases for the goldens: enemy plates of every intent kind
// and look, the player's side (seal, piles, the fan, the end-turn faces, status chips), the reward page with
// and without cards, and the slips, ledger, narration, survive box and chains.

#include "engine/node.h"

namespace quennor::testing {

void build_plates_gallery(engine::Node& parent);
void build_player_side_gallery(engine::Node& parent);
void build_reward_gallery(engine::Node& parent);
void build_empty_reward_gallery(engine::Node& parent);
void build_slips_gallery(engine::Node& parent);

}  // namespace quennor::testing
