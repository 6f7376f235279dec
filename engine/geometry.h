#pragma once
// Two-dimensional geometry the screens and the engine share, kept in this one place: polygon area and
// containment, the closest point on a segment, whether two convex quadrilaterals (a box and a turned box)
// overlap, growing or shrinking a polygon, and clipping a segment to a convex polygon. Polygons are lists
// of points in either winding; the last point joins the first.

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "engine/vec2.h"

namespace quennor::engine::geometry {

// Lengths and areas at or below this count as zero.
constexpr float EPSILON = 1e-5f;

enum class JoinStyle { MITER, ROUND };

// Positive when the points run clockwise on screen (y grows downwards).
[[nodiscard]] float signed_area(const std::vector<Vec2>& polygon);

// By the even-odd rule; a point on the outline counts as inside. False for fewer than three points.
[[nodiscard]] bool is_point_in_polygon(Vec2 point, const std::vector<Vec2>& polygon);

// The point of the segment from a to b nearest to point (a itself for a segment of no length).
[[nodiscard]] Vec2 closest_point_on_segment(Vec2 point, Vec2 a, Vec2 b);

// Whether the insides of two convex quadrilaterals overlap; shapes that only touch along an edge or at a
// corner do not.
[[nodiscard]] bool convex_quads_overlap(const std::array<Vec2, 4>& a, const std::array<Vec2, 4>& b);

// Moves every side of a simple polygon outward (delta > 0) or inward (delta < 0) by |delta|. MITER joins
// the moved sides at their crossing, bevelled where the mitre would reach more than miter_limit × |delta|
// from the corner; ROUND rounds the corners that stick out (arcs of at most arc_step_radians per point).
// The result keeps the winding. Empty when shrinking leaves no shape, or for fewer than three points.
[[nodiscard]] std::vector<Vec2> offset_polygon(const std::vector<Vec2>& polygon, float delta, JoinStyle join,
                                               float miter_limit = 4.0f, float arc_step_radians = 0.2f);

// The part of the segment from `from` to `to` that lies inside a convex polygon, in the segment's
// direction; none when no part does (or the polygon has fewer than three points).
[[nodiscard]] std::optional<std::pair<Vec2, Vec2>> clip_segment_to_convex(Vec2 from, Vec2 to,
                                                                          const std::vector<Vec2>& polygon);

}  // namespace quennor::engine::geometry
