/*
 * Holds a corner and a size and works out the far edges when asked. Near edges belong to the
 * rectangle and far edges do not, so of two rectangles side by side only one has a point on their
 * common edge. Sizes are stored as given, negative ones included.
 */
#pragma once
// An axis-aligned rectangle: top-left corner and size.

#include <algorithm>

#include "engine/vec2.h"

namespace quennor::engine {

struct Rect2 {
    Vec2 position;
    Vec2 size;

    constexpr Rect2() = default;
    constexpr Rect2(Vec2 position_, Vec2 size_) : position(position_), size(size_) {}
    constexpr Rect2(float x, float y, float w, float h) : position(x, y), size(w, h) {}

    [[nodiscard]] constexpr Vec2 end() const { return position + size; }
    [[nodiscard]] constexpr Vec2 center() const { return position + size * 0.5f; }
    [[nodiscard]] constexpr bool has_area() const { return size.x > 0.0f && size.y > 0.0f; }
    [[nodiscard]] constexpr bool has_point(Vec2 p) const {
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x && p.y < position.y + size.y;
    }
    [[nodiscard]] Rect2 intersection(const Rect2& o) const {
        float x0 = std::max(position.x, o.position.x);
        float y0 = std::max(position.y, o.position.y);
        float x1 = std::min(end().x, o.end().x);
        float y1 = std::min(end().y, o.end().y);
        // Rectangles that do not meet give a size of 0, not a negative one: spans 0 to 10 and 15
        // to 20 give 10 - 15, raised to 0.
        return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    [[nodiscard]] bool intersects(const Rect2& o) const {
        // Strict comparisons: rectangles that only touch along an edge do not intersect.
        return position.x < o.end().x && o.position.x < end().x && position.y < o.end().y && o.position.y < end().y;
    }
    [[nodiscard]] constexpr bool encloses(const Rect2& o) const {
        // Shared edges count as inside, so a rectangle encloses itself.
        return position.x <= o.position.x && position.y <= o.position.y && end().x >= o.end().x && end().y >= o.end().y;
    }
    // The smallest rectangle holding both.
    [[nodiscard]] Rect2 merged(const Rect2& o) const {
        Vec2 p0{std::min(position.x, o.position.x), std::min(position.y, o.position.y)};
        Vec2 p1{std::max(end().x, o.end().x), std::max(end().y, o.end().y)};
        return {p0, p1 - p0};
    }
    // Every side moves out by the amount, hence twice on the size: 20 wide at x 10, grown by 5, is
    // 30 wide at x 5.
    [[nodiscard]] Rect2 grown(float by) const { return {position - Vec2{by, by}, size + Vec2{2 * by, 2 * by}}; }
    constexpr bool operator==(const Rect2&) const = default;
};

}  // namespace quennor::engine
