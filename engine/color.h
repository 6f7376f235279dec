/*
 * Holds a colour as four floats with constexpr arithmetic for tinting and blending; results are
 * not clamped, so keeping the range is up to the caller.
 */
#pragma once
// A colour with straight (not premultiplied) alpha, components from 0 to 1.

#include <cstdint>

namespace quennor::engine {

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    // Maps 0..255 to 0..1, so 51 becomes 0.2.
    [[nodiscard]] static constexpr Color rgba8(int r, int g, int b, int a = 255) {
        return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
                static_cast<float>(a) / 255.0f};
    }
    [[nodiscard]] constexpr Color with_alpha(float alpha) const { return {r, g, b, alpha}; }
    // Tints component by component, alpha included: two half-transparent tints give 0.25.
    [[nodiscard]] constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // t = 0 gives this colour and t = 1 gives to; values outside that range extrapolate.
    [[nodiscard]] constexpr Color lerp(const Color& to, float t) const {
        return {r + (to.r - r) * t, g + (to.g - g) * t, b + (to.b - b) * t, a + (to.a - a) * t};
    }
    constexpr bool operator==(const Color&) const = default;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color transparent() { return {0, 0, 0, 0}; }
};

}  // namespace quennor::engine
