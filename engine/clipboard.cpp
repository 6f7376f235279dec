/*
 * Passes plain text to and from the system clipboard through SDL.
 */
#include "engine/clipboard.h"

#include <SDL.h>

namespace quennor::engine::clipboard {

void set_text(std::string_view text) {
    // SDL needs a terminating null, which a string_view need not have.
    std::string copy(text);
    SDL_SetClipboardText(copy.c_str());
}

std::string text() {
    char* raw = SDL_GetClipboardText();
    std::string result = raw != nullptr ? raw : "";
    SDL_free(raw);
    return result;
}

bool has_text() {
    return SDL_HasClipboardText() == SDL_TRUE;
}

}  // namespace quennor::engine::clipboard
