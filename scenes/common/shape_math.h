#pragma once
// Small geometry the kit's paper and ticket drawings share: mitred offsets of convex outlines and clipping
// of cells and segments to them. Outlines run clockwise on screen (y grows downward).

#include <optional>
#include <utility>
#include <vector>

#include "engine/rect2.h"
#include "engine/transform2d.h"
#include "engine/vec2.h"

namespace quennor::shape_math {

// Every side moved outward (positive) or inward (negative) by amount, corners mitred; the outline itself
// when shrinking leaves no shape.
[[nodiscard]] std::vector<engine::Vec2> offset_convex(const std::vector<engine::Vec2>& outline, float amount);
// The part of a convex polygon inside a convex outline (empty when none).
[[nodiscard]] std::vector<engine::Vec2> clip_convex(const std::vector<engine::Vec2>& polygon,
                                                    const std::vector<engine::Vec2>& outline);
// The part of a segment inside a convex outline.
[[nodiscard]] std::optional<std::pair<engine::Vec2, engine::Vec2>> clip_segment(
    engine::Vec2 from, engine::Vec2 to, const std::vector<engine::Vec2>& outline);
// The smallest upright rectangle holding the four corners of (0, 0)–size after a transform.
[[nodiscard]] engine::Rect2 transformed_bounds(const engine::Transform2D& transform, engine::Vec2 size);
// Twice the signed area, positive for clockwise on screen.
[[nodiscard]] float signed_area2(const std::vector<engine::Vec2>& outline);

}  // namespace quennor::shape_math
