#include "scenes/shell/archive_screen.h"

namespace quennor {

std::string ArchiveScreen::roman(int number) {
    std::string result;
    int rest = number;
    for (const auto& [value, letters] : ROMAN) {
        while (rest >= value) {
            result += letters;
            rest -= value;
        }
    }
    return result;
}

}  // namespace quennor
