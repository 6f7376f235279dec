/*
 * Plain value arithmetic on two floats: operators return new vectors, and only += and -= change
 * the one they are called on.
 */
#pragma once
// A 2D vector of design-canvas pixels (or any other unit the caller names).

#include <cmath>

namespace quennor::engine {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    // Compares exactly, without tolerance, so results of rounding may differ.
    constexpr bool operator==(const Vec2&) const = default;

    [[nodiscard]] constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
    // Positive when o lies clockwise from this vector on screen: (1, 0) with (0, 1) gives 1.
    [[nodiscard]] constexpr float cross(Vec2 o) const { return x * o.y - y * o.x; }
    [[nodiscard]] float length() const { return std::sqrt(x * x + y * y); }
    // A zero vector stays zero instead of being divided by 0.
    [[nodiscard]] Vec2 normalized() const {
        float l = length();
        return l > 0.0f ? Vec2{x / l, y / l} : Vec2{};
    }
    // Turned a quarter turn clockwise on screen (y grows downwards).
    [[nodiscard]] constexpr Vec2 orthogonal() const { return {-y, x}; }
    [[nodiscard]] static Vec2 from_angle(float radians) { return {std::cos(radians), std::sin(radians)}; }
    // t is not clamped: a share below 0 or above 1, as some easing curves give, lands beyond the
    // ends.
    [[nodiscard]] constexpr Vec2 lerp(Vec2 to, float t) const { return {x + (to.x - x) * t, y + (to.y - y) * t}; }
};

}  // namespace quennor::engine
