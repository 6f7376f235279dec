#pragma once
// The fight screen's layer that holds the hand's card views and answers which card lies on top at a point,
// so that where the fanned cards overlap only the topmost one takes a press.

#include "engine/control.h"
#include "engine/vec2.h"

namespace quennor {

class HandCardView;

class HandRow : public engine::Control {
public:
    HandRow();

    // Among the shown hand card views, the one whose own rectangle holds the canvas point (its turn counts):
    // the highest drawing layer, and the later child among equal layers; null when none is there.
    [[nodiscard]] HandCardView* card_at(engine::Vec2 canvas_point) const;
};

}  // namespace quennor
