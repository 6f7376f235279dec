/*
 * Checks that format fills %d and %s from left to right, whatever type each argument has: %d takes
 * 2.5 as it stands. A placeholder left without an argument stays in the text.
 */
#include "platform/format.h"

#include <gtest/gtest.h>

namespace quennor {
namespace {

TEST(FormatTest, FillsPlaceholdersInOrder) {
    EXPECT_EQ(format("invalid JSON at line %d: %s", 3, std::string("bad")), "invalid JSON at line 3: bad");
    EXPECT_EQ(format("Data: %d error(s), %d warning(s) in %d file(s).", 0, 1, 12),
              "Data: 0 error(s), 1 warning(s) in 12 file(s).");
    EXPECT_EQ(format("100%% %s", "sure"), "100% sure");
    EXPECT_EQ(format("%s and %s", "one"), "one and %s");
    EXPECT_EQ(format("%d/%s", 2.5, true), "2.5/true");
    EXPECT_EQ(format("%d", -7LL), "-7");
}

}  // namespace
}  // namespace quennor
