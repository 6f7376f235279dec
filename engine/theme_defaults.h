#pragma once
// The engine's own looks: a plain dark theme for every control, so that any control draws and measures
// sensibly before (or without) the game's theme. Fonts are the fallback face at the default size.

#include <memory>

namespace quennor::engine {
class Theme;
}

namespace quennor::engine::theme_defaults {

[[nodiscard]] std::shared_ptr<Theme> build();

}  // namespace quennor::engine::theme_defaults
