#pragma once
// Unicode case mapping for captions (GLib's tables, so "ß" and accented letters map as they should).

#include <string>
#include <string_view>

namespace quennor::engine::text_case {

[[nodiscard]] std::string to_upper(std::string_view text);
[[nodiscard]] std::string to_lower(std::string_view text);

}  // namespace quennor::engine::text_case
