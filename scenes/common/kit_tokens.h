#pragma once
// Short reads of the shared theme tokens for the kit's pieces: each answers the neutral value (0, an empty
// record, magenta) when the document cannot be read or the token is missing, with the tokens' own line.

#include <string_view>

#include "engine/color.h"
#include "engine/vec2.h"

namespace quennor {

struct TypeStyle;
struct FocusRing;

namespace kit {

// Component records ("tooltip/max_width").
[[nodiscard]] double number(std::string_view path, double fallback = 0.0);
[[nodiscard]] float measure(std::string_view path);
// A component pair [a, b].
[[nodiscard]] engine::Vec2 pair(std::string_view path);
// A colour named by the text at a component path.
[[nodiscard]] engine::Color colour_at(std::string_view path);
// Top-level tables.
[[nodiscard]] engine::Color colour(std::string_view name);
[[nodiscard]] engine::Color semantic(std::string_view name);
[[nodiscard]] float spacing(std::string_view name);
[[nodiscard]] float rule(std::string_view name);
[[nodiscard]] float top_level(std::string_view path);
[[nodiscard]] const TypeStyle& style(std::string_view name);
[[nodiscard]] FocusRing focus_ring();

}  // namespace kit
}  // namespace quennor
