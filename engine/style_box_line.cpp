/*
 * Draws one line centred across the rectangle, along its full length plus the growth at either
 * end.
 */
#include "engine/style_box_line.h"

#include <cmath>

namespace quennor::engine {

void StyleBoxLine::draw(Canvas& canvas, const Rect2& rect) const {
    if (thickness <= 0.0f) {
        return;
    }
    Rect2 line;
    if (vertical) {
        // Floored to a whole pixel: thickness 1 in a width of 10 starts at 4, not 4.5.
        float x = std::floor(rect.position.x + (rect.size.x - thickness) * 0.5f);
        line = {x, rect.position.y - grow_begin, thickness, rect.size.y + grow_begin + grow_end};
    } else {
        float y = std::floor(rect.position.y + (rect.size.y - thickness) * 0.5f);
        line = {rect.position.x - grow_begin, y, rect.size.x + grow_begin + grow_end, thickness};
    }
    // Negative growth can use up the whole length.
    if (line.has_area()) {
        canvas.draw_rect(line, color);
    }
}

}  // namespace quennor::engine
