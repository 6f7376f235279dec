/*
 * Checks the polygon and segment helpers in geometry against tables of hand-worked shapes. Most
 * tests reuse SQUARE, a 10 × 10 box, and ELL, which adds one reflex corner at (5, 5); box and
 * turned build the quads for the overlap test. Computed points are compared in order and within a
 * small tolerance by expect_points_near, so a result must also begin at the expected corner.
 * Touching is judged differently from helper to helper: outlines count as inside for point tests
 * and clipping, but quads that merely touch do not overlap.
 */
#include "engine/geometry.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace quennor::engine {

namespace {

using geometry::JoinStyle;

// Listed in the order that gives a positive signed_area, which the rounded growth test relies on.
// ELL runs the same way round.
const std::vector<Vec2> SQUARE{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
// An L: the square's top-right quarter cut away.
const std::vector<Vec2> ELL{{0, 0}, {5, 0}, {5, 5}, {10, 5}, {10, 10}, {0, 10}};

std::vector<Vec2> reversed(std::vector<Vec2> points) {
    return {points.rbegin(), points.rend()};
}

// Corners come in the same order as in SQUARE, starting at (x, y).
std::array<Vec2, 4> box(float x, float y, float w, float h) {
    return {Vec2{x, y}, Vec2{x + w, y}, Vec2{x + w, y + h}, Vec2{x, y + h}};
}

// A w × h box turned by degrees about its centre c.
std::array<Vec2, 4> turned(Vec2 c, float w, float h, float degrees) {
    // Each corner is rotated about the origin and then moved to c. A 6 × 6 box turned by 45
    // degrees sends (-3, -3) to about (0, -4.24), so its tips lie 4.24 from the centre.
    float r = degrees * std::numbers::pi_v<float> / 180.0f;
    std::array<Vec2, 4> out;
    const Vec2 corners[4] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
    for (int i = 0; i < 4; ++i) {
        Vec2 p = corners[i];
        out[static_cast<std::size_t>(i)] =
            c + Vec2{p.x * std::cos(r) - p.y * std::sin(r), p.x * std::sin(r) + p.y * std::cos(r)};
    }
    return out;
}

void expect_points_near(const std::vector<Vec2>& actual, const std::vector<Vec2>& expected, const char* what) {
    // ASSERT leaves this helper alone, not the calling test. It stops the loop from reading past
    // the shorter list, and the caller goes on to its next case.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-3f) << what << " point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-3f) << what << " point " << i;
    }
}

}  // namespace

