#pragma once
// A 2D affine transform: x' = a·x + c·y + tx, y' = b·x + d·y + ty.

#include <cmath>

#include "engine/vec2.h"

namespace quennor::engine {

struct Transform2D {
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;

    [[nodiscard]] static Transform2D translation(Vec2 offset) { return {1, 0, 0, 1, offset.x, offset.y}; }
    [[nodiscard]] static Transform2D rotation(float radians) {
        float cs = std::cos(radians);
        float sn = std::sin(radians);
        return {cs, sn, -sn, cs, 0, 0};
    }
    [[nodiscard]] static Transform2D scaling(Vec2 factor) { return {factor.x, 0, 0, factor.y, 0, 0}; }
    // Moved to position, turned by rotation and scaled, both about the local point pivot.
    [[nodiscard]] static Transform2D from_parts(Vec2 position, float rotation, Vec2 scale, Vec2 pivot) {
        return translation(position + pivot) * Transform2D::rotation(rotation) * scaling(scale) * translation(-pivot);
    }

    // This transform applied after o.
    [[nodiscard]] Transform2D operator*(const Transform2D& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    [[nodiscard]] Vec2 xform(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    [[nodiscard]] Vec2 basis_xform(Vec2 p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
    [[nodiscard]] Transform2D inverse() const {
        float det = a * d - b * c;
        if (det == 0.0f) {
            return {};
        }
        float id = 1.0f / det;
        Transform2D r{d * id, -b * id, -c * id, a * id, 0, 0};
        r.tx = -(r.a * tx + r.c * ty);
        r.ty = -(r.b * tx + r.d * ty);
        return r;
    }
    [[nodiscard]] Vec2 origin() const { return {tx, ty}; }
    // The mean scale of the two axes, used to widen lines that must stay one device pixel thin.
    [[nodiscard]] float mean_scale() const { return std::sqrt(std::fabs(a * d - b * c)); }
    constexpr bool operator==(const Transform2D&) const = default;
};

}  // namespace quennor::engine
