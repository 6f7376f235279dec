#pragma once
// The system clipboard (plain UTF-8 text). Needs an open window.

#include <string>
#include <string_view>

namespace quennor::engine::clipboard {

void set_text(std::string_view text);
[[nodiscard]] std::string text();
[[nodiscard]] bool has_text();

}  // namespace quennor::engine::clipboard
