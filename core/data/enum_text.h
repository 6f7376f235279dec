#pragma once
// Content JSON writes enum values as lower-case member names and reads them by upper-casing: these helpers
// keep one table of names per enum, in member order, so the index of a name is the member's value.

#include <cstddef>
#include <string>
#include <string_view>

namespace quennor::enum_text {

[[nodiscard]] inline std::string ascii_upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

[[nodiscard]] inline std::string ascii_lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

// The index of the name that the upper-cased text equals, or -1.
template <std::size_t N>
[[nodiscard]] int index_of(const char* const (&names)[N], std::string_view text) {
    const std::string upper = ascii_upper(text);
    for (std::size_t i = 0; i < N; ++i) {
        if (ascii_upper(names[i]) == upper) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The member of the text, or `fallback` when the text names none.
template <typename E, std::size_t N>
[[nodiscard]] E from_text(const char* const (&names)[N], std::string_view text, E fallback) {
    int index = index_of(names, text);
    return index < 0 ? fallback : static_cast<E>(index);
}

template <typename E, std::size_t N>
[[nodiscard]] std::string to_text(const char* const (&names)[N], E value) {
    auto index = static_cast<std::size_t>(value);
    return index < N ? names[index] : "";
}

}  // namespace quennor::enum_text
