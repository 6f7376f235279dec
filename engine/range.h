#pragma once
// A value between a minimum and a maximum, kept on multiples of a step counted from the minimum (step 0:
// any value). page is the part of the range one view shows (scroll bars): the value then goes up to
// maximum − page. value_changed fires on every change, changed when the bounds change.

#include "engine/control.h"

namespace quennor::engine {

class Range : public Control {
public:
    static constexpr std::string_view TYPE = "Range";

    explicit Range(std::string name = "Range");

    [[nodiscard]] double value() const { return _value; }
    void set_value(double value);
    // Without value_changed.
    void set_value_no_signal(double value);
    [[nodiscard]] double min_value() const { return _min; }
    void set_min(double min);
    [[nodiscard]] double max_value() const { return _max; }
    void set_max(double max);
    [[nodiscard]] double step() const { return _step; }
    void set_step(double step);
    [[nodiscard]] double page() const { return _page; }
    void set_page(double page);
    // The value as a share of the room it moves in, 0 to 1.
    [[nodiscard]] double ratio() const;
    void set_ratio(double ratio);

    [[nodiscard]] std::string_view theme_class() const override { return TYPE; }

    Signal<double> value_changed;
    Signal<> changed;

protected:
    [[nodiscard]] double clamped(double value) const;

private:
    double _min = 0.0;
    double _max = 100.0;
    double _step = 1.0;
    double _page = 0.0;
    double _value = 0.0;
};

}  // namespace quennor::engine
