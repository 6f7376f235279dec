/*
 * Offsets and clips convex outlines by measuring against their sides one at a time. The normal
 * from outward() gives both the corner shifts of offset_convex() and the signed distances the two
 * clipping functions cut by. They rely on a convex, clockwise outline, since the opposite winding
 * swaps inside and outside. transformed_bounds() stands apart and needs no outline.
 */
#include "scenes/common/shape_math.h"

#include <algorithm>
#include <cmath>

namespace quennor::shape_math {

using engine::Rect2;
using engine::Vec2;

namespace {

// Outward normal of side a→b of a clockwise-on-screen outline.
Vec2 outward(Vec2 a, Vec2 b) {
    // The top side from (0, 0) to (10, 0) has direction (1, 0) and gives (0, -1), which is up on
    // screen and so out of the shape.
    Vec2 e = (b - a).normalized();
    return {e.y, -e.x};
}

// How far p lies inside side a→b (positive inside).
float inside_distance(Vec2 p, Vec2 a, Vec2 b) { return -(p - a).dot(outward(a, b)); }

}  // namespace

float signed_area2(const std::vector<Vec2>& outline) {
    float sum = 0.0f;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Vec2& a = outline[i];
        const Vec2& b = outline[(i + 1) % outline.size()];
        sum += a.cross(b);
    }
    return sum;
}

std::vector<Vec2> offset_convex(const std::vector<Vec2>& outline, float amount) {
    std::size_t n = outline.size();
    if (n < 3 || amount == 0.0f) {
        return outline;
    }
    std::vector<Vec2> result;
    result.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 prev = outline[(i + n - 1) % n];
        Vec2 at = outline[i];
        Vec2 next = outline[(i + 1) % n];
        Vec2 n1 = outward(prev, at);
        Vec2 n2 = outward(at, next);
        Vec2 bisector = n1 + n2;
        // Dividing the summed normals by 1 + n1·n2 moves both sides by exactly amount. A square's
        // top left corner has normals (-1, 0) and (0, -1), so amount 2 shifts it by (-2, -2).
        float denom = 1.0f + n1.dot(n2);
        // The sides nearly double back here and the mitre would shoot far away, so the corner
        // follows one normal.
        if (denom < 1e-4f) {
            result.push_back(at + n1 * amount);
            continue;
        }
        result.push_back(at + bisector * (amount / denom));
    }
    float before = signed_area2(outline);
    float after = signed_area2(result);
    if (amount < 0.0f && (after <= 0.0f || (before > 0.0f) != (after > 0.0f))) {
        return outline;
    }
    // A side that turned round means the shrink passed through the shape.
    for (std::size_t i = 0; i < n; ++i) {
        // The area test alone misses this: a 10 by 10 square shrunk by 6 turns over on both axes
        // and keeps a positive area, but its top side goes from (10, 0) to (-2, 0).
        Vec2 e0 = outline[(i + 1) % n] - outline[i];
        Vec2 e1 = result[(i + 1) % n] - result[i];
        if (e0.dot(e1) < 0.0f) {
            return outline;
        }
    }
    return result;
}

std::vector<Vec2> clip_convex(const std::vector<Vec2>& polygon, const std::vector<Vec2>& outline) {
    std::vector<Vec2> current = polygon;
    for (std::size_t i = 0; i < outline.size() && !current.empty(); ++i) {
        Vec2 a = outline[i];
        Vec2 b = outline[(i + 1) % outline.size()];
        std::vector<Vec2> next;
        for (std::size_t j = 0; j < current.size(); ++j) {
            Vec2 p = current[j];
            Vec2 q = current[(j + 1) % current.size()];
            float dp = inside_distance(p, a, b);
            float dq = inside_distance(q, a, b);
            if (dp >= 0.0f) {
                next.push_back(p);
            }
            if ((dp >= 0.0f) != (dq >= 0.0f)) {
                // The signs differ, so the divisor is never zero. Distances 3 and -1 put the
                // crossing at 0.75.
                float t = dp / (dp - dq);
                next.push_back(p.lerp(q, t));
            }
        }
        current = std::move(next);
    }
    return current.size() >= 3 ? current : std::vector<Vec2>{};
}

std::optional<std::pair<Vec2, Vec2>> clip_segment(Vec2 from, Vec2 to, const std::vector<Vec2>& outline) {
    float t0 = 0.0f;
    float t1 = 1.0f;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        Vec2 a = outline[i];
        Vec2 b = outline[(i + 1) % outline.size()];
        float d0 = inside_distance(from, a, b);
        float d1 = inside_distance(to, a, b);
        if (d0 < 0.0f && d1 < 0.0f) {
            return std::nullopt;
        }
        if (d0 < 0.0f) {
            // The segment enters here, so the latest entry wins, as the earliest exit does below.
            // Distances -2 and 6 give 0.25.
            t0 = std::max(t0, d0 / (d0 - d1));
        } else if (d1 < 0.0f) {
            t1 = std::min(t1, d0 / (d0 - d1));
        }
    }
    if (t0 >= t1) {
        return std::nullopt;
    }
    return std::make_pair(from.lerp(to, t0), from.lerp(to, t1));
}

Rect2 transformed_bounds(const engine::Transform2D& transform, Vec2 size) {
    const Vec2 corners[] = {transform.xform({0, 0}), transform.xform({size.x, 0}), transform.xform(size),
                            transform.xform({0, size.y})};
    Vec2 low = corners[0];
    Vec2 high = corners[0];
    for (Vec2 c : corners) {
        low = {std::min(low.x, c.x), std::min(low.y, c.y)};
        high = {std::max(high.x, c.x), std::max(high.y, c.y)};
    }
    return {low, high - low};
}

}  // namespace quennor::shape_math
