/*
 * Gives controls a keyboard focus ring, an accept key and a deferred way to take focus. The
 * callbacks hold node handles and test them before use, because a control may be gone by the time
 * one runs.
 */
#include "scenes/common/key_focus.h"

#include "engine/input_event.h"
#include "engine/input_map.h"
#include "engine/scene_tree.h"
#include "engine/style_box_flat.h"
#include "scenes/common/drawn_control.h"
#include "scenes/common/theme_builder.h"
#include "scenes/common/theme_tokens.h"

namespace quennor::key_focus {

// The returned box is the one the painter draws with, so a caller can recolour the ring through it
// and redraw. Without theme tokens it is null and the ring draws nothing.
std::shared_ptr<engine::StyleBoxFlat> add_ring(engine::Control& control, engine::Color colour) {
    std::shared_ptr<engine::StyleBoxFlat> box;
    if (ThemeTokens* tokens = ThemeTokens::shared()) {
        box = ThemeBuilder::focus_ring(*tokens, colour);
    }
    engine::NodeHandle<engine::Control> owner = control.handle_as<engine::Control>();
    auto* mark = control.make_child<DrawnControl>("FocusRing", [owner, box](engine::Canvas& canvas, engine::Vec2 size) {
        if (box && owner && owner->has_focus()) {
            box->draw(canvas, engine::Rect2({}, size));
        }
    });
    mark->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    engine::NodeHandle<DrawnControl> ring = mark->handle_as<DrawnControl>();
    auto redraw = [ring] {
        if (ring) {
            ring->redraw();
        }
    };
    control.focus_entered.connect(*mark, redraw);
    control.focus_exited.connect(*mark, redraw);
    return box;
}

void take_accept(engine::Control& control, std::function<void()> on_accept) {
    control.set_focus_mode(engine::FocusMode::ALL);
    engine::NodeHandle<engine::Control> owner = control.handle_as<engine::Control>();
    control.gui_input_received.connect(control, [owner, on_accept = std::move(on_accept)](engine::InputEvent& event) {
        if (owner && owner->has_focus() && pressed(event, engine::InputMap::UI_ACCEPT)) {
            // The event is taken before the function runs, and even when there is no function.
            event.take();
            if (on_accept) {
                on_accept();
            }
        }
    });
}

void make_stop(engine::Control& control, std::function<void()> on_accept, engine::Color ring) {
    (void)add_ring(control, ring);
    take_accept(control, std::move(on_accept));
}

// Only key events count, so another device bound to the same action does not trigger it.
bool pressed(const engine::InputEvent& event, std::string_view action) {
    return event.type() == engine::InputEvent::Type::KEY && event.is_action_pressed(action);
}

void focus_later(engine::Control* control) {
    if (control == nullptr || !control->is_inside_tree()) {
        return;
    }
    engine::NodeHandle<engine::Control> wanted = control->handle_as<engine::Control>();
    control->tree()->call_deferred([wanted] {
        // Tested again at the deferred moment, as the control may have been freed or become unable
        // to take focus since the call.
        if (wanted && wanted->can_take_focus()) {
            wanted->grab_focus();
        }
    });
}

}  // namespace quennor::key_focus
