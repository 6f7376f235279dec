/*
 * Draws a quadratic Bézier curve as a faint stroke with lighter dashes over it and a ringed dot at
 * its far end. The constructor reads the widths and radii once, while the curve is worked out
 * afresh from the two ends and the lift at every call. The stroke and the dashes both start from
 * the same list of sampled points, so they follow one path. The ends are public, but only set_ends
 * also asks for a redraw.
 */
#include "scenes/combat/survey_chain.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas.h"
#include "scenes/common/kit_tokens.h"
#include "scenes/common/theme_tokens.h"

namespace quennor {

using engine::Vec2;

namespace {

constexpr int RING_PIECES = 48;

float chain(std::string_view key) { return kit::measure("combat/chain/" + std::string(key)); }

float length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

}  // namespace

SurveyChain::SurveyChain(Vec2 from, Vec2 to, float lift_px)
    : engine::Control("SurveyChain"), from_point(from), to_point(to), lift(lift_px) {
    set_mouse_filter(engine::PointerFilter::IGNORE);
    _under_width = chain("under_width");
    _under_alpha = chain("under_alpha");
    _over_width = chain("over_width");
    Vec2 dots = kit::pair("combat/chain/dots");
    _dash = dots.x;
    _dash_gap = dots.y;
    _ring_radius = chain("ring_radius");
    _ring_width = chain("ring_width");
    _ring_outline = chain("ring_outline");
    _dot_radius = chain("dot_radius");
}

void SurveyChain::set_ends(Vec2 from, Vec2 to, float lift_px) {
    from_point = from;
    to_point = to;
    lift = lift_px;
    redraw();
}

// Half-way between the ends in x, and lift above the smaller y. The curve bends towards this point
// without reaching it: ends (0, 100) and (200, 60) with a lift of 40 give (100, 20), yet the
// curve's middle lies at y = 50.
Vec2 SurveyChain::control_point() const {
    return {(from_point.x + to_point.x) / 2.0f, std::min(from_point.y, to_point.y) - lift};
}

Vec2 SurveyChain::point_at(float t) const {
    float u = 1.0f - t;
    return from_point * (u * u) + control_point() * (2.0f * u * t) + to_point * (t * t);
}

// Holds SEGMENTS + 1 points, both ends included, so draw can take front() and back() without a
// check.
std::vector<Vec2> SurveyChain::curve_points() const {
    std::vector<Vec2> points;
    points.reserve(SEGMENTS + 1);
    for (int i = 0; i <= SEGMENTS; ++i) {
        points.push_back(point_at(static_cast<float>(i) / static_cast<float>(SEGMENTS)));
    }
    return points;
}

std::vector<std::pair<Vec2, Vec2>> SurveyChain::dashes() const {
    float pitch = _dash + _dash_gap;
    if (pitch <= 0.0f) {
        // The walk would never advance: no dots, only the stroke and the ring.
        ThemeTokens::report_malformed("components/combat/chain/dots");
        return {};
    }
    std::vector<std::pair<Vec2, Vec2>> pieces;
    std::vector<Vec2> points = curve_points();
    // Both are distances along the curve: walked is the length of the pieces already passed, next
    // is where the coming dash starts. With a pitch of 10 and pieces 8 long, the second dash
    // starts 2 into the second piece.
    float walked = 0.0f;
    float next = 0.0f;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        Vec2 step = points[i + 1] - points[i];
        float piece = length(step);
        // Coinciding points have no direction, and the division below would be by zero. With equal
        // ends and no lift, no dash is made at all.
        if (piece <= 0.0f) {
            continue;
        }
        Vec2 direction = step / piece;
        while (next <= walked + piece) {
            Vec2 start = points[i] + direction * (next - walked);
            // A dash keeps the direction of the piece it starts in, even where it runs past that
            // piece, so the last one can reach beyond to_point.
            pieces.emplace_back(start, start + direction * _dash);
            next += pitch;
        }
        walked += piece;
    }
    return pieces;
}

engine::Color SurveyChain::under_colour() const { return kit::colour("ink-900").with_alpha(_under_alpha); }

engine::Color SurveyChain::over_colour() const { return kit::colour("paper-100"); }

engine::Color SurveyChain::ring_outline_colour() const { return kit::colour("ink-900"); }

void SurveyChain::draw(engine::Canvas& canvas) {
    std::vector<Vec2> points = curve_points();
    engine::Color under = under_colour();
    canvas.draw_polyline(points, under, _under_width, true);
    canvas.draw_circle(points.front(), _under_width / 2.0f, under, true, 1.0f, true);
    canvas.draw_circle(points.back(), _under_width / 2.0f, under, true, 1.0f, true);
    engine::Color over = over_colour();
    for (const auto& [start, end] : dashes()) {
        canvas.draw_line(start, end, over, _over_width, true);
        canvas.draw_circle(start, _over_width / 2.0f, over, true, 1.0f, true);
        canvas.draw_circle(end, _over_width / 2.0f, over, true, 1.0f, true);
    }
    engine::Color ink = ring_outline_colour();
    // The ink goes first and is wider by the outline on both sides: a ring 3 wide with an outline
    // of 1 gets 5 of ink under it.
    canvas.draw_arc(to_point, _ring_radius, 0.0f, 2.0f * static_cast<float>(M_PI), RING_PIECES + 1, ink,
                    _ring_width + 2.0f * _ring_outline, true);
    canvas.draw_circle(to_point, _dot_radius + _ring_outline, ink, true, 1.0f, true);
    canvas.draw_arc(to_point, _ring_radius, 0.0f, 2.0f * static_cast<float>(M_PI), RING_PIECES + 1, over, _ring_width,
                    true);
    canvas.draw_circle(to_point, _dot_radius, over, true, 1.0f, true);
}

}  // namespace quennor
