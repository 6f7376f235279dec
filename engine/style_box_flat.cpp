/*
 * Draws a rounded box as coloured triangles built from nested outlines of one rectangle.
 * rounded_outline() returns the same number of points in the same order whatever the inset, so
 * fill_band() can join two outlines point by point, and fill_convex() can fan one out from its
 * middle. draw() paints back to front: shadow, background, border, then the fading fringe.
 */
#include "engine/style_box_flat.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace quennor::engine {

namespace {

// A rounded rectangle's outline, clockwise from the top-left corner, CORNER_DETAIL + 1 points per corner.
// inset moves each side in (negative: out); a corner keeps its centre while it has radius to spare, so
// insets follow the curve, and rounds off when grown past a square corner.
std::vector<Vec2> rounded_outline(const Rect2& box, const std::array<float, 4>& radius,
                                  const std::array<float, 4>& inset) {
    constexpr float PI = std::numbers::pi_v<float>;
    float x0 = box.position.x;
    float y0 = box.position.y;
    float x1 = box.end().x;
    float y1 = box.end().y;
    float l = inset[0];
    float t = inset[1];
    float r = inset[2];
    float b = inset[3];
    struct CornerShape {
        Vec2 centre;
        Vec2 radii;
        float start;
    };
    // The centre sits max(radius, inset) from the side, and the radii are what the inset leaves.
    // Radius 10 with insets 4 and 2 gives a centre 10 in and radii 6 and 8; radius 0 with insets
    // of -2 keeps the centre on the corner and rounds it by 2.
    auto shape = [](float rad, float side_a, float side_b) {
        return std::pair{std::max(rad, side_a), Vec2{std::max(rad - side_a, 0.0f), std::max(rad - side_b, 0.0f)}};
    };
    // The left or right inset goes first, because the first radius is the horizontal one.
    auto [tl_x, tl_r] = shape(radius[0], l, t);
    auto [tr_x, tr_r] = shape(radius[1], r, t);
    auto [br_x, br_r] = shape(radius[2], r, b);
    auto [bl_x, bl_r] = shape(radius[3], l, b);
    // The centre's distance from each side of the corner differs when the two borders differ.
    CornerShape corners[4] = {
        {{x0 + tl_x, y0 + std::max(radius[0], t)}, tl_r, PI},
        {{x1 - tr_x, y0 + std::max(radius[1], t)}, tr_r, 1.5f * PI},
        {{x1 - br_x, y1 - std::max(radius[2], b)}, br_r, 0.0f},
        {{x0 + bl_x, y1 - std::max(radius[3], b)}, bl_r, 0.5f * PI},
    };
    std::vector<Vec2> points;
    points.reserve(4 * (StyleBoxFlat::CORNER_DETAIL + 1));
    // With y pointing down, growing angles run clockwise: PI points left, 1.5 PI up. Each corner
    // sweeps a quarter turn.
    for (const CornerShape& c : corners) {
        // Both ends are included, giving 36 points in all. A square corner repeats one point 9
        // times, which keeps the counts equal.
        for (int i = 0; i <= StyleBoxFlat::CORNER_DETAIL; ++i) {
            float angle = c.start + 0.5f * PI * static_cast<float>(i) / static_cast<float>(StyleBoxFlat::CORNER_DETAIL);
            points.push_back(c.centre + Vec2{c.radii.x * std::cos(angle), c.radii.y * std::sin(angle)});
        }
    }
    return points;
}

std::array<float, 4> uniform(float by) {
    return {by, by, by, by};
}

// Needs at least one point, as the average divides by the count, and a convex outline, or the fan
// would spill outside it.
void fill_convex(Canvas& canvas, const std::vector<Vec2>& points, Color color) {
    Vec2 centre;
    for (const Vec2& p : points) {
        centre += p;
    }
    centre = centre / static_cast<float>(points.size());
    std::vector<Vertex> vertices;
    vertices.reserve(points.size() * 3);
    for (std::size_t i = 0; i < points.size(); ++i) {
        vertices.push_back({centre, {}, color});
        vertices.push_back({points[i], {}, color});
        vertices.push_back({points[(i + 1) % points.size()], {}, color});
    }
    canvas.draw_triangles(vertices);
}

// The band between two outlines of the same point count, blending from one colour to the other.
void fill_band(Canvas& canvas, const std::vector<Vec2>& a, const std::vector<Vec2>& b, Color ca, Color cb) {
    std::vector<Vertex> vertices;
    vertices.reserve(a.size() * 6);
    // b is indexed by a's count, and the last step wraps round to the first point to close the
    // ring.
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::size_t j = (i + 1) % a.size();
        Vertex a0{a[i], {}, ca};
        Vertex a1{a[j], {}, ca};
        Vertex b0{b[i], {}, cb};
        Vertex b1{b[j], {}, cb};
        vertices.insert(vertices.end(), {a0, b0, a1, a1, b0, b1});
    }
    canvas.draw_triangles(vertices);
}

}  // namespace

