/*
 * Checks that a hand-advanced clock adds up its steps and that system clock readings do not
 * decrease.
 */
#include "engine/clock.h"

#include <gtest/gtest.h>

namespace quennor::engine {

TEST(FakeClockTest, MovesOnlyWhenAdvanced) {
    FakeClock clock;
    EXPECT_EQ(clock.now_usec(), 0);
    clock.advance_seconds(0.5);
    clock.advance_usec(250);
    // 0.5 s is 500,000 µs, plus 250.
    EXPECT_EQ(clock.now_usec(), 500'250);
}

TEST(SystemClockTest, NeverGoesBack) {
    SystemClock clock;
    auto first = clock.now_usec();
    EXPECT_GE(clock.now_usec(), first);
}

}  // namespace quennor::engine
