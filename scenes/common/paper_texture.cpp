/*
 * Loads paper textures by name and keeps those that loaded for the life of the process, so later
 * calls share one texture object.
 */
#include "scenes/common/paper_texture.h"

#include <map>
#include <string>

#include "engine/texture.h"
#include "platform/files.h"
#include "platform/log.h"
#include "scenes/common/ui_icons.h"

namespace quennor {

std::shared_ptr<engine::Texture> PaperTexture::get_texture(std::string_view name) {
    static std::map<std::string, std::shared_ptr<engine::Texture>, std::less<>> loaded;
    if (auto found = loaded.find(name); found != loaded.end()) {
        return found->second;
    }
    std::string path = files::packaged(std::string(FOLDER) + "/" + std::string(name) + ".png");
    // Failures are not remembered: a missing name is looked for and logged again on the next call.
    if (!UiIcons::is_plain_word(name) || !files::is_file(path)) {
        log::print_error("paper texture: no " + path);
        return nullptr;
    }
    auto texture = engine::Texture::load_png(path);
    if (texture) {
        // Paper coordinates run past 1 on sheets larger than the texture, which tiles only with
        // repeat on.
        texture->set_repeat(true);
        loaded.emplace(std::string(name), texture);
    }
    return texture;
}

}  // namespace quennor
