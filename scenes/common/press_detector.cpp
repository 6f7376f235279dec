#include "scenes/common/press_detector.h"

#include <nlohmann/json.hpp>

#include "engine/button.h"
#include "engine/control.h"
#include "engine/input_event.h"
#include "engine/scene_tree.h"
#include "engine/timer.h"
#include "scenes/common/theme_tokens.h"

namespace quennor {

using engine::InputEvent;
using engine::MouseButton;
using engine::MouseButtonEvent;
using engine::MouseMotionEvent;

std::map<const engine::SceneTree*, bool>& PressDetector::inside_map() {
    static std::map<const engine::SceneTree*, bool> map;
    return map;
}

bool PressDetector::pointer_inside(const engine::SceneTree* viewport) {
    auto& map = inside_map();
    auto found = map.find(viewport);
    return found != map.end() && found->second;
}

PressDetector* PressDetector::of(const engine::Control& control) {
    auto marker = control.meta(META);
    if (!marker) {
        return nullptr;
    }
    const auto* address = std::get_if<std::int64_t>(&*marker);
    if (!address) {
        return nullptr;
    }
    // The marker holds the detector's address; it counts only while that detector is still a child of the
    // control, so a marker left by a detector that is gone never points at freed memory.
    for (int i = 0; i < control.child_count(); ++i) {
        auto* detector = dynamic_cast<PressDetector*>(control.child(i));
        if (detector && reinterpret_cast<std::intptr_t>(detector) == static_cast<std::intptr_t>(*address)) {
            return detector;
        }
    }
    return nullptr;
}

PressDetector::PressDetector(engine::Control& target)
    : engine::Node("PressDetector"), _target(target.handle_as<engine::Control>()) {
    _long_timer = make_child<engine::Timer>(_long_press_seconds, true, "LongPressTimer");
    _hover_timer = make_child<engine::Timer>(_hover_seconds, true, "HoverTimer");
    _long_timer->timeout.connect(*this, [this] { on_long_press_timeout(); });
    _hover_timer->timeout.connect(*this, [this] {
        if (!target_works()) {
            end_hover();
            return;
        }
        _hovering = true;
        hover_started.emit();
    });
    // A control held still under a page (its processing off) shows no hover and gives no long press. The
    // detector keeps running so that its frame watch ends a hover already shown; its timers then run too, and
    // what they fire is dropped while the control is held.
    set_process_mode(engine::ProcessMode::ALWAYS);
    if (ThemeTokens* tokens = ThemeTokens::shared()) {
        const Json* radius = tokens->component("hover/rest_radius_px");
        _rest_radius = radius && radius->is_number() ? radius->get<float>() : 0.0f;
    }
    target.gui_input_received.connect(*this, [this](InputEvent& event) { on_event(event); });
    target.mouse_entered.connect(*this, [this] { on_pointer_entered(); });
    target.mouse_exited.connect(*this, [this] { on_pointer_left(false); });
    target.visibility_changed.connect(*this, [this] {
        if (engine::Control* t = _target.get(); t && !t->is_visible_in_tree()) {
            on_pointer_left(true);
        }
    });
    if (!target.has_meta(META)) {
        target.set_meta(META, static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(this)));
    }
}

PressDetector::~PressDetector() = default;

void PressDetector::set_long_press_seconds(double seconds) {
    _long_press_seconds = seconds;
    _long_timer->set_wait_time(seconds);
}

void PressDetector::set_hover_seconds(double seconds) {
    _hover_seconds = seconds;
    _hover_timer->set_wait_time(seconds);
}

std::int64_t PressDetector::frame() const {
    engine::SceneTree* t = tree();
    return t ? t->frame_count() : 0;
}

void PressDetector::notification(engine::Notification what) {
    if (what == engine::Notification::EXIT_TREE) {
        on_pointer_left(true);
    } else if (what == engine::Notification::WM_MOUSE_EXIT) {
        inside_map()[tree()] = false;
    }
}

// The tree tells only the front-most node that the pointer left it: a jump from an inner piece of the
// target straight off the target tells the target nothing, and neither does a press begun on an inner piece
// and taken by a node behind the target, when that node takes the hover. So hovers and presses are watched
// frame by frame.
void PressDetector::process(double /*delta_seconds*/) {
    if (!_pressing && !_hovering && _hover_timer->is_stopped()) {
        set_processing(false);
        return;
    }
    if (!target_works()) {
        end_hover();
    } else if (!pointer_over_target()) {
        on_pointer_left(false);
    }
}

bool PressDetector::target_works() const {
    engine::Control* target = _target.get();
    return target != nullptr && target->can_process();
}

bool PressDetector::pointer_over_target() const {
    engine::Control* target = _target.get();
    engine::SceneTree* t = tree();
    engine::CanvasNode* over = t != nullptr ? t->hovered() : nullptr;
    return target != nullptr && over != nullptr && (over == target || target->is_ancestor_of(over));
}

void PressDetector::end_hover() {
    set_processing(_pressing);
    _hover_timer->stop();
    if (_hovering) {
        _hovering = false;
        hover_ended.emit();
    }
}

