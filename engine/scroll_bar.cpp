/*
 * Turns a Range's value into a grabber and pointer input back into a value. The grabber's length
 * and place are worked out afresh from the value, page and limits whenever needed, and drawing,
 * hit tests and dragging share those same rectangles. Presses and wheel notches go through
 * set_value, drags through set_ratio. A drag lives from a left press on the grabber until the
 * release or the loss of the pointer capture.
 */
#include "engine/scroll_bar.h"

#include <algorithm>
#include <cmath>

#include "engine/input_event.h"

namespace quennor::engine {

namespace {
constexpr double DEFAULT_STEP_SHARE = 0.1;
}

ScrollBar::ScrollBar(bool vertical, std::string name) : Range(std::move(name)), _vertical(vertical) {
    set_step(0.0);
}

// Along the bar the two minimums add up; across it the larger one counts. A vertical bar with a 12
// x 8 track and a 10 x 16 grabber needs 12 x 24.
Vec2 ScrollBar::content_minimum_size() const {
    auto track = theme_stylebox("scroll");
    auto grab = theme_stylebox("grabber");
    Vec2 t = track ? track->minimum_size() : Vec2{};
    Vec2 g = grab ? grab->minimum_size() : Vec2{};
    return _vertical ? Vec2{std::max(t.x, g.x), t.y + g.y} : Vec2{t.x + g.x, std::max(t.y, g.y)};
}

Rect2 ScrollBar::track_rect() const {
    auto track = theme_stylebox("scroll");
    Rect2 whole({}, size());
    if (!track) {
        return whole;
    }
    // Only the margins along the bar shorten the track; across it the grabber keeps the full thickness.
    Rect2 inner = track->content_rect(whole);
    return _vertical ? Rect2(0, inner.position.y, size().x, inner.size.y)
                     : Rect2(inner.position.x, 0, inner.size.x, size().y);
}

Rect2 ScrollBar::grabber_rect() const {
    Rect2 track = track_rect();
    float length = _vertical ? track.size.y : track.size.x;
    double range = max_value() - min_value();
    auto grab = theme_stylebox("grabber");
    float least = grab ? (_vertical ? grab->minimum_size().y : grab->minimum_size().x) : 0.0f;
    // A page of 250 in a range of 1000 on a track of 200 gives a grabber of 50. An empty range
    // fills the whole track and avoids dividing by zero.
    float grab_length = range > 0.0 ? static_cast<float>(page() / range) * length : length;
    // The lower bound is capped at the track's length because std::clamp requires low <= high; a
    // track shorter than the minimum is simply filled.
    grab_length = std::clamp(grab_length, std::min(least, length), length);
    // The ratio covers only the room the grabber leaves free: 0.5 with a grabber of 50 on 200
    // starts at 75.
    float start = static_cast<float>(ratio()) * (length - grab_length);
    if (_vertical) {
        return {track.position.x, track.position.y + start, track.size.x, grab_length};
    }
    return {track.position.x + start, track.position.y, grab_length, track.size.y};
}

// The step is the set one, else a tenth of the page, else a tenth of the range when the page is
// zero too. With no step set and a page of 200, one notch back at factor 1.5 moves by -30. A
// factor of zero or less counts as 1.
void ScrollBar::wheel(int notches, float factor) {
    double by = _scroll_step > 0.0 ? _scroll_step : page() * DEFAULT_STEP_SHARE;
    if (by <= 0.0) {
        by = (max_value() - min_value()) * DEFAULT_STEP_SHARE;
    }
    set_value(value() + by * notches * (factor > 0.0f ? factor : 1.0f));
}

void ScrollBar::gui_input(InputEvent& event) {
    if (event.type() == InputEvent::Type::MOUSE_BUTTON) {
        const auto& b = static_cast<const MouseButtonEvent&>(event);
        Vec2 local = to_local(b.position);
        bool forward_wheel = _vertical ? b.button == MouseButton::WHEEL_DOWN : b.button == MouseButton::WHEEL_RIGHT;
        bool back_wheel = _vertical ? b.button == MouseButton::WHEEL_UP : b.button == MouseButton::WHEEL_LEFT;
        if (forward_wheel || back_wheel) {
            // The release is accepted as well but moves nothing, so a notch scrolls once.
            if (b.pressed) {
                wheel(forward_wheel ? 1 : -1, b.factor);
            }
            accept_event(event);
            return;
        }
        if (b.button != MouseButton::LEFT) {
            return;
        }
        accept_event(event);
        if (!b.pressed) {
            _dragging = false;
            redraw();
            return;
        }
        Rect2 grab = grabber_rect();
        if (grab.has_point(local)) {
            _dragging = true;
            // Keeps the caught point under the pointer; without it the grabber's start would jump
            // to the pointer on the first motion.
            _grab_offset = along(local) - along(grab.position);
        } else {
            // A press beside the grabber pages towards the press.
            bool before = along(local) < along(grab.position);
            set_value(value() + (before ? -page() : page()));
        }
        redraw();
        return;
    }
    if (event.type() == InputEvent::Type::MOUSE_MOTION) {
        Vec2 local = to_local(event.pointer_position());
        bool over = grabber_rect().has_point(local);
        if (over != _over_grabber) {
            _over_grabber = over;
            redraw();
        }
        if (_dragging) {
            accept_event(event);
            Rect2 track = track_rect();
            Rect2 grab = grabber_rect();
            float room = (_vertical ? track.size.y - grab.size.y : track.size.x - grab.size.x);
            float at = along(local) - _grab_offset - along(track.position);
            // Reverses the placement in grabber_rect: with 150 of room, a grabber start of 75
            // gives 0.5. A grabber that fills the track has no room, so the ratio stays 0.
            set_ratio(room > 0.0f ? at / room : 0.0);
        }
    }
}

void ScrollBar::on_pointer_capture_lost() {
    Range::on_pointer_capture_lost();
    // No release may follow a lost capture, and a flag left set would let later motion go on
    // scrolling.
    _dragging = false;
    redraw();
}

void ScrollBar::draw(Canvas& canvas) {
    if (auto track = theme_stylebox("scroll")) {
        track->draw(canvas, Rect2({}, size()));
    }
    // _over_grabber changes only on motion events that reach the bar, so is_hovered() is needed to
    // drop the highlight once the pointer has left.
    const char* look = _dragging                         ? "grabber_pressed"
                       : (_over_grabber && is_hovered()) ? "grabber_highlight"
                                                         : "grabber";
    auto grab = theme_stylebox(look);
    if (!grab) {
        grab = theme_stylebox("grabber");
    }
    if (grab) {
        grab->draw(canvas, grabber_rect());
    }
}

}  // namespace quennor::engine
