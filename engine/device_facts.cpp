#include "engine/device_facts.h"

#include <SDL.h>
#include <sys/utsname.h>

#include <fstream>

#include "engine/gl.h"
#include "engine/window.h"

namespace quennor::engine {

namespace {

std::string first_line(const char* path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

}  // namespace

DeviceFacts read_device_facts(const Window* window) {
    DeviceFacts facts;
    utsname names{};
    if (uname(&names) == 0) {
        facts.os_version = names.release;
    }
    facts.model = first_line("/sys/devices/virtual/dmi/id/product_name");
    if (window == nullptr) {
        return facts;
    }
    facts.renderer = window->is_gles() ? "gles3" : "opengl3";
    if (const GLubyte* adapter = glGetString(GL_RENDERER)) {
        facts.gpu = reinterpret_cast<const char*>(adapter);
    }
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0) {
        facts.screen_size = {mode.w, mode.h};
    }
    Vec2 size = window->physical_size();
    facts.window_size = {static_cast<int>(size.x), static_cast<int>(size.y)};
    facts.touch = SDL_GetNumTouchDevices() > 0;
    return facts;
}

}  // namespace quennor::engine