void PressDetector::cancel() {
    bool was_pressing = _pressing;
    _pressing = false;
    _long_timer->stop();
    end_hover();
    if (was_pressing) {
        released.emit();
    }
}

void PressDetector::suppress_hover(bool on) {
    _hover_suppressed = on;
    if (on) {
        _hover_timer->stop();
    }
}

void PressDetector::on_event(InputEvent& event) {
    engine::Control* target = _target.get();
    if (!target) {
        return;
    }
    bool emulated = false;
    if (event.type() == InputEvent::Type::MOUSE_BUTTON) {
        emulated = static_cast<const MouseButtonEvent&>(event).emulated_from_touch;
    } else if (event.type() == InputEvent::Type::MOUSE_MOTION) {
        emulated = static_cast<const MouseMotionEvent&>(event).emulated_from_touch;
    } else {
        return;
    }
    _touch_pointer = emulated;
    inside_map()[tree()] = true;
    engine::NodeHandle<engine::Node> self = handle();

    if (event.type() == InputEvent::Type::MOUSE_BUTTON) {
        const auto& button = static_cast<const MouseButtonEvent&>(event);
        if (button.button != MouseButton::LEFT) {
            return;
        }
        if (button.pressed) {
            _pressing = true;
            _long_fired = false;
            _press_position = target->to_local(button.position);
            end_hover();
            if (!self) {
                return;
            }
            _long_timer->start(_long_press_seconds);
            if (consume_events) {
                engine::Control::accept_event(event);
            }
            return;
        }
        bool consume = consume_events;
        if (_pressing) {
            _pressing = false;
            _long_timer->stop();
            bool fired = _long_fired;
            if (fired) {
                consume = true;
            }
            if (!fired) {
                tapped.emit();
            }
            if (self) {
                released.emit();
            }
        }
        if (consume) {
            engine::Control::accept_event(event);
        }
        return;
    }

    const auto& motion = static_cast<const MouseMotionEvent&>(event);
    if (_pressing) {
        if ((target->to_local(motion.position) - _press_position).length() > MOVE_TOLERANCE) {
            cancel();
        }
        return;
    }
    if (_touch_pointer) {
        _hover_timer->stop();
        return;
    }
    hover_rule(motion.position);
}

void PressDetector::on_pointer_entered() {
    if (!_pressing && !_touch_pointer) {
        if (engine::SceneTree* t = tree()) {
            hover_rule(t->pointer_position());
        }
    }
}

void PressDetector::hover_rule(engine::Vec2 point) {
    if (_hovering || _hover_suppressed) {
        return;
    }
    if (_carry_frame >= 0 && frame() - _carry_frame <= CARRY_FRAMES &&
        (point - _carry_point).length() <= _rest_radius) {
        _carry_frame = -1;
        _rest_point = point;
        _hover_timer->stop();
        _hovering = true;
        set_processing(true);
        hover_started.emit();
        return;
    }
    if (_hover_timer->is_stopped() || (point - _rest_point).length() > _rest_radius) {
        _rest_point = point;
        _hover_timer->start(_hover_seconds);
        set_processing(true);
    }
}

void PressDetector::on_pointer_left(bool target_leaving) {
    engine::Control* target = _target.get();
    bool leaving = target_leaving || !target || !target->is_inside_tree() || !target->is_visible_in_tree() ||
                   target->is_freeing();
    if (_hovering && leaving) {
        _carry_point = _rest_point;
        _carry_frame = frame();
    }
    // A press the target let through may be taken by a node behind it, which then holds the pointer until
    // the release: once the pointer is over that node the release never reaches the target, so the press
    // ends here (a long press would otherwise fire after the button was let go and never be released).
    engine::SceneTree* t = tree();
    if (_pressing && !leaving && t != nullptr && t->hovered() != nullptr && !pointer_over_target()) {
        cancel();
        return;
    }
    end_hover();
}

void PressDetector::on_long_press_timeout() {
    if (!_pressing || !target_works()) {
        return;
    }
    _long_fired = true;
    if (!consume_events) {
        if (auto* button = dynamic_cast<engine::Button*>(_target.get()); button && !button->is_disabled()) {
            button->set_disabled(true);
            button->set_disabled(false);
        }
    }
    long_pressed.emit();
}

float DragTracker::feed(const engine::Control& /*source*/, const engine::InputEvent& event) {
    if (event.type() == InputEvent::Type::MOUSE_BUTTON) {
        const auto& button = static_cast<const MouseButtonEvent&>(event);
        if (button.button != MouseButton::LEFT) {
            return 0.0f;
        }
        _pressing = button.pressed;
        if (button.pressed) {
            dragged = false;
            // Pointer events carry canvas positions already.
            _start = button.position;
            _last = _start;
        }
        return 0.0f;
    }
    if (event.type() != InputEvent::Type::MOUSE_MOTION || !_pressing) {
        return 0.0f;
    }
    engine::Vec2 point = static_cast<const MouseMotionEvent&>(event).position;
    if (!dragged) {
        if ((point - _start).length() <= PressDetector::MOVE_TOLERANCE) {
            return 0.0f;
        }
        dragged = true;
    }
    float dx = point.x - _last.x;
    _last = point;
    return dx;
}

}  // namespace quennor
