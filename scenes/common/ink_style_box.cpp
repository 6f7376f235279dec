/*
 * Paints a button face in layers, each over the one before: the flat base, scan lines, hatch,
 * deboss band and inner rule. The middle three are confined to the area within the base's borders,
 * as worked out by inside. The geometry helpers are static and draw nothing, so their results can
 * be checked without a canvas.
 */
#include "scenes/common/ink_style_box.h"

#include <algorithm>

namespace quennor {

using engine::Side;

// The two boxes are cloned, not shared, so restyling a copy leaves its source alone. The member
// list is written by hand: a new field must be added here or clones will silently fall back to its
// default.
InkStyleBox::InkStyleBox(const InkStyleBox& other)
    : engine::StyleBox(other),
      base(other.base ? std::static_pointer_cast<engine::StyleBoxFlat>(other.base->clone()) : nullptr),
      inner_rule(other.inner_rule ? std::static_pointer_cast<engine::StyleBoxFlat>(other.inner_rule->clone())
                                  : nullptr),
      inner_gap(other.inner_gap),
      deboss_colour(other.deboss_colour),
      deboss_width(other.deboss_width),
      hatch_spacing(other.hatch_spacing),
      hatch_width(other.hatch_width),
      hatch_colour(other.hatch_colour),
      scan(other.scan),
      scan_colour(other.scan_colour),
      scan_period(other.scan_period) {}

std::shared_ptr<engine::StyleBox> InkStyleBox::clone() const { return std::make_shared<InkStyleBox>(*this); }

// Borders wider than the rectangle give a size of 0, never a negative one.
engine::Rect2 InkStyleBox::inside(const engine::Rect2& rect) const {
    float l = base ? base->border_width(Side::LEFT) : 0.0f;
    float t = base ? base->border_width(Side::TOP) : 0.0f;
    float r = base ? base->border_width(Side::RIGHT) : 0.0f;
    float b = base ? base->border_width(Side::BOTTOM) : 0.0f;
    return {rect.position.x + l, rect.position.y + t, std::max(0.0f, rect.size.x - l - r),
            std::max(0.0f, rect.size.y - t - b)};
}

// Each line is the set of points where x + y = k, cut to the rectangle. For 10 by 6 at the origin
// with spacing 4, k = 4, 8 and 12 give (0,4)-(4,0), (2,6)-(8,0) and (6,6)-(10,2). Spacing is
// measured along an axis, so the lines lie closer than that to each other. A spacing of 0 turns
// the hatch off.
std::vector<engine::Vec2> InkStyleBox::hatch_segments(const engine::Rect2& in, int spacing) {
    std::vector<engine::Vec2> points;
    if (spacing <= 0 || !in.has_area()) {
        return points;
    }
    float left = in.position.x;
    float top = in.position.y;
    float right = in.end().x;
    float bottom = in.end().y;
    auto step = static_cast<float>(spacing);
    for (float k = left + top + step; k < right + bottom; k += step) {
        float x1 = std::max(left, k - bottom);
        float x2 = std::min(right, k - top);
        if (x1 < x2) {
            points.push_back({x1, k - x1});
            points.push_back({x2, k - x2});
        }
    }
    return points;
}

std::vector<float> InkStyleBox::scan_rows(const engine::Rect2& in, int period) {
    std::vector<float> rows;
    if (!in.has_area()) {
        return rows;
    }
    // A period below 1 counts as 1, since a step of 0 would never end the loop. From top 0 with
    // height 8 and period 3 the rows are 7, 4 and 1.
    auto step = static_cast<float>(std::max(period, 1));
    for (float y = in.end().y - 1.0f; y >= in.position.y; y -= step) {
        rows.push_back(y);
    }
    return rows;
}

void InkStyleBox::draw(engine::Canvas& canvas, const engine::Rect2& rect) const {
    if (base) {
        base->draw(canvas, rect);
    }
    engine::Rect2 in = inside(rect);
    if (scan) {
        for (float y : scan_rows(in, scan_period)) {
            canvas.draw_rect({in.position.x, y, in.size.x, 1.0f}, scan_colour);
        }
    }
    auto hatch = hatch_segments(in, hatch_spacing);
    if (!hatch.empty()) {
        canvas.draw_multiline(hatch, hatch_colour, hatch_width, true);
    }
    if (deboss_width > 0 && in.has_area()) {
        canvas.draw_rect({in.position.x, in.position.y, in.size.x, static_cast<float>(deboss_width)}, deboss_colour);
    }
    if (inner_rule && base) {
        float outer = std::max({base->border_width(Side::LEFT), base->border_width(Side::TOP),
                                base->border_width(Side::BOTTOM)});
        float by = outer + static_cast<float>(inner_gap);
        engine::Rect2 shrunk{rect.position.x + by, rect.position.y + by, rect.size.x - 2 * by, rect.size.y - 2 * by};
        // On a small box the inset can use up the whole face, and the rule is then left out.
        if (shrunk.size.x > 0 && shrunk.size.y > 0) {
            inner_rule->draw(canvas, shrunk);
        }
    }
}

}  // namespace quennor
