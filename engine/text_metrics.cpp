/*
 * Measures text with trailing spaces counted, adding one space width for each to the font's
 * measure of the rest.
 */
#include "engine/text_metrics.h"

#include "engine/font.h"

namespace quennor::engine::text_metrics {

float space_width(const Font& font) {
    return font.string_width("x x") - font.string_width("xx");
}

float advance_width(const Font& font, std::string_view text) {
    std::size_t kept = text.find_last_not_of(' ');
    if (kept == std::string_view::npos) {
        return static_cast<float>(text.size()) * space_width(font);
    }
    // For "ab" and two spaces, kept is 1 and trailing is 4 - 1 - 1 = 2.
    std::size_t trailing = text.size() - kept - 1;
    float width = font.string_width(text.substr(0, kept + 1));
    return trailing > 0 ? width + static_cast<float>(trailing) * space_width(font) : width;
}

}  // namespace quennor::engine::text_metrics
