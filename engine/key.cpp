/*
 * Translates between key codes, names and physical keys through SDL, handling the unknown key
 * itself.
 */
#include "engine/key.h"

#include <SDL.h>

namespace quennor::engine {

std::string key_name(KeyCode key) {
    if (key == keys::UNKNOWN) {
        return {};
    }
    return SDL_GetKeyName(key);
}

KeyCode key_from_name(std::string_view name) {
    std::string text(name);
    if (text.empty()) {
        return keys::UNKNOWN;
    }
    // SDL calls this key "Return", so "Enter" needs its own case, compared without regard to case
    // like SDL's names.
    if (SDL_strcasecmp(text.c_str(), "Enter") == 0) {
        return keys::ENTER;
    }
    SDL_Keycode key = SDL_GetKeyFromName(text.c_str());
    return key == SDLK_UNKNOWN ? keys::UNKNOWN : static_cast<KeyCode>(key);
}

int physical_key_of(KeyCode key) {
    return key == keys::UNKNOWN ? 0 : static_cast<int>(SDL_GetScancodeFromKey(key));
}

}  // namespace quennor::engine
