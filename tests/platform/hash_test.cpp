/*
 * Pins stable_hash to fixed results, at run time and at compile time, and SplitMix64 to the
 * numbers it yields from state 0.
 */
#include "platform/hash.h"
#include "platform/splitmix64.h"

#include <gtest/gtest.h>

namespace quennor {
namespace {

TEST(StableHashTest, PinnedValuesNeverChange) {
    // Map layouts, regions and card looks are derived from these: a change here changes every saved game.
    EXPECT_EQ(stable_hash(""), 0x4bf29ce484222325LL);
    // The full 64-bit hash starts with af; clearing its top bit gives 2f, which is how the result
    // stays non-negative as a signed number.
    EXPECT_EQ(stable_hash("a"), 0x2f63dc4c8601ec8cLL);
    EXPECT_EQ(stable_hash("foobar"), 0x05944171f73967e8LL);
    EXPECT_EQ(stable_hash("quennor"), stable_hash(std::string("quenn") + "or"));
    for (const char* text : {"", "a", "seed:12345", "\u2192"}) {
        EXPECT_GE(stable_hash(text), 0) << text;
    }
    static_assert(stable_hash("a") == (0xaf63dc4c8601ec8cULL & 0x7fffffffffffffffULL));
    static_assert(stable_hash("foobar") == (0x85944171f73967e8ULL & 0x7fffffffffffffffULL));
}

TEST(SplitMix64Test, MatchesThePublishedSequence) {
    SplitMix64 generator(0);
    EXPECT_EQ(generator.next(), 0xE220A8397B1DCDAFULL);
    EXPECT_EQ(generator.next(), 0x6E789E6AA1B965F4ULL);
    EXPECT_EQ(generator.next(), 0x06C45D188009454FULL);
    SplitMix64 other(0);
    other.next();
    // One call adds just this constant to the state; the mixing shapes the returned number and
    // isn't written back.
    EXPECT_EQ(other.state, 0x9e3779b97f4a7c15ULL);
}

}  // namespace
}  // namespace quennor
