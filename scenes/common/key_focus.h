#pragma once
// Keyboard stops for the kit's touchable pieces (cards, plates, the Pocket): the piece takes keyboard
// focus, shows the kit's focus ring while it has it, and the accept action pressed on it counts as a tap.

#include <functional>
#include <memory>
#include <string_view>

#include "engine/color.h"

namespace quennor::engine {
class Control;
class InputEvent;
class StyleBoxFlat;
}  // namespace quennor::engine

namespace quennor::key_focus {

// Draws the kit's focus ring around `control` while it has the focus, in `colour` (transparent: the token
// colour); the ring box is returned so that an owner on a dark desk can change its colour.
std::shared_ptr<engine::StyleBoxFlat> add_ring(engine::Control& control,
                                               engine::Color colour = engine::Color::transparent());
// Lets `control` take the focus and makes the accept action (Enter or Space) pressed on it call `on_accept`.
void take_accept(engine::Control& control, std::function<void()> on_accept);
// Both: a focus stop with its ring.
void make_stop(engine::Control& control, std::function<void()> on_accept,
               engine::Color ring = engine::Color::transparent());

// Whether the event is a fresh press of the named action.
[[nodiscard]] bool pressed(const engine::InputEvent& event, std::string_view action);

// Gives the focus to `control` at the end of the frame when it can take it then.
void focus_later(engine::Control* control);

}  // namespace quennor::key_focus
