/*
 * Orientation, fixed at construction, picks the theme class, and that class supplies both the
 * thickness reported to layout and the box drawn.
 */
#pragma once
// A rule between controls: the "separator" style box across the middle, at least "separation" thick.

#include "engine/control.h"

namespace quennor::engine {

class Separator final : public Control {
public:
    static constexpr std::string_view HTYPE = "HSeparator";
    static constexpr std::string_view VTYPE = "VSeparator";

    explicit Separator(bool vertical = false, std::string name = "Separator")
        : Control(std::move(name)), _vertical(vertical) {
        set_mouse_filter(PointerFilter::IGNORE);
    }

    [[nodiscard]] bool is_vertical() const { return _vertical; }
    [[nodiscard]] std::string_view theme_class() const override { return _vertical ? VTYPE : HTYPE; }

protected:
    [[nodiscard]] Vec2 content_minimum_size() const override {
        // Only the thin axis asks for room: a separation of 4 gives {4, 0} when vertical and {0,
        // 4} otherwise.
        auto thickness = static_cast<float>(theme_constant("separation"));
        return _vertical ? Vec2{thickness, 0} : Vec2{0, thickness};
    }
    void draw(Canvas& canvas) override {
        // With no style box nothing is painted, yet the separation still takes up its space.
        if (auto box = theme_stylebox("separator")) {
            box->draw(canvas, Rect2({}, size()));
        }
    }

private:
    bool _vertical;
};

}  // namespace quennor::engine
