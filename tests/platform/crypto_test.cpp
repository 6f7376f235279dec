/*
 * Checks the hex text of bytes, including kept leading zeros, and the size and variation of random
 * bytes.
 */
#include "platform/crypto.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace quennor {
namespace {

TEST(CryptoTest, HexIsTwoLowerCaseDigitsPerByteInOrder) {
    EXPECT_EQ(crypto::to_hex({0x00, 0x0f, 0xa5, 0xff}), "000fa5ff");
    EXPECT_EQ(crypto::to_hex({}), "");
}

// Four equal-length draws go into a set, so any repeat would leave fewer than four entries.
TEST(CryptoTest, RandomBytesComeInTheCountAskedAndVary) {
    auto none = crypto::random_bytes(0);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    std::set<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        auto bytes = crypto::random_bytes(16);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(bytes->size(), 16u);
        seen.insert(crypto::to_hex(*bytes));
    }
    EXPECT_EQ(seen.size(), 4u);
}

}  // namespace
}  // namespace quennor
