#pragma once
// Widths that editing and run-by-run drawing need beyond a laid-out line's: a line's measured width leaves
// out its trailing spaces, but a caret after a space, or the gap between two runs, must count them.

#include <string_view>

namespace quennor::engine {

class Font;

namespace text_metrics {

// The advance of one space between two letters.
[[nodiscard]] float space_width(const Font& font);
// The pen's advance over text on one line, trailing spaces included.
[[nodiscard]] float advance_width(const Font& font, std::string_view text);

}  // namespace text_metrics

}  // namespace quennor::engine
