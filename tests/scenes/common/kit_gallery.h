#pragma once
// The interface kit's gallery: every panel kind, every button style and state on paper and on the desk,
// seals, stamps, tickets and the accent, on one 1280×720 canvas. The golden test draws it; so can a
// person in a real window (see tests/scenes/common/kit_gallery_test.cpp).

#include "engine/node.h"

namespace quennor::testing {

void build_kit_gallery(engine::Node& parent);

}  // namespace quennor::testing
