/*
 * Pins down the seeded generator behind the hand-drawn map shapes, and the shapes made from it.
 * Since a layout is a sequence of draws from one generator, the number of draws a shape takes
 * matters as much as its points: one draw more or less would shift what is drawn after it. The
 * tests therefore run a second generator with the same seed, advance it by the expected count and
 * compare the two states. Ticks and dashes are static, take no generator and are compared with
 * exact points.
 */
#include "scenes/expedition/survey_sketch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace quennor {

TEST(SurveySketchTest, SeedsFoldIntoTheGeneratorsRange) {
    // The values fit a fold by 2147483646: 0 and 2147483646 leave 0, which becomes 1, and
    // 2147483647 leaves 1. A state of 0 has to be avoided because multiplying it would give 0 for
    // good.
    for (std::int64_t seed : {0LL, 2147483646LL, 2147483647LL}) {
        EXPECT_EQ(SurveySketch(seed).state(), 1) << seed;
    }
    EXPECT_EQ(SurveySketch(-7).state(), 7);
    SurveySketch sketch(7);
    // One step multiplies the state by 16807, so 7 becomes 117649, and the result is that new
    // state divided by the modulus 2147483647.
    EXPECT_DOUBLE_EQ(sketch.next(), 117649.0 / 2147483647.0);
}

TEST(SurveySketchTest, ParkMillerReachesTheKnownStateAndStaysInsideTheOpenInterval) {
    SurveySketch sketch(1);
    for (int i = 0; i < 10000; ++i) {
        double value = sketch.next();
        ASSERT_GT(value, 0.0);
        ASSERT_LT(value, 1.0);
    }
    // The well-known check value for this generator: state 1 after 10000 steps. A wrong multiplier
    // or an overflow in the product would miss it.
    EXPECT_EQ(sketch.state(), 1043618065);
}

TEST(SurveySketchTest, BlobTakesTwoMoreDrawsThanPointsAndClosesNearItsStart) {
    SurveySketch sketch(11);
    SurveySketch counter(11);
    auto ring = sketch.blob({100.0f, 50.0f}, {40.0f, 20.0f}, 0.07, 40);
    ASSERT_EQ(ring.size(), 41u);
    // 40 points cost 42 draws, while the ring holds 41 points because the last one comes back to
    // the start.
    for (int i = 0; i < 42; ++i) {
        counter.next();
    }
    EXPECT_EQ(sketch.state(), counter.state());
    EXPECT_NEAR(ring.front().x, ring.back().x, 40.0f * 0.03f + 0.1f);
    EXPECT_NEAR(ring.front().y, ring.back().y, 0.1f);
    // Rounded to tenths.
    EXPECT_FLOAT_EQ(ring[5].x * 10.0f, std::round(ring[5].x * 10.0f));
    EXPECT_TRUE(sketch.blob({0.0f, 0.0f}, {1.0f, 1.0f}, 0.0, 0).empty());
}

namespace {

void advance(SurveySketch& sketch, int draws) {
    for (int i = 0; i < draws; ++i) {
        sketch.next();
    }
}

// A tenth has no exact float form, so the scaled value is compared with its nearest whole number
// within a small tolerance.
bool tenths(engine::Vec2 p) {
    return std::fabs(p.x * 10.0f - std::round(p.x * 10.0f)) < 1e-3f &&
           std::fabs(p.y * 10.0f - std::round(p.y * 10.0f)) < 1e-3f;
}

}  // namespace

TEST(SurveySketchTest, RingAndCurveTakeTheirDrawsInOrderAndGiveTheirPoints) {
    SurveySketch sketch(5);
    SurveySketch counter(5);
    // The ring's start angle and phase come first: replaying them gives the ring's own geometry.
    SurveySketch replay(5);
    double start = replay.next() * 2.0 * 3.14159265358979323846;
    auto ring = sketch.ring({200.0f, 100.0f}, 30.0, 0.0, 0.0);
    ASSERT_EQ(ring.size(), 31u);
    // 31 points and two draws ahead of them, the start angle and the phase, make 33.
    advance(counter, 33);
    EXPECT_EQ(sketch.state(), counter.state());
    for (const auto& p : ring) {
        EXPECT_TRUE(tenths(p));
    }
    // With overshoot 0 the last point falls on the start angle, 2.5 farther out than the first's line.
    auto angle = [](engine::Vec2 p) { return std::atan2(p.y - 100.0f, p.x - 200.0f); };
    // std::remainder brings the difference into the range from -pi to pi, so angles a whole turn
    // apart count as equal. It is needed because atan2 gives negative angles and start runs from 0
    // to 2 pi.
    EXPECT_NEAR(std::remainder(angle(ring.back()) - start, 2.0 * 3.14159265358979323846), 0.0, 0.03);
    float first = (ring.front() - engine::Vec2{200.0f, 100.0f}).length();
    float last = (ring.back() - engine::Vec2{200.0f, 100.0f}).length();
    // Rounding to tenths moves a point by at most about 0.07, so two radii can differ by about
    // 0.14 from that alone; the 0.15 covers it.
    EXPECT_NEAR(last - first, 2.5f, 1.0f + 0.15f);
    EXPECT_GT(last, 31.9f);

    // Start and end coincide, so there is no direction to bend along: the points stay near the
    // start despite a bend of 40, and the draws are still spent, two for each of the 15 points.
    auto curve = sketch.curve({10.0f, 10.0f}, {10.0f, 10.0f}, 40.0);
    ASSERT_EQ(curve.size(), 15u);
    advance(counter, 30);
    EXPECT_EQ(sketch.state(), counter.state());
    for (const auto& p : curve) {
        EXPECT_LT(std::fabs(p.x - 10.0f), 0.9f);
        EXPECT_LT(std::fabs(p.y - 10.0f), 0.9f);
    }
    // The bend bows the curve to the left of its way (the normal (-dy, dx)): a curve going right bows down.
    auto bowed = sketch.curve({0.0f, 0.0f}, {100.0f, 0.0f}, 20.0);
    // Index 7 is the middle of 15 points, where the curve stands off by half the bend: 20 / 2 =
    // 10.
    EXPECT_NEAR(bowed[7].y, 10.0f, 1.0f);
}

