#pragma once
// Turns the pointer events of one control into taps, long presses, hovers and releases, the same with a
// mouse and with a finger: a short press is a tap, a press held still for half a second a long press, a
// mouse resting on the control a hover, and a press that travels is no tap. Added under its target; its
// timers only run in the tree.

#include <cstdint>
#include <map>
#include <string_view>

#include "engine/node.h"
#include "engine/node_handle.h"
#include "engine/vec2.h"
#include "platform/signal.h"

namespace quennor::engine {
class Control;
class InputEvent;
class SceneTree;
class Timer;
}  // namespace quennor::engine

namespace quennor {

class PressDetector : public engine::Node {
public:
    static constexpr double LONG_PRESS_SECONDS = 0.5;
    static constexpr double HOVER_SECONDS = 0.35;
    static constexpr float MOVE_TOLERANCE = 24.0f;
    static constexpr int CARRY_FRAMES = 2;
    static constexpr std::string_view META = "press_detector";

    explicit PressDetector(engine::Control& target);
    ~PressDetector() override;

    Signal<> tapped;
    Signal<> long_pressed;
    Signal<> hover_started;
    Signal<> hover_ended;
    Signal<> released;

    void cancel();
    void suppress_hover(bool on);
    [[nodiscard]] engine::Vec2 press_position() const { return _press_position; }
    [[nodiscard]] bool is_pressing() const { return _pressing; }
    [[nodiscard]] bool is_hovering() const { return _hovering; }

    [[nodiscard]] double long_press_seconds() const { return _long_press_seconds; }
    void set_long_press_seconds(double seconds);
    [[nodiscard]] double hover_seconds() const { return _hover_seconds; }
    void set_hover_seconds(double seconds);
    bool consume_events = true;

    [[nodiscard]] static bool pointer_is_touch() { return _touch_pointer; }
    [[nodiscard]] static bool pointer_inside(const engine::SceneTree* viewport);
    // The detector a control was marked with, or null.
    [[nodiscard]] static PressDetector* of(const engine::Control& control);

    void notification(engine::Notification what) override;
    // While a hover is pending or shown: ends it once the pointer is over nothing of the target's, or once
    // the target is held still (its processing off, as under a page shown over its screen). While a press
    // lasts: ends it once another node has taken the pointer.
    void process(double delta_seconds) override;

private:
    void on_event(engine::InputEvent& event);
    void on_pointer_entered();
    void on_pointer_left(bool target_leaving);
    void hover_rule(engine::Vec2 canvas_point);
    void end_hover();
    [[nodiscard]] bool pointer_over_target() const;
    [[nodiscard]] bool target_works() const;
    void on_long_press_timeout();
    [[nodiscard]] std::int64_t frame() const;

    engine::NodeHandle<engine::Control> _target;
    engine::Timer* _long_timer = nullptr;
    engine::Timer* _hover_timer = nullptr;
    bool _pressing = false;
    bool _long_fired = false;
    engine::Vec2 _press_position;
    bool _hovering = false;
    bool _hover_suppressed = false;
    engine::Vec2 _rest_point;
    float _rest_radius = 0.0f;
    double _long_press_seconds = LONG_PRESS_SECONDS;
    double _hover_seconds = HOVER_SECONDS;

    static inline bool _touch_pointer = false;
    static inline engine::Vec2 _carry_point;
    static inline std::int64_t _carry_frame = -1;
    static std::map<const engine::SceneTree*, bool>& inside_map();
};

// Turns a press that travels further than the press tolerance into horizontal movement, for strips that
// scroll by dragging. Owned by the control that feeds it.
class DragTracker {
public:
    // The horizontal movement in canvas units to apply now (0 when none).
    float feed(const engine::Control& source, const engine::InputEvent& event);
    bool dragged = false;

private:
    bool _pressing = false;
    engine::Vec2 _start;
    engine::Vec2 _last;
};

}  // namespace quennor
