/*
 * Resolves each margin in content_margin() alone, from which the minimum size and the inner
 * rectangle both follow.
 */
#include "engine/style_box.h"

namespace quennor::engine {

float StyleBox::content_margin(Side side) const {
    float set = _margins[static_cast<int>(side)];
    // Zero counts as set.
    return set >= 0.0f ? set : default_margin(side);
}

Vec2 StyleBox::minimum_size() const {
    return {content_margin(Side::LEFT) + content_margin(Side::RIGHT),
            content_margin(Side::TOP) + content_margin(Side::BOTTOM)};
}

Rect2 StyleBox::content_rect(const Rect2& rect) const {
    float left = content_margin(Side::LEFT);
    float top = content_margin(Side::TOP);
    // A rect smaller than its margins gives a negative size.
    return {rect.position + Vec2{left, top}, rect.size - minimum_size()};
}

}  // namespace quennor::engine
