/*
 * Keeps a number within bounds: both value setters pass it through clamped(). The setters of the
 * bounds, step and page emit changed first and then set the stored value again, so value_changed
 * follows only if the new limits move it.
 */
#include "engine/range.h"

#include <algorithm>
#include <cmath>

namespace quennor::engine {

Range::Range(std::string name) : Control(std::move(name)) {}

double Range::clamped(double value) const {
    if (_step > 0.0) {
        // With minimum 1 and step 5, 9 lies 1.6 steps up, rounds to 2 and becomes 11.
        value = _min + std::round((value - _min) / _step) * _step;
    }
    // A page larger than the range would put the top below _min, and std::clamp needs ordered
    // bounds.
    double top = std::max(_min, _max - _page);
    return std::clamp(value, _min, top);
}

void Range::set_value(double value) {
    double next = clamped(value);
    if (next == _value) {
        return;
    }
    _value = next;
    redraw();
    value_changed.emit(_value);
}

void Range::set_value_no_signal(double value) {
    _value = clamped(value);
    redraw();
}

void Range::set_min(double min) {
    _min = min;
    _max = std::max(_max, _min);
    changed.emit();
    set_value(_value);
    redraw();
}

void Range::set_max(double max) {
    _max = std::max(max, _min);
    changed.emit();
    set_value(_value);
    redraw();
}

void Range::set_step(double step) {
    _step = std::max(step, 0.0);
    changed.emit();
    set_value(_value);
}

void Range::set_page(double page) {
    _page = std::max(page, 0.0);
    changed.emit();
    set_value(_value);
    redraw();
}

double Range::ratio() const {
    double room = _max - _page - _min;
    return room > 0.0 ? std::clamp((_value - _min) / room, 0.0, 1.0) : 0.0;
}

void Range::set_ratio(double r) {
    set_value(_min + std::clamp(r, 0.0, 1.0) * std::max(0.0, _max - _page - _min));
}

}  // namespace quennor::engine
