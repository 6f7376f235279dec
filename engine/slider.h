#pragma once
// A horizontal slider over a Range: a "slider" track, the "grabber_area" filled up to the grabber and the
// "grabber" knob; "focus" drawn while focused. A press sets the value where it lands and dragging follows
// the pointer; "ui_left" and "ui_right" (with repeats) and the wheel move by one step. Values snap to the
// step.

#include "engine/range.h"

namespace quennor::engine {

class Slider final : public Range {
public:
    static constexpr std::string_view TYPE = "HSlider";

    explicit Slider(std::string name = "Slider");

    [[nodiscard]] bool is_dragging() const { return _dragging; }
    // Whether keys, the wheel and the pointer change the value.
    void set_editable(bool editable) { _editable = editable; }

    [[nodiscard]] std::string_view theme_class() const override { return TYPE; }

    Signal<> drag_started;
    Signal<bool> drag_ended;

protected:
    [[nodiscard]] Vec2 content_minimum_size() const override;
    void gui_input(InputEvent& event) override;
    void draw(Canvas& canvas) override;
    void on_pointer_capture_lost() override;

private:
    [[nodiscard]] Vec2 grabber_size() const;
    [[nodiscard]] double value_at(float x) const;
    void nudge(int steps);

    bool _dragging = false;
    bool _editable = true;
    double _value_at_press = 0.0;
};

}  // namespace quennor::engine