TEST(SurveySketchTest, TicksStandAtEverySecondPointNeverTheLast) {
    SurveySketch::Points line;
    for (int i = 0; i < 15; ++i) {
        line.push_back({static_cast<float>(i * 10), 0.0f});
    }
    auto ticks = SurveySketch::ticks(line, 3.0);
    // Ticks stand at indexes 1, 3 and so on up to 13, which makes seven. Index 14 is the end of
    // the line and gets none, so the last tick is at x = 130.
    ASSERT_EQ(ticks.size(), 7u);
    EXPECT_EQ(ticks[0], (SurveySketch::Points{{10.0f, -3.0f}, {10.0f, 3.0f}}));
    EXPECT_EQ(ticks[6][0].x, 130.0f);
    EXPECT_TRUE(SurveySketch::ticks({{0, 0}, {1, 0}}, 3.0).empty());
    auto still = SurveySketch::ticks({{0, 0}, {5, 5}, {5, 5}}, 3.0);
    ASSERT_EQ(still.size(), 1u);
    // The point and its successor coincide, so the tick shrinks to a single point. The comparison
    // would also fail on NaN from a division by the zero length.
    EXPECT_EQ(still[0][0], still[0][1]);
}

TEST(SurveySketchTest, StippleSpendsTwoDrawsOnASkippedAttemptAndThreeOnAKeptDot) {
    SurveySketch sketch(9);
    // Filled beforehand to show that a call clears the radii of the call before, even when it
    // draws no dots.
    sketch.stipple_radii = {1.0f};
    EXPECT_TRUE(sketch.stipple({0, 0}, 10.0, 0, {}, 0.0).empty());
    EXPECT_TRUE(sketch.stipple_radii.empty());

    // Every attempt beyond max_x = -100 is skipped: exactly two draws each.
    SurveySketch counter(9);
    // The count is a number of attempts, not of dots to reach, so skipped attempts are not made up
    // for.
    EXPECT_TRUE(sketch.stipple({0, 0}, 10.0, 5, {}, 0.0, -100.0).empty());
    advance(counter, 10);
    EXPECT_EQ(sketch.state(), counter.state());
    // An avoided centre with a clearance larger than the disc drops them all too.
    EXPECT_TRUE(sketch.stipple({0, 0}, 10.0, 4, {{0, 0}}, 11.0).empty());
    advance(counter, 8);
    EXPECT_EQ(sketch.state(), counter.state());

    auto dots = sketch.stipple({50, 50}, 10.0, 6, {}, 0.0);
    ASSERT_EQ(dots.size(), 6u);
    ASSERT_EQ(sketch.stipple_radii.size(), 6u);
    // The third draw of a kept dot comes on top of the two for its place: 6 * 3 = 18.
    advance(counter, 18);
    EXPECT_EQ(sketch.state(), counter.state());
    for (std::size_t i = 0; i < dots.size(); ++i) {
        EXPECT_TRUE(tenths(dots[i]));
        EXPECT_LE((dots[i] - engine::Vec2{50, 50}).length(), 10.1f);
        EXPECT_GE(sketch.stipple_radii[i], 0.7f);
        EXPECT_LE(sketch.stipple_radii[i], 1.6f);
    }
}

TEST(SurveySketchTest, DashesRunOnAcrossCorners) {
    using Points = SurveySketch::Points;
    const Points straight{{0, 0}, {10, 0}};
    struct Case {
        Points line;
        double on;
        double off;
        std::vector<Points> expected;
    };
    // The pattern runs on along the whole length of the line. With 3 on and 2 off around the
    // corner at (4, 0), the gap covers lengths 3 to 5 and ends one past the corner, so the next
    // dash starts at (4, 1). The end of the line cuts a dash short, and a gap of 0 still gives
    // separate dashes.
    const Case cases[] = {
        {straight, 3, 2, {{{0, 0}, {3, 0}}, {{5, 0}, {8, 0}}}},
        {straight, 4, 2, {{{0, 0}, {4, 0}}, {{6, 0}, {10, 0}}}},
        {straight, 4, 0, {{{0, 0}, {4, 0}}, {{4, 0}, {8, 0}}, {{8, 0}, {10, 0}}}},
        {{{0, 0}, {2, 0}}, 4, 2, {{{0, 0}, {2, 0}}}},
        {{{0, 0}, {4, 0}, {4, 4}}, 3, 2, {{{0, 0}, {3, 0}}, {{4, 1}, {4, 4}}}},
        // A dash across a corner keeps the corner; a zero-length segment is skipped.
        {{{0, 0}, {2, 0}, {2, 0}, {2, 2}}, 3, 10, {{{0, 0}, {2, 0}, {2, 1}}}},
        {straight, 0, 2, {}},
        {{{0, 0}}, 3, 2, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SurveySketch::dashes(c.line, c.on, c.off), c.expected) << c.on << " " << c.off;
    }
}

}  // namespace quennor
