#pragma once
// The archive of stories: a row of story folders, one per account of the content's archive record.

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace quennor {

class ArchiveScreen {
public:
    // Value and letters, largest first; nothing above ten, so forty is "XXXX".
    static constexpr std::array<std::pair<int, std::string_view>, 5> ROMAN{{
        {10, "X"}, {9, "IX"}, {5, "V"}, {4, "IV"}, {1, "I"},
    }};

    // The upper-case Roman numeral of a number; empty for 0 and below.
    [[nodiscard]] static std::string roman(int number);
};

}  // namespace quennor