void StyleBoxFlat::draw(Canvas& canvas, const Rect2& rect) const {
    Rect2 box(rect.position - Vec2{_expand[0], _expand[1]},
              rect.size + Vec2{_expand[0] + _expand[2], _expand[1] + _expand[3]});
    // Negative expand margins can shrink the box to nothing.
    if (box.size.x <= 0.0f || box.size.y <= 0.0f) {
        return;
    }
    // Half the shorter side is the largest radius at which neighbouring corners do not overlap: a
    // 40 by 20 box asked for 15 gets 10.
    float room = std::min(box.size.x, box.size.y) * 0.5f;
    std::array<float, 4> radius{};
    for (int i = 0; i < 4; ++i) {
        radius[i] = std::clamp(_radius[i], 0.0f, room);
    }

    // Solid under the box's own shape, then fading to nothing over shadow_size pixels. It comes
    // first so that the box covers it.
    if (shadow_size > 0.0f && shadow_color.a > 0.0f) {
        Rect2 shadow_box(box.position + shadow_offset, box.size);
        auto base = rounded_outline(shadow_box, radius, uniform(0.0f));
        auto outer = rounded_outline(shadow_box, radius, uniform(-shadow_size));
        fill_convex(canvas, base, shadow_color);
        fill_band(canvas, base, outer, shadow_color, shadow_color.with_alpha(0.0f));
    }

    bool has_border = border_color.a > 0.0f && (_border[0] > 0 || _border[1] > 0 || _border[2] > 0 || _border[3] > 0);
    // The fringe straddles the true edge: the solid part stops half a pixel inside and the fade
    // ends half a pixel outside.
    float half = anti_aliased ? FEATHER * 0.5f : 0.0f;
    auto core = rounded_outline(box, radius, uniform(half));
    std::vector<Vec2> inner;
    if (has_border) {
        // No side may lie outside core, or the band would fold over. A left border of 2 with no
        // others gives insets 2, 0.5, 0.5 and 0.5, so the band has no width on the bare sides.
        std::array<float, 4> inner_inset{std::max(_border[0], half), std::max(_border[1], half),
                                         std::max(_border[2], half), std::max(_border[3], half)};
        inner = rounded_outline(box, radius, inner_inset);
    }
    if (draw_center && bg_color.a > 0.0f) {
        // Stops at the border's inner edge, so a translucent border does not show the background
        // through it.
        fill_convex(canvas, has_border ? inner : core, bg_color);
    }
    if (has_border) {
        fill_band(canvas, core, inner, border_color, border_color);
    }
    // The fringe fades whichever colour reaches the outline, and is skipped when neither was
    // painted.
    Color edge = has_border ? border_color : bg_color;
    if (anti_aliased && (has_border || (draw_center && bg_color.a > 0.0f))) {
        fill_band(canvas, core, rounded_outline(box, radius, uniform(-half)), edge, edge.with_alpha(0.0f));
    }
}

}  // namespace quennor::engine
