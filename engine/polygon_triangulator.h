#pragma once
// Ear clipping of simple polygons, concave ones included (no package offers it). Self-intersecting input
// gives some covering of the outline rather than nothing.

#include <cstdint>
#include <vector>

#include "engine/vec2.h"

namespace quennor::engine {

class PolygonTriangulator {
public:
    // Indices into points, three per triangle; empty for fewer than three distinct points or no area.
    [[nodiscard]] static std::vector<std::uint32_t> triangulate(const std::vector<Vec2>& points);
};

}  // namespace quennor::engine
