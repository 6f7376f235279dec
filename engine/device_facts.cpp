/*
 * Gathers facts about the machine in stages: system facts first, then touch if SDL video is
 * running, then renderer and sizes if a window and GL context are current. When a stage is not
 * available, the facts gathered so far are returned and the rest keep their defaults.
 */
#include "engine/device_facts.h"

#include <SDL.h>

#include "engine/gl.h"
#include "platform/os.h"

namespace quennor::engine {

namespace {

std::string gl_text(GLenum name) {
    // glGetString returns null on an error, which becomes an empty string here.
    const GLubyte* text = glGetString(name);
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

}  // namespace

DeviceFacts read_device_facts() {
    DeviceFacts facts;
    facts.os_version = os::system_version();
    facts.model = os::device_model();
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return facts;
    }
    facts.touch = SDL_GetNumTouchDevices() > 0;
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (window == nullptr || SDL_GL_GetCurrentContext() == nullptr) {
        return facts;
    }
    facts.renderer = gl::is_gles() ? "gles3" : "opengl3";
    facts.gpu = gl_text(GL_RENDERER);
    SDL_DisplayMode mode{};
    int display = SDL_GetWindowDisplayIndex(window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0) {
        facts.screen_size = {mode.w, mode.h};
    }
    int width = 0;
    int height = 0;
    // Measured in pixels, which on a high-density display can exceed the window's size in screen
    // coordinates.
    SDL_GL_GetDrawableSize(window, &width, &height);
    facts.window_size = {width, height};
    return facts;
}

}  // namespace quennor::engine
