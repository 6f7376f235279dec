#include "engine/key.h"

#include <SDL.h>

namespace quennor::engine {

std::string key_name(KeyCode key) {
    if (key == keys::UNKNOWN) {
        return {};
    }
    return SDL_GetKeyName(key);
}

}  // namespace quennor::engine
