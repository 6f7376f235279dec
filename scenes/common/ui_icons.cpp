/*
 * Loads icon pictures by name, keeping each loaded one for later calls, and makes the material
 * that colours them. A name must pass is_plain_word before a file is loaded for it.
 */
#include "scenes/common/ui_icons.h"

#include <map>
#include <string>

#include "engine/material.h"
#include "engine/shader.h"
#include "engine/texture.h"
#include "platform/files.h"
#include "platform/log.h"

namespace quennor {

// Slashes and dots are refused, so a name such as "../x" cannot lead out of the icon folder.
bool UiIcons::is_plain_word(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    for (char c : name) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!plain) {
            return false;
        }
    }
    return true;
}

std::shared_ptr<engine::Texture> UiIcons::texture(std::string_view name) {
    // The transparent comparator allows lookup by string_view without building a string. Failures
    // are not stored, so a missing icon is looked for and reported again at each call.
    static std::map<std::string, std::shared_ptr<engine::Texture>, std::less<>> loaded;
    if (auto found = loaded.find(name); found != loaded.end()) {
        return found->second;
    }
    std::string path = files::packaged(std::string(FOLDER) + "/" + std::string(name) + ".svg");
    if (!is_plain_word(name) || !files::is_file(path)) {
        log::print_error("ui icons: no icon " + std::string(name));
        return nullptr;
    }
    auto texture = engine::Texture::load_svg(path, ICON_SIZE_PX, ICON_SIZE_PX);
    if (texture) {
        loaded.emplace(std::string(name), texture);
    }
    return texture;
}

// Makes a new material at each call, so changing one icon's colour leaves the others alone.
std::shared_ptr<engine::Material> UiIcons::tint_material(engine::Color colour) {
    auto material = engine::Material::make(engine::Shader::load(TINT_SHADER));
    material->set_parameter("tint", colour);
    // The tint shader paints the icon's shape in "tint" alone: every icon joins the batch of what is around it.
    material->set_shape_colour_parameter("tint");
    return material;
}

}  // namespace quennor
