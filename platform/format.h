#pragma once
// printf-style message templates ("%s", "%d", "%%") filled from typed arguments, so messages can be kept as
// the exact constants they are shown as. Each "%s" or "%d" takes the next argument's text form; a missing
// argument leaves the placeholder as it stands.

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace quennor {

namespace detail {
std::string format_list(std::string_view pattern, const std::vector<std::string>& args);

template <typename T>
std::string format_arg(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::is_integral_v<T>) {
        return std::to_string(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        std::string text = std::to_string(value);
        // std::to_string writes six decimals; drop the trailing zeros ("2.500000" -> "2.5").
        if (text.find('.') != std::string::npos) {
            while (!text.empty() && text.back() == '0') {
                text.pop_back();
            }
            if (!text.empty() && text.back() == '.') {
                text.pop_back();
            }
        }
        return text;
    } else {
        return std::string(std::string_view(value));
    }
}
}  // namespace detail

template <typename... Args>
[[nodiscard]] std::string format(std::string_view pattern, const Args&... args) {
    return detail::format_list(pattern, {detail::format_arg(args)...});
}

// The text without the white space (space, tab, line breaks) at both ends.
[[nodiscard]] std::string_view trim_space(std::string_view text);

}  // namespace quennor
