#include "scenes/expedition/survey_sketch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace quennor {

TEST(SurveySketchTest, SeedsFoldIntoTheGeneratorsRange) {
    for (std::int64_t seed : {0LL, 2147483646LL, 2147483647LL}) {
        EXPECT_EQ(SurveySketch(seed).state(), 1) << seed;
    }
    EXPECT_EQ(SurveySketch(-7).state(), 7);
    SurveySketch sketch(7);
    EXPECT_DOUBLE_EQ(sketch.next(), 117649.0 / 2147483647.0);
}

TEST(SurveySketchTest, ParkMillerReachesTheKnownStateAndStaysInsideTheOpenInterval) {
    SurveySketch sketch(1);
    for (int i = 0; i < 10000; ++i) {
        double value = sketch.next();
        ASSERT_GT(value, 0.0);
        ASSERT_LT(value, 1.0);
    }
    EXPECT_EQ(sketch.state(), 1043618065);
}

TEST(SurveySketchTest, BlobTakesTwoMoreDrawsThanPointsAndClosesNearItsStart) {
    SurveySketch sketch(11);
    SurveySketch counter(11);
    auto ring = sketch.blob({100.0f, 50.0f}, {40.0f, 20.0f}, 0.07, 40);
    ASSERT_EQ(ring.size(), 41u);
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

}  // namespace quennor