TEST(GeometryTest, PointInPolygonByTheEvenOddRuleWithTheOutlineInside) {
    struct Case {
        Vec2 point;
        bool in_square;
        bool in_ell;
    };
    const Case cases[] = {
        {{2, 2}, true, true},       {{7, 2}, true, false},   // the cut-away corner
        {{7, 7}, true, true},       {{0, 5}, true, true},    // on the left edge
        {{5, 2}, true, true},       {{10, 10}, true, true},  // on the inner edge, on a corner
        {{-0.1f, 5}, false, false}, {{11, 5}, false, false}, {{5, 10.5f}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(geometry::is_point_in_polygon(c.point, SQUARE), c.in_square) << c.point.x << "," << c.point.y;
        EXPECT_EQ(geometry::is_point_in_polygon(c.point, ELL), c.in_ell) << c.point.x << "," << c.point.y;
        EXPECT_EQ(geometry::is_point_in_polygon(c.point, reversed(ELL)), c.in_ell) << "either winding";
    }
    // The point is one of the two vertices, yet the answer is false: fewer than three points
    // enclose nothing.
    EXPECT_FALSE(geometry::is_point_in_polygon({0, 0}, {{0, 0}, {1, 1}}));
}

TEST(GeometryTest, ClosestPointOnASegment) {
    struct Case {
        Vec2 point;
        Vec2 a;
        Vec2 b;
        Vec2 expected;
    };
    // The nearest point is the projection held between the ends. For (14, -1) it falls at 1.4
    // times the segment's length and is held at the end (10, 0); for (0, 10) on the slanted
    // segment it falls at 100 / 200, the middle. A segment without length has no direction to
    // project on, so its one point is the answer.
    const Case cases[] = {
        {{5, 5}, {0, 0}, {10, 0}, {5, 0}},     // above the middle
        {{-3, 2}, {0, 0}, {10, 0}, {0, 0}},    // beyond the start
        {{14, -1}, {0, 0}, {10, 0}, {10, 0}},  // beyond the end
        {{0, 10}, {0, 0}, {10, 10}, {5, 5}},   // a slanted segment
        {{3, 4}, {1, 1}, {1, 1}, {1, 1}},      // no length
    };
    for (const Case& c : cases) {
        Vec2 got = geometry::closest_point_on_segment(c.point, c.a, c.b);
        EXPECT_NEAR(got.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(got.y, c.expected.y, 1e-5f);
    }
}

TEST(GeometryTest, BoxAndTurnedBoxOverlapOnlyWhenTheirInsidesMeet) {
    struct Case {
        const char* what;
        std::array<Vec2, 4> a;
        std::array<Vec2, 4> b;
        bool overlap;
    };
    // The diamonds reach 4.24 from their centres, measured as |dx| + |dy|. From (13, 13) the box's
    // corner is 3 + 3 = 6 away, so they miss, although the diamond's bounds begin at 8.76; from
    // (12, 12) it is 4 away, so they meet. The turned card reaches about 15.06 above its centre:
    // at y = 48 its top is 32.94, over the edge at 40, and at y = 60 it is 44.94, clear of it.
    const Case cases[] = {
        {"apart", box(0, 0, 10, 10), box(20, 0, 10, 10), false},
        {"sharing an edge", box(0, 0, 10, 10), box(10, 0, 10, 10), false},
        {"sharing a corner", box(0, 0, 10, 10), box(10, 10, 5, 5), false},
        {"crossing", box(0, 0, 10, 10), box(5, 5, 10, 10), true},
        {"one inside the other", box(0, 0, 10, 10), box(2, 2, 2, 2), true},
        // A diamond near the box's corner: its bounds overlap the box but the shape does not.
        {"diamond off the corner", box(0, 0, 10, 10), turned({13, 13}, 6, 6, 45), false},
        {"diamond over the corner", box(0, 0, 10, 10), turned({12, 12}, 6, 6, 45), true},
        {"diamond poking in with one corner", turned({-3, 5}, 6, 6, 45), box(0, 0, 10, 10), true},
        {"turned card over the edge", box(0, 0, 100, 40), turned({50, 48}, 60, 20, 10), true},
        {"turned card just below", box(0, 0, 100, 40), turned({50, 60}, 60, 20, 10), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(geometry::convex_quads_overlap(c.a, c.b), c.overlap) << c.what;
        EXPECT_EQ(geometry::convex_quads_overlap(c.b, c.a), c.overlap) << c.what << " (swapped)";
    }
}

TEST(GeometryTest, GrowingAndShrinkingMovesEverySide) {
    struct Case {
        const char* what;
        std::vector<Vec2> polygon;
        // Positive grows and negative shrinks, whichever way round the polygon is listed.
        float delta;
        JoinStyle join;
        std::vector<Vec2> expected;
    };
    // Every side moves by delta and neighbouring sides meet again, so growing the L by 1 takes its
    // inner corner from (5, 5) to (6, 4). Shrinking by 5 leaves a width of 10 - 2 × 5 = 0, hence
    // nothing. Shrinking by 40 would turn the square inside out on both axes, with corners at (40,
    // 40) and (-30, -30) and the same winding as before, so the sign of the area alone cannot tell
    // that the shape is gone.
    const Case cases[] = {
        {"grown square, mitred", SQUARE, 2, JoinStyle::MITER, {{-2, -2}, {12, -2}, {12, 12}, {-2, 12}}},
        {"shrunk square", SQUARE, -3, JoinStyle::MITER, {{3, 3}, {7, 3}, {7, 7}, {3, 7}}},
        {"either winding keeps its winding",
         reversed(SQUARE),
         2,
         JoinStyle::MITER,
         {{-2, 12}, {12, 12}, {12, -2}, {-2, -2}}},
        {"the inner corner of an L moves in",
         ELL,
         1,
         JoinStyle::MITER,
         {{-1, -1}, {6, -1}, {6, 4}, {11, 4}, {11, 11}, {-1, 11}}},
        {"the closing point repeated",
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
         -1,
         JoinStyle::MITER,
         {{1, 1}, {9, 1}, {9, 9}, {1, 9}}},
        {"shrunk past its middle: gone", SQUARE, -5, JoinStyle::MITER, {}},
        {"shrunk a long way: gone", SQUARE, -40, JoinStyle::MITER, {}},
        {"a bar shrunk past its half height: gone", {{0, 0}, {100, 0}, {100, 4}, {0, 4}}, -3, JoinStyle::MITER, {}},
        {"a line has no shape", {{0, 0}, {10, 0}, {20, 0}}, 1, JoinStyle::MITER, {}},
    };
    for (const Case& c : cases) {
        expect_points_near(geometry::offset_polygon(c.polygon, c.delta, c.join), c.expected, c.what);
    }

    // A sharp spike is bevelled past the mitre limit rather than reaching far out.
    std::vector<Vec2> spike{{0, 0}, {100, 5}, {0, 10}};
    auto bevelled = geometry::offset_polygon(spike, 2, JoinStyle::MITER);
    // The two corners at the base stay single points and the cut tip gives two.
    EXPECT_EQ(bevelled.size(), 4u);
    for (Vec2 p : bevelled) {
        // Mitred in full, this tip of about 5.7 degrees would reach some 40 units further, to x =
        // 140. The bound allows four times the delta.
        EXPECT_LT(p.x, 100 + 2 * 4.0f + 0.01f);
    }
}

TEST(GeometryTest, RoundedGrowthKeepsItsCornersAtTheDistance) {
    auto rounded = geometry::offset_polygon(SQUARE, 3, JoinStyle::ROUND, 4.0f, 0.1f);
    ASSERT_GT(rounded.size(), 16u);
    for (Vec2 p : rounded) {
        // Every point lies 3 from the square: on a side or on a corner's arc.
        Vec2 nearest{std::clamp(p.x, 0.0f, 10.0f), std::clamp(p.y, 0.0f, 10.0f)};
        // The clamped point is the closest one on the square, so this is the true distance. A
        // mitred corner would fail at 3 × 1.41 = 4.24.
        EXPECT_NEAR((p - nearest).length(), 3.0f, 1e-3f);
    }
    EXPECT_GT(geometry::signed_area(rounded), 0.0f) << "the square's winding is kept";
    // Shrinking rounds the inner (reflex) corner of an L and leaves the outer corners mitred.
    auto shrunk = geometry::offset_polygon(ELL, -1, JoinStyle::ROUND, 4.0f, 0.1f);
    // More points than the L has corners means that the reflex corner became an arc. Mitred, it
    // would be the single point (4, 6), which is 1.41 from (5, 5) instead of 1.
    ASSERT_GT(shrunk.size(), ELL.size());
    // The result still starts at the corner made from (0, 0), moved in by 1 on both axes.
    EXPECT_NEAR(shrunk.front().x, 1, 1e-4f);
    EXPECT_NEAR(shrunk.front().y, 1, 1e-4f);
    for (Vec2 p : shrunk) {
        EXPECT_TRUE(geometry::is_point_in_polygon(p, ELL));
    }
}

TEST(GeometryTest, SegmentsAreClippedToAConvexPolygon) {
    const std::vector<Vec2> diamond{{5, 0}, {10, 5}, {5, 10}, {0, 5}};
    struct Case {
        const char* what;
        Vec2 from;
        Vec2 to;
        // Refers to SQUARE or diamond, which both outlive the table.
        const std::vector<Vec2>& polygon;
        std::optional<std::pair<Vec2, Vec2>> expected;
    };
    // The diamond holds the points with |x - 5| + |y - 5| of at most 5. On the hatch line x + y =
    // 10 that leaves x from 2.5 to 7.5, and the line from (8, 0) to (10, 2) stays outside
    // throughout. Touching a corner yields a segment of no length, not nullopt, so callers can get
    // two equal ends.
    const Case cases[] = {
        {"wholly inside keeps its ends", {2, 3}, {8, 6}, SQUARE, std::pair{Vec2{2, 3}, Vec2{8, 6}}},
        {"across", {-5, 5}, {15, 5}, SQUARE, std::pair{Vec2{0, 5}, Vec2{10, 5}}},
        {"backwards keeps its direction", {15, 5}, {-5, 5}, SQUARE, std::pair{Vec2{10, 5}, Vec2{0, 5}}},
        {"one end inside", {5, 5}, {5, 20}, SQUARE, std::pair{Vec2{5, 5}, Vec2{5, 10}}},
        {"wholly outside", {12, 0}, {20, 10}, SQUARE, std::nullopt},
        {"parallel to an edge, outside", {-5, -1}, {15, -1}, SQUARE, std::nullopt},
        {"through a diamond", {-5, 5}, {15, 5}, diamond, std::pair{Vec2{0, 5}, Vec2{10, 5}}},
        {"a diagonal hatch line through a diamond",
         {0, 10},
         {10, 0},
         diamond,
         std::pair{Vec2{2.5f, 7.5f}, Vec2{7.5f, 2.5f}}},
        {"missing the diamond's corner", {8, 0}, {10, 2}, diamond, std::nullopt},
        {"along an edge counts as inside", {-5, 0}, {15, 0}, SQUARE, std::pair{Vec2{0, 0}, Vec2{10, 0}}},
        {"touching a corner gives that point", {5, 15}, {15, 5}, SQUARE, std::pair{Vec2{10, 10}, Vec2{10, 10}}},
    };
    for (const Case& c : cases) {
        auto got = geometry::clip_segment_to_convex(c.from, c.to, c.polygon);
        // Stops the test on a mismatch, so c.expected holds a value whenever got does and can be
        // dereferenced below.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.what;
        if (got) {
            expect_points_near({got->first, got->second}, {c.expected->first, c.expected->second}, c.what);
        }
    }
    // Two points are no polygon, so nothing is kept even though the segment coincides with them.
    EXPECT_EQ(geometry::clip_segment_to_convex({0, 0}, {1, 1}, {{0, 0}, {1, 1}}), std::nullopt);
}

}  // namespace quennor::engine
