/*
 * Fills message templates in one left-to-right pass, and trims text by returning a view into the
 * caller's buffer, which must outlive it.
 */
#include "platform/format.h"

namespace quennor::detail {

std::string format_list(std::string_view pattern, const std::vector<std::string>& args) {
    std::string result;
    result.reserve(pattern.size() + 32);
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '%' && i + 1 < pattern.size()) {
            char kind = pattern[i + 1];
            if (kind == '%') {
                result += '%';
                ++i;
                continue;
            }
            // Once the arguments run out, the placeholder falls through and is copied unchanged;
            // surplus arguments are ignored.
            if ((kind == 's' || kind == 'd') && next < args.size()) {
                result += args[next++];
                ++i;
                continue;
            }
        }
        result += c;
    }
    return result;
}

}  // namespace quennor::detail

namespace quennor {

std::string_view trim_space(std::string_view text) {
    constexpr std::string_view SPACE = " \t\r\n\f\v";
    auto first = text.find_first_not_of(SPACE);
    if (first == std::string_view::npos) {
        return {};
    }
    // For " ab " first is 1 and the last non-space is 2, so the length is 2 - 1 + 1 = 2.
    return text.substr(first, text.find_last_not_of(SPACE) - first + 1);
}

}  // namespace quennor
