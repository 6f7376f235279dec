#pragma once
// The paper textures (assets/ui/textures/<name>.png) by name, loaded once and set to repeat so that paper
// tiles at the texture's own pixel size.

#include <memory>
#include <string_view>

namespace quennor::engine {
class Texture;
}

namespace quennor {

class PaperTexture {
public:
    static constexpr std::string_view FOLDER = "assets/ui/textures";
    static constexpr std::string_view PAGE = "tex_page";
    static constexpr std::string_view STOCK = "tex_stock";
    static constexpr std::string_view AGED = "tex_aged";
    static constexpr std::string_view ASH = "tex_ash";
    static constexpr std::string_view HATCH = "pat_hatch";
    static constexpr std::string_view CROSS_HATCH = "pat_xhatch";
    static constexpr std::string_view SURVEY = "pat_survey";

    // Null with "paper texture: no %s" (the path) when the file is absent or the name is not a plain word.
    [[nodiscard]] static std::shared_ptr<engine::Texture> get_texture(std::string_view name);
};

}  // namespace quennor
