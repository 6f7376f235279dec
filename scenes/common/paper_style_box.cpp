/*
 * Draws a sheet of paper from one outline polygon that the shadows, the fill and the outer rule
 * all start from. draw works from below upward: shadows, paper, outer rule, inner frame. The
 * outline is rebuilt on each draw, so a changed field shows the next time the box is drawn.
 */
#include "scenes/common/paper_style_box.h"

#include <algorithm>

#include "engine/texture.h"

namespace quennor {

namespace {

float sign_of(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

// The average of the corner points, not the centre of the area; no points give the zero vector
// instead of a division by 0.
engine::Vec2 mean(const std::vector<engine::Vec2>& points) {
    engine::Vec2 sum;
    for (auto p : points) {
        sum += p;
    }
    return points.empty() ? sum : sum / static_cast<float>(points.size());
}

}  // namespace

std::vector<engine::Vec2> PaperStyleBox::outline(const engine::Rect2& rect) const {
    float left = rect.position.x;
    float top = rect.position.y;
    float right = rect.end().x;
    float bottom = rect.end().y;
    std::vector<engine::Vec2> points{{left, top}, {right, top}};
    if (!torn_foot) {
        points.push_back({right, bottom});
        points.push_back({left, bottom});
        return points;
    }
    // TEAR runs right to left, which carries on from the top right corner and keeps the polygon
    // from crossing itself. On a sheet 200 wide, {0.94, 9.6} becomes a point 188 from the left and
    // 9.6 above the bottom.
    for (const TearPoint& p : TEAR) {
        points.push_back({left + rect.size.x * p.fraction, bottom - p.height});
    }
    return points;
}

// Imitates a blur by stacking enlarged and shrunken copies of the outline. A blur of 8 gives 4
// copies, grown by -4, -2, 0 and 2, so they overlap in the middle and thin out at the rim.
std::vector<PaperStyleBox::ShadowCopy> PaperStyleBox::shadow_copies(const std::vector<engine::Vec2>& outline,
                                                                   const Shadow& shadow) {
    int steps = std::clamp(shadow.blur / 2, 1, 8);
    engine::Vec2 centre = mean(outline);
    auto blur = static_cast<float>(shadow.blur);
    std::vector<ShadowCopy> copies;
    for (int k = 0; k < steps; ++k) {
        float spread = shadow.blur == 0 ? 0.0f : blur * static_cast<float>(k) / static_cast<float>(steps);
        float grow = spread - blur / 2.0f;
        ShadowCopy copy;
        // The opacity is shared among the copies; at full strength in each, the stack would be far
        // darker than the shadow's colour.
        copy.colour = shadow.colour.with_alpha(shadow.colour.a / static_cast<float>(steps));
        for (auto p : outline) {
            // Points move diagonally, by the same amount on both axes, away from the centre or
            // towards it when grow is negative.
            copy.points.push_back(p + shadow.offset +
                                  engine::Vec2{grow * sign_of(p.x - centre.x), grow * sign_of(p.y - centre.y)});
        }
        copies.push_back(std::move(copy));
    }
    return copies;
}

void PaperStyleBox::draw(engine::Canvas& canvas, const engine::Rect2& rect) const {
    std::vector<engine::Vec2> points = outline(rect);
    for (const Shadow& shadow : shadows) {
        for (const ShadowCopy& copy : shadow_copies(points, shadow)) {
            canvas.draw_colored_polygon(copy.points, copy.colour);
        }
    }
    if (texture && texture->width() > 0 && texture->height() > 0) {
        std::vector<engine::Vec2> uvs;
        for (auto p : points) {
            // One texture pixel covers one unit of the sheet: 384 units across a texture 256 wide
            // end at 1.5. Coordinates above 1 tile only if the texture is set to repeat, as
            // PaperTexture does.
            uvs.push_back((p - rect.position) * engine::Vec2{1.0f / static_cast<float>(texture->width()),
                                                                   1.0f / static_cast<float>(texture->height())});
        }
        canvas.draw_colored_polygon(points, fill, uvs, texture);
    } else {
        canvas.draw_colored_polygon(points, fill);
    }
    if (rule_width > 0) {
        engine::Vec2 centre = rect.center();
        float half = static_cast<float>(rule_width) / 2.0f;
        std::vector<engine::Vec2> rule;
        for (auto p : points) {
            // A stroke is centred on its line, so the points move inward by half the width to keep
            // the rule within the sheet's edge.
            rule.push_back(p + engine::Vec2{half * sign_of(centre.x - p.x), half * sign_of(centre.y - p.y)});
        }
        // The first point again closes the loop; outline returns at least four points, so front()
        // is valid.
        rule.push_back(rule.front());
        canvas.draw_polyline(rule, rule_colour, static_cast<float>(rule_width));
    }
    if (inner_width > 0) {
        // The frame runs halfway into the slice margins, 12 from the left for a margin of 24, and
        // stays a plain rectangle even above a torn foot.
        float l = rect.position.x + static_cast<float>(slice_margins[0]) / 2.0f;
        float t = rect.position.y + static_cast<float>(slice_margins[1]) / 2.0f;
        float r = rect.end().x - static_cast<float>(slice_margins[2]) / 2.0f;
        float b = rect.end().y - static_cast<float>(slice_margins[3]) / 2.0f;
        canvas.draw_polyline({{l, t}, {r, t}, {r, b}, {l, b}, {l, t}}, inner_colour, static_cast<float>(inner_width));
    }
}

}  // namespace quennor
