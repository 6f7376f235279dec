#include "scenes/shell/archive_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quennor {

TEST(ArchiveScreenTest, RomanNumeralsUpToTenAndBeyond) {
    const std::vector<std::pair<int, std::string>> cases{
        {1, "I"}, {4, "IV"}, {9, "IX"}, {14, "XIV"}, {39, "XXXIX"}, {40, "XXXX"},
        {100, "XXXXXXXXXX"}, {0, ""}, {-3, ""},
    };
    for (const auto& [number, expected] : cases) {
        EXPECT_EQ(ArchiveScreen::roman(number), expected) << number;
    }
}

}  // namespace quennor
