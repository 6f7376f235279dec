/*
 * Draws its whole rectangle in one stored colour, recorded through the canvas node's command list.
 */
#pragma once
// A rectangle filled with one colour.

#include "engine/control.h"

namespace quennor::engine {

class ColorRect final : public Control {
public:
    static constexpr std::string_view TYPE = "ColorRect";

    explicit ColorRect(Color color = Color::white(), std::string name = "ColorRect")
        : Control(std::move(name)), _color(color) {}

    [[nodiscard]] Color color() const { return _color; }
    void set_color(Color color) {
        _color = color;
        // The recorded commands hold the old colour until draw() runs again, so a change must mark
        // them stale.
        redraw();
    }
    [[nodiscard]] std::string_view theme_class() const override { return TYPE; }

protected:
    void draw(Canvas& canvas) override { canvas.draw_rect(Rect2({}, size()), _color); }

private:
    Color _color;
};

}  // namespace quennor::engine
