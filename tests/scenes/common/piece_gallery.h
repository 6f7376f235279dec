#pragma once
// The kit's second gallery: stat plaques in their forms and looks, HUDs, open tooltips with notches and
// sections, choice lists, toggles and sliders on paper and on the desk, on one 1280×720 canvas.

#include "engine/node.h"

namespace quennor::testing {

void build_piece_gallery(engine::Node& parent);

}  // namespace quennor::testing
