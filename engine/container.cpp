/*
 * Supplies what placing containers share: the list of children that take part, and the fitting of
 * one child into a slot by its size flags.
 */
#include "engine/container.h"

#include <cmath>

namespace quennor::engine {

Container::Container(std::string name) : Control(std::move(name)) {
    // Lets pointer events over the container go on to what lies behind it.
    set_mouse_filter(PointerFilter::PASS);
}

std::vector<Control*> Container::layout_children() const {
    std::vector<Control*> out;
    for (int i = 0; i < child_count(); ++i) {
        if (auto* c = dynamic_cast<Control*>(child(i)); c != nullptr && c->is_visible()) {
            out.push_back(c);
        }
    }
    return out;
}

void Container::fit_child_in_rect(Control& child, const Rect2& rect) const {
    Vec2 min = child.combined_minimum_size();
    Rect2 placed = rect;
    auto fit = [](int flags, float start, float extent, float need, float& out_start, float& out_extent) {
        // FILL is tested first and so wins over a shrink flag set with it.
        if ((flags & size_flags::FILL) != 0) {
            out_start = start;
            out_extent = extent;
            return;
        }
        out_extent = std::min(need, extent);
        if ((flags & size_flags::SHRINK_END) != 0) {
            out_start = start + extent - out_extent;
        } else if ((flags & size_flags::SHRINK_CENTER) != 0) {
            // With start 10, extent 101 and need 40 the child starts at 10 + floor(30.5) = 40.
            out_start = start + std::floor((extent - out_extent) * 0.5f);
        } else {
            out_start = start;
        }
    };
    fit(child.h_size_flags(), rect.position.x, rect.size.x, min.x, placed.position.x, placed.size.x);
    fit(child.v_size_flags(), rect.position.y, rect.size.y, min.y, placed.position.y, placed.size.y);
    // Whole pixels, so text and rules inside stay sharp.
    Vec2 a{std::round(placed.position.x), std::round(placed.position.y)};
    // Rounding both edges, not the size, keeps neighbouring slots flush: 10.4 to 20.6 becomes 10
    // to 21. A slot below the minimum size is then overrun to the right and downward.
    Vec2 b{std::round(placed.end().x), std::round(placed.end().y)};
    child.set_rect({a, {std::max(b.x - a.x, min.x), std::max(b.y - a.y, min.y)}});
}

}  // namespace quennor::engine
