/*
 * Measures and places the children by the content area of one style box, so the minimum size and
 * the layout agree on the margins; without a box the children get the whole panel.
 */
#include "engine/panel_container.h"

#include <algorithm>

namespace quennor::engine {

PanelContainer::PanelContainer(std::string name) : Container(std::move(name)) {
    set_mouse_filter(PointerFilter::STOP);
}

Vec2 PanelContainer::content_minimum_size() const {
    Vec2 inner;
    for (const Control* c : layout_children()) {
        Vec2 m = c->combined_minimum_size();
        // Children share one area instead of lining up, so each axis takes its largest minimum:
        // 40x10 and 20x30 need 40x30.
        inner = {std::max(inner.x, m.x), std::max(inner.y, m.y)};
    }
    auto box = theme_stylebox("panel");
    return box ? inner + box->minimum_size() : inner;
}

void PanelContainer::sort_children() {
    auto box = theme_stylebox("panel");
    Rect2 area({}, size());
    if (box) {
        area = box->content_rect(area);
    }
    for (Control* c : layout_children()) {
        fit_child_in_rect(*c, area);
    }
    sort_children_done.emit();
}

void PanelContainer::draw(Canvas& canvas) {
    if (auto box = theme_stylebox("panel")) {
        box->draw(canvas, Rect2({}, size()));
    }
}

}  // namespace quennor::engine
