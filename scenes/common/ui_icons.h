#pragma once
// The interface icons (assets/ui/icons/<name>.svg) by name, and the material that paints an icon's shape
// in one colour. Names from records and tokens are joined into paths only when they are plain words.

#include <memory>
#include <string_view>

#include "engine/color.h"

namespace quennor::engine {
class Material;
class Texture;
}  // namespace quennor::engine

namespace quennor {

class UiIcons {
public:
    static constexpr std::string_view FOLDER = "assets/ui/icons";
    static constexpr std::string_view TINT_SHADER = "tint";
    // Design size of an icon picture; drawn larger it is rendered again from the SVG.
    static constexpr int ICON_SIZE_PX = 64;

    // The icon, or null with "ui icons: no icon %s".
    [[nodiscard]] static std::shared_ptr<engine::Texture> texture(std::string_view name);
    [[nodiscard]] static std::shared_ptr<engine::Material> tint_material(engine::Color colour);
    // Letters, digits, "_" and "-", not empty.
    [[nodiscard]] static bool is_plain_word(std::string_view name);
};

}  // namespace quennor
