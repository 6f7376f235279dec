/*
 * Turns pointer, wheel and action input into values of the underlying Range and draws the track,
 * fill and knob from the result. value_at() and draw() are inverse mappings that keep the knob's
 * centre half a knob inside either end, so a change to one needs the same change in the other. A
 * drag is state held from press to release, and losing the pointer capture ends it as a release
 * does.
 */
#include "engine/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/input_event.h"
#include "engine/input_map.h"

namespace quennor::engine {

namespace {
// Steps a key or wheel notch moves when the range has no step of its own: this share of the range.
constexpr double FREE_STEP_SHARE = 0.05;
}  // namespace

Slider::Slider(std::string name) : Range(std::move(name)) {
    set_focus_mode(FocusMode::ALL);
}

Vec2 Slider::grabber_size() const {
    auto knob = theme_stylebox("grabber");
    return knob ? knob->minimum_size() : Vec2{16, 16};
}

Vec2 Slider::content_minimum_size() const {
    Vec2 knob = grabber_size();
    auto track = theme_stylebox("slider");
    float track_height = track ? track->minimum_size().y : 0.0f;
    // Two knobs wide, which leaves the knob one width of travel at the smallest size.
    return {knob.x * 2.0f, std::max(knob.y, track_height)};
}

// With a width of 216, a 16 pixel knob and a range of 0 to 100, x 58 gives (58 - 8) / 200 = 0.25,
// so 25.
double Slider::value_at(float x) const {
    float half = grabber_size().x * 0.5f;
    // At least 1, so a slider no wider than its knob does not divide by zero.
    float room = std::max(size().x - 2.0f * half, 1.0f);
    double share = std::clamp(static_cast<double>((x - half) / room), 0.0, 1.0);
    return min_value() + share * (max_value() - min_value());
}

void Slider::nudge(int steps) {
    // A range of 0 to 1 without a step moves 0.05 a notch.
    double by = step() > 0.0 ? step() : (max_value() - min_value()) * FREE_STEP_SHARE;
    set_value(value() + by * steps);
}

void Slider::gui_input(InputEvent& event) {
    if (!_editable) {
        return;
    }
    if (event.type() == InputEvent::Type::MOUSE_BUTTON) {
        const auto& b = static_cast<const MouseButtonEvent&>(event);
        if (b.button == MouseButton::LEFT) {
            accept_event(event);
            if (b.pressed) {
                _dragging = true;
                // Taken before the press moves the value, so drag_ended also reports a change made
                // by the press alone.
                _value_at_press = value();
                drag_started.emit();
                set_value(value_at(to_local(b.position).x));
            } else if (_dragging) {
                // Cleared before the signal, so handlers already see is_dragging() as false.
                _dragging = false;
                drag_ended.emit(value() != _value_at_press);
            }
        } else if (b.pressed && (b.button == MouseButton::WHEEL_UP || b.button == MouseButton::WHEEL_DOWN)) {
            accept_event(event);
            nudge(b.button == MouseButton::WHEEL_UP ? 1 : -1);
        }
        return;
    }
    if (event.type() == InputEvent::Type::MOUSE_MOTION) {
        if (_dragging) {
            accept_event(event);
            set_value(value_at(to_local(event.pointer_position()).x));
        }
        return;
    }
    if (event.is_action_pressed(InputMap::UI_RIGHT, true)) {
        accept_event(event);
        nudge(1);
    } else if (event.is_action_pressed(InputMap::UI_LEFT, true)) {
        accept_event(event);
        nudge(-1);
    }
}

void Slider::on_pointer_capture_lost() {
    Range::on_pointer_capture_lost();
    // After an ordinary release the flag is already down, so drag_ended is not sent twice.
    if (_dragging) {
        _dragging = false;
        drag_ended.emit(value() != _value_at_press);
    }
}

void Slider::draw(Canvas& canvas) {
    Vec2 knob = grabber_size();
    float half = knob.x * 0.5f;
    auto track = theme_stylebox("slider");
    float track_height = track ? track->minimum_size().y : 4.0f;
    Rect2 bar(0, std::floor((size().y - track_height) * 0.5f), size().x, track_height);
    if (track) {
        track->draw(canvas, bar);
    }
    // An empty range would divide by zero; the knob then rests at the left end.
    double share = max_value() > min_value() ? (value() - min_value()) / (max_value() - min_value()) : 0.0;
    // Continuing the numbers of value_at(): 25 gives 8 + 0.25 * 200 = 58.
    float centre = half + static_cast<float>(share) * std::max(size().x - 2.0f * half, 0.0f);
    if (auto filled = theme_stylebox("grabber_area")) {
        filled->draw(canvas, {bar.position, {centre, bar.size.y}});
    }
    if (auto box = theme_stylebox("grabber")) {
        box->draw(canvas, {{std::round(centre - half), std::floor((size().y - knob.y) * 0.5f)}, knob});
    }
    draw_focus_ring(canvas);
}

}  // namespace quennor::engine
