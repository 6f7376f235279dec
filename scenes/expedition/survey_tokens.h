#pragma once
// Reads of the survey map's theme tokens (component paths under "survey_map/"), each answering a neutral
// value with the tokens' own line when the token is missing or of another kind.

#include <string_view>
#include <vector>

#include "engine/color.h"

namespace quennor::survey_tokens {

// "survey_map/" + path.
[[nodiscard]] double number(std::string_view path);
// A list of numbers; empty (with a "malformed" line) when it is not one.
[[nodiscard]] std::vector<double> numbers(std::string_view path);
// The number at an index of a list, 0 when the list is shorter.
[[nodiscard]] double entry(std::string_view path, std::size_t index);
// The colour named by the text at the path.
[[nodiscard]] engine::Color colour(std::string_view path);

}  // namespace quennor::survey_tokens
