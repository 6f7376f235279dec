/*
 * Insets the children by four theme constants. The same inset serves both directions:
 * sort_children shrinks the container's area with it, and content_minimum_size uses it to grow the
 * largest child's minimum.
 */
#include "engine/margin_container.h"

#include <algorithm>

namespace quennor::engine {

MarginContainer::MarginContainer(std::string name) : Container(std::move(name)) {}

void MarginContainer::set_margins(int left, int top, int right, int bottom) {
    add_theme_constant_override("margin_left", left);
    add_theme_constant_override("margin_top", top);
    add_theme_constant_override("margin_right", right);
    add_theme_constant_override("margin_bottom", bottom);
}

Rect2 MarginContainer::inner(const Rect2& outer) const {
    auto l = static_cast<float>(theme_constant("margin_left"));
    auto t = static_cast<float>(theme_constant("margin_top"));
    auto r = static_cast<float>(theme_constant("margin_right"));
    auto b = static_cast<float>(theme_constant("margin_bottom"));
    return {outer.position + Vec2{l, t}, outer.size - Vec2{l + r, t + b}};
}

Vec2 MarginContainer::content_minimum_size() const {
    Vec2 most;
    for (const Control* c : layout_children()) {
        Vec2 m = c->combined_minimum_size();
        most = {std::max(most.x, m.x), std::max(most.y, m.y)};
    }
    // Insetting an empty rectangle gives minus the margins, so subtracting it adds them: left 4
    // and right 6 give -10, and a child of 50 needs 60. Without children the margins alone remain.
    Rect2 zero = inner({});
    return most - zero.size;
}

void MarginContainer::sort_children() {
    Rect2 area = inner(Rect2({}, size()));
    for (Control* c : layout_children()) {
        fit_child_in_rect(*c, area);
    }
    sort_children_done.emit();
}

}  // namespace quennor::engine
