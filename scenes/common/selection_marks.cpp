/*
 * Draws corner brackets around a target control and keeps them in place by polling. process()
 * works out the target's rectangle in this control's own space and asks for a redraw when it
 * differs from _drawn; draw() reads _drawn and does not look at the target. A target that is gone,
 * hidden or outside the tree gives an empty rectangle, which draws nothing.
 */
#include "scenes/common/selection_marks.h"

#include <algorithm>

#include "engine/canvas.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/shape_math.h"

namespace quennor {

using engine::Rect2;
using engine::Vec2;

BracketShape BracketShape::from_tokens() {
    return {kit::measure("player_card/bracket/offset"), kit::measure("player_card/bracket/length"),
            kit::measure("player_card/bracket/width")};
}

SelectionMarks::SelectionMarks() : engine::Control("SelectionMarks") {
    set_mouse_filter(engine::PointerFilter::IGNORE);
    set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    set_processing(true);
}

void SelectionMarks::set_bracket(std::optional<BracketShape> bracket) {
    _bracket = bracket;
    redraw();
}

void SelectionMarks::set_target(engine::Control* target) {
    _target = target ? target->handle_as<engine::Control>() : engine::NodeHandle<engine::Control>();
    // Taken at once, so drawn_rect() answers for the new target before the next process().
    _drawn = target_rect();
    redraw();
}

Rect2 SelectionMarks::target_rect() const {
    engine::Control* target = _target.get();
    if (target == nullptr || !target->is_inside_tree() || !target->is_visible_in_tree() || !is_inside_tree()) {
        return {};
    }
    return shape_math::transformed_bounds(global_transform().inverse() * target->global_transform(), target->size());
}

void SelectionMarks::process(double) {
    Rect2 now = target_rect();
    if (!(now == _drawn)) {
        _drawn = now;
        redraw();
    }
}

void SelectionMarks::draw(engine::Canvas& canvas) {
    if (!_drawn.has_area()) {
        return;
    }
    BracketShape shape = _bracket.value_or(BracketShape::from_tokens());
    Rect2 around = _drawn.grown(shape.offset);
    engine::Color ink = kit::semantic("text.primary");
    for (bool right : {false, true}) {
        for (bool bottom : {false, true}) {
            float x = right ? around.end().x : around.position.x;
            float y = bottom ? around.end().y : around.position.y;
            // Right and bottom pieces step back by their own size so they end on the corner. With
            // the corner at (110, 60), length 12 and width 3, the bar starts at (98, 57) and the
            // post at (107, 48).
            float bar_x = right ? x - shape.length : x;
            float bar_y = bottom ? y - shape.width : y;
            canvas.draw_rect({bar_x, bar_y, shape.length, shape.width}, ink);
            float post_x = right ? x - shape.width : x;
            float post_y = bottom ? y - shape.length : y;
            canvas.draw_rect({post_x, post_y, shape.width, shape.length}, ink);
        }
    }
}

}  // namespace quennor
