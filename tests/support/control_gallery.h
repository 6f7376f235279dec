#pragma once
// The controls' gallery scene: every widget in each of its states, a panel under a theme of its own, a
// panel with a custom style box, a scroll list and a wrapped label at its line limit, on one 1280×720
// canvas. The golden test draws it; so can a person in a real window (see
// tests/engine/control_gallery_test.cpp).

#include "engine/button.h"
#include "engine/node.h"
#include "engine/text_field.h"

namespace quennor::testing {

// The controls a test moves focus between.
struct ControlGallery {
    engine::Button* focused_button = nullptr;
    engine::LineEdit* typed_field = nullptr;
};

// Builds the gallery under parent; call before the first frame. The hovered buttons are told of the
// pointer directly, so no pointer event may reach the gallery afterwards.
ControlGallery build_control_gallery(engine::Node& parent);

}  // namespace quennor::testing
