#pragma once
// Expedition texts carry placeholders in braces ("{act}", "{gold}", ...), filled by plain substitution.

#include <string>
#include <string_view>

namespace quennor::placeholder_text {

// The text with every occurrence of the placeholder replaced; the filling is never searched again.
[[nodiscard]] inline std::string filled(std::string_view text, std::string_view placeholder, std::string_view value) {
    if (placeholder.empty()) {
        return std::string(text);
    }
    std::string result;
    std::size_t from = 0;
    for (std::size_t at = text.find(placeholder); at != std::string_view::npos; at = text.find(placeholder, from)) {
        result.append(text.substr(from, at - from));
        result.append(value);
        from = at + placeholder.size();
    }
    result.append(text.substr(from));
    return result;
}

}  // namespace quennor::placeholder_text
