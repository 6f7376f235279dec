#include "engine/window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "engine/framebuffer.h"
#include "engine/gl.h"
#include "engine/input_event.h"
#include "engine/renderer.h"
#include "engine/texture.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/os.h"

namespace quennor::engine {

namespace {

constexpr const char* WINDOW_OWNER = "Window";

// Pixels of an area per design pixel: the design canvas fitted inside it with its aspect kept.
float fit_scale(Vec2 area) {
    return std::max(0.0f, std::min(area.x / Window::DESIGN_SIZE.x, area.y / Window::DESIGN_SIZE.y));
}

void apply_modifiers(KeyEvent& key, Uint16 mod) {
    key.shift = (mod & KMOD_SHIFT) != 0;
    key.ctrl = (mod & KMOD_CTRL) != 0;
    key.alt = (mod & KMOD_ALT) != 0;
    key.meta = (mod & KMOD_GUI) != 0;
}

int mask_from_sdl(Uint32 state) {
    int mask = 0;
    if (state & SDL_BUTTON_LMASK) mask |= 1 << 0;
    if (state & SDL_BUTTON_MMASK) mask |= 1 << 1;
    if (state & SDL_BUTTON_RMASK) mask |= 1 << 2;
    return mask;
}

}  // namespace

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // An X window drawn through GLX can put a part of its back buffer on screen (GLX_MESA_copy_sub_buffer):
    // a small change then costs a small copy, not the whole window's. Null elsewhere.
    using CopySubBuffer = void (*)(void* display, unsigned long drawable, int x, int y, int width, int height);
    CopySubBuffer copy_sub_buffer = nullptr;
    void* display = nullptr;
    unsigned long drawable = 0;
    // The X window's size as the server has it. The rasteriser sizes the window's buffer anew only after a
    // swap, and a copy from a buffer smaller than the box asked for is refused (an X error ends the game): a
    // frame whose size differs from the one at the last swap, or from the server's, is swapped instead.
    using QueryDrawable = void (*)(void* display, unsigned long drawable, int attribute, unsigned* value);
    QueryDrawable query_drawable = nullptr;
    // The server's size as last asked (two round trips to the server): asked again after a swap or any event
    // of the window, the only times the buffer or the window can have changed their size since.
    Vec2 server_size{-1.0f, -1.0f};
    bool server_size_known = false;
    Vec2 swapped_size{-1.0f, -1.0f};
    // How the window's own buffer keeps its picture between frames, if the frame is drawn into it (see the
    // header).
    enum class Kept { NOTHING, SURFACE, SUB_BUFFER_COPIES };
    Kept kept = Kept::NOTHING;
    // The off-screen driver: no one sees the window.
    bool shown_nowhere = false;
    // The off-screen driver's surface keeps the size it was made with; it is drawn into only while it has the
    // window's size.
    using EglCurrentDisplay = void* (*)();
    using EglCurrentSurface = void* (*)(std::int32_t which);
    using EglQuerySurface = unsigned (*)(void* display, void* surface, std::int32_t attribute, std::int32_t* value);
    EglCurrentDisplay egl_display = nullptr;
    EglCurrentSurface egl_surface = nullptr;
    EglQuerySurface egl_query = nullptr;
    // Made at its first use.
    SDL_Cursor* hand = nullptr;
};

bool Window::display_available() {
    for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
        std::optional<std::string> value = os::env(name);
        if (value && !value->empty()) {
            return true;
        }
    }
    return false;
}

std::unique_ptr<Window> Window::open(const WindowSettings& settings) {
    // Mesa's software rasteriser starts a thread for each core and wakes every one of them for each frame, however
    // little of it is drawn: a frame at rest that draws a strip of a hundred pixels costs each a wake (about 0.1 ms
    // of CPU a thread under a VM). On more than eight cores it keeps eight: a whole frame then takes a fifth longer
    // than with fifteen, a frame at rest two thirds of the CPU. A count the user set stands; no other driver reads
    // it.
    constexpr unsigned RASTERISER_THREADS = 8;
    if (std::thread::hardware_concurrency() > RASTERISER_THREADS && !os::env("LP_NUM_THREADS")) {
        ::setenv("LP_NUM_THREADS", std::to_string(RASTERISER_THREADS).c_str(), 0);
    }
    // The tree makes mouse events from touches itself, marked as such.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log::error(WINDOW_OWNER, format("SDL video does not start: %s", std::string(SDL_GetError())));
        return nullptr;
    }
    std::unique_ptr<Window> self(new Window());
    self->_impl = std::make_unique<Impl>();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= settings.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (settings.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    self->_least_scale = std::max(0.0f, settings.least_scale);
    self->_least_canvas = {std::max(0.0f, settings.least_canvas.x), std::max(0.0f, settings.least_canvas.y)};
    int width = std::max(1, settings.width);
    int height = std::max(1, settings.height);

    // Desktop GL 3.3 core first, GLES 3.0 where that is all there is.
    for (bool gles : {false, true}) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        self->_impl->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                               width, height, flags);
        if (self->_impl->window == nullptr) {
            break;
        }
        self->_impl->context = SDL_GL_CreateContext(self->_impl->window);
        if (self->_impl->context != nullptr) {
            auto loader = reinterpret_cast<GLADloadfunc>(SDL_GL_GetProcAddress);
            int version = gles ? gladLoadGLES2(loader) : gladLoadGL(loader);
            if (version != 0) {
                self->_gles = gles;
                break;
            }
            SDL_GL_DeleteContext(self->_impl->context);
            self->_impl->context = nullptr;
        }
        SDL_DestroyWindow(self->_impl->window);
        self->_impl->window = nullptr;
    }
    if (self->_impl->window == nullptr || self->_impl->context == nullptr) {
        log::error(WINDOW_OWNER, format("no GL 3.3 core or GLES 3.0 context: %s", std::string(SDL_GetError())));
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    if (self->_least_scale > 0.0f && self->_least_canvas.x > 0.0f && self->_least_canvas.y > 0.0f) {
        // The least canvas at the least scale, in screen points (physical pixels over the display's density).
        Vec2 points = self->size();
        Vec2 physical = self->physical_size();
        float density = points.x > 0.0f && physical.x > 0.0f ? physical.x / points.x : 1.0f;
        SDL_SetWindowMinimumSize(
            self->_impl->window,
            static_cast<int>(std::ceil(self->_least_canvas.x * self->_least_scale / density)),
            static_cast<int>(std::ceil(self->_least_canvas.y * self->_least_scale / density)));
    }
    SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
    self->find_sub_buffer_copy();
    gl::set_gles(self->_gles);
    self->find_kept_buffer(settings);
    gl::set_context_serial(gl::next_context_serial());
    self->_renderer = std::make_unique<Renderer>();
    if (!self->_renderer->init()) {
        return nullptr;
    }
    // Typed text is asked for by the focused text field: on a touch screen asking shows the system
    // keyboard, which must not cover the game while nothing takes text.
    SDL_StopTextInput();
    return self;
}

Window::~Window() {
    if (!_impl) {
        return;
    }
    _frame.reset();
    _renderer.reset();
    if (_impl->hand != nullptr) {
        SDL_FreeCursor(_impl->hand);
    }
    if (_impl->context != nullptr) {
        SDL_GL_DeleteContext(_impl->context);
        gl::set_context_serial(0);
        gl::set_clip_control(nullptr);
    }
    if (_impl->window != nullptr) {
        SDL_DestroyWindow(_impl->window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Vec2 Window::size() const {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(_impl->window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 Window::physical_size() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(_impl->window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void Window::set_size(int width, int height) {
    SDL_SetWindowSize(_impl->window, std::max(1, width), std::max(1, height));
}

Rect2 Window::physical_canvas_rect() const {
    Vec2 physical = physical_size();
    return {{}, {std::round(physical.x), std::round(physical.y)}};
}

float Window::content_scale() const {
    Vec2 physical = physical_size();
    float scale = std::max(fit_scale(physical), _least_scale);
    if (scale > 0.0f && _least_canvas.x > 0.0f && _least_canvas.y > 0.0f &&
        (physical.x / scale < _least_canvas.x || physical.y / scale < _least_canvas.y)) {
        // Held under its least size (a display smaller than that): the least canvas fitted in, so that
        // nothing of the screens is cut off.
        scale = std::max(0.0f, std::min(physical.x / _least_canvas.x, physical.y / _least_canvas.y));
    }
    return scale;
}

Vec2 Window::canvas_size() const {
    Vec2 physical = physical_size();
    float scale = content_scale();
    if (!(scale > 0.0f)) {
        return DESIGN_SIZE;
    }
    return {physical.x / scale, physical.y / scale};
}

Vec2 Window::window_to_canvas(Vec2 window_point) const {
    Vec2 points = size();
    Vec2 physical = physical_size();
    float scale = content_scale();
    if (!(scale > 0.0f) || !(points.x > 0.0f)) {
        return {};
    }
    float per_point = scale * points.x / physical.x;
    return {window_point.x / per_point, window_point.y / per_point};
}

PolledEvents Window::poll() {
    PolledEvents out;
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
            case SDL_QUIT:
                out.notifications.push_back(Notification::WM_CLOSE_REQUEST);
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                out.notifications.push_back(Notification::APPLICATION_PAUSED);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                out.notifications.push_back(Notification::APPLICATION_RESUMED);
                break;
            case SDL_WINDOWEVENT:
                _impl->server_size_known = false;
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        out.notifications.push_back(Notification::WM_FOCUS_IN);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        out.notifications.push_back(Notification::WM_FOCUS_OUT);
                        break;
                    case SDL_WINDOWEVENT_LEAVE:
                        out.notifications.push_back(Notification::WM_MOUSE_EXIT);
                        break;
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        _exposed = true;
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) {
                    break;
                }
                auto event = std::make_unique<MouseButtonEvent>();
                event->position = window_to_canvas({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
                event->button = static_cast<MouseButton>(std::clamp<int>(e.button.button, 1, 3));
                event->pressed = e.type == SDL_MOUSEBUTTONDOWN;
                event->double_click = event->pressed && e.button.clicks >= 2;
                out.input.push_back(std::move(event));
                break;
            }
            case SDL_MOUSEMOTION: {
                if (e.motion.which == SDL_TOUCH_MOUSEID) {
                    break;
                }
                auto event = std::make_unique<MouseMotionEvent>();
                event->position = window_to_canvas({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
                Vec2 before = window_to_canvas({static_cast<float>(e.motion.x - e.motion.xrel),
                                                static_cast<float>(e.motion.y - e.motion.yrel)});
                event->relative = event->position - before;
                event->button_mask = mask_from_sdl(e.motion.state);
                out.input.push_back(std::move(event));
                break;
            }
            case SDL_MOUSEWHEEL: {
                if (e.wheel.which == SDL_TOUCH_MOUSEID) {
                    break;
                }
                float steps_y = e.wheel.preciseY;
                float steps_x = e.wheel.preciseX;
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                    steps_y = -steps_y;
                    steps_x = -steps_x;
                }
                Vec2 at = window_to_canvas({static_cast<float>(e.wheel.mouseX), static_cast<float>(e.wheel.mouseY)});
                auto push_wheel = [&](MouseButton button, float factor) {
                    for (bool pressed : {true, false}) {
                        auto event = std::make_unique<MouseButtonEvent>();
                        event->position = at;
                        event->button = button;
                        event->pressed = pressed;
                        event->factor = factor;
                        out.input.push_back(std::move(event));
                    }
                };
                if (steps_y != 0.0f) {
                    push_wheel(steps_y > 0 ? MouseButton::WHEEL_UP : MouseButton::WHEEL_DOWN, std::fabs(steps_y));
                }
                if (steps_x != 0.0f) {
                    push_wheel(steps_x > 0 ? MouseButton::WHEEL_RIGHT : MouseButton::WHEEL_LEFT, std::fabs(steps_x));
                }
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                auto event = std::make_unique<KeyEvent>();
                event->keycode = e.key.keysym.sym;
                event->physical_keycode = e.key.keysym.scancode;
                event->pressed = e.type == SDL_KEYDOWN;
                event->echo = e.key.repeat != 0;
                apply_modifiers(*event, e.key.keysym.mod);
                if (event->keycode == keys::AC_BACK && event->pressed && !event->echo) {
                    out.notifications.push_back(Notification::WM_GO_BACK_REQUEST);
                }
                out.input.push_back(std::move(event));
                break;
            }
            case SDL_TEXTINPUT: {
                auto event = std::make_unique<TextEvent>();
                event->text = e.text.text;
                out.input.push_back(std::move(event));
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERUP: {
                Vec2 win = size();
                auto event = std::make_unique<TouchEvent>();
                event->index = static_cast<int>(e.tfinger.fingerId);
                event->position = window_to_canvas({e.tfinger.x * win.x, e.tfinger.y * win.y});
                event->pressed = e.type == SDL_FINGERDOWN;
                out.input.push_back(std::move(event));
                break;
            }
            case SDL_FINGERMOTION: {
                Vec2 win = size();
                auto event = std::make_unique<TouchDragEvent>();
                event->index = static_cast<int>(e.tfinger.fingerId);
                event->position = window_to_canvas({e.tfinger.x * win.x, e.tfinger.y * win.y});
                Vec2 before = window_to_canvas({(e.tfinger.x - e.tfinger.dx) * win.x, (e.tfinger.y - e.tfinger.dy) * win.y});
                event->relative = event->position - before;
                out.input.push_back(std::move(event));
                break;
            }
            default:
                break;
        }
    }
    return out;
}

bool Window::wait_event(std::int64_t usec) {
    constexpr std::int64_t MAX_WAIT_MS = 60'000;
    auto ms = static_cast<int>(std::clamp<std::int64_t>((usec + 999) / 1000, 0, MAX_WAIT_MS));
    return SDL_WaitEventTimeout(nullptr, ms) == 1;
}

bool Window::take_expose() {
    bool exposed = _exposed;
    _exposed = false;
    return exposed;
}

int Window::refresh_hz() const {
    constexpr int FALLBACK_HZ = 60;
    SDL_DisplayMode mode{};
    int display = SDL_GetWindowDisplayIndex(_impl->window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0) {
        return FALLBACK_HZ;
    }
    return mode.refresh_rate;
}

unsigned Window::begin_frame() {
    _direct = window_keeps_picture();
    if (_direct) {
        // Its memory is let go: the window holds the picture.
        _frame.reset();
        return 0;
    }
    if (!_frame) {
        _frame = std::make_unique<Framebuffer>(Texture::gpu_only());
    }
    Rect2 fit = physical_canvas_rect();
    if (!_frame->ensure(static_cast<int>(fit.size.x), static_cast<int>(fit.size.y))) {
        return 0;
    }
    return _frame->gl_name();
}

int Window::frame_width_px() const {
    if (_direct) {
        return std::max(1, static_cast<int>(physical_canvas_rect().size.x));
    }
    return _frame ? std::max(1, _frame->width()) : 1;
}

int Window::frame_height_px() const {
    if (_direct) {
        return std::max(1, static_cast<int>(physical_canvas_rect().size.y));
    }
    return _frame ? std::max(1, _frame->height()) : 1;
}

Transform2D Window::canvas_to_pixels() const {
    Vec2 physical = physical_size();
    float scale = content_scale();
    if (!(scale > 0.0f) || !(physical.x > 0.0f) || !(physical.y > 0.0f)) {
        return {};
    }
    return Transform2D::scaling({static_cast<float>(frame_width_px()) / (physical.x / scale),
                                 static_cast<float>(frame_height_px()) / (physical.y / scale)});
}

void Window::present() {
    if (_direct) {
        if (_impl->kept == Impl::Kept::SURFACE) {
            // Nothing shows the surface.
        } else if (buffer_can_be_copied()) {
            // A copy, not a swap: the buffer keeps the picture for the next frame drawn in part.
            _impl->copy_sub_buffer(_impl->display, _impl->drawable, 0, 0, frame_width_px(), frame_height_px());
        } else {
            // The first frame, or a new size: a swap sizes the buffer anew, leaving it undefined, so the next
            // frame is drawn whole.
            SDL_GL_SwapWindow(_impl->window);
            _impl->server_size_known = false;
            Vec2 size = physical_canvas_rect().size;
            _exposed = _exposed || !(size == _impl->swapped_size);
            _impl->swapped_size = size;
        }
        _presented = true;
        return;
    }
    if (_impl->shown_nowhere) {
        // The picture stays where it was drawn, for capture().
        _presented = true;
        return;
    }
    Vec2 physical = physical_size();
    Rect2 fit = physical_canvas_rect();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, static_cast<GLsizei>(physical.x), static_cast<GLsizei>(physical.y));
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _frame->gl_name());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The picture's rows run from the top; the window's from the bottom: blit flipped.
    int x0 = static_cast<int>(fit.position.x);
    int y_bottom = static_cast<int>(physical.y - fit.position.y - static_cast<float>(_frame->height()));
    glBlitFramebuffer(0, 0, _frame->width(), _frame->height(), x0, y_bottom + _frame->height(), x0 + _frame->width(),
                      y_bottom, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    SDL_GL_SwapWindow(_impl->window);
    _impl->server_size_known = false;
    _presented = true;
}

void Window::find_sub_buffer_copy() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::string_view(driver) != "x11") {
        return;
    }
    using GetDisplay = void* (*)();
    using GetDrawable = unsigned long (*)();
    using QueryExtensions = const char* (*)(void*, int);
    auto get_display = reinterpret_cast<GetDisplay>(SDL_GL_GetProcAddress("glXGetCurrentDisplay"));
    auto get_drawable = reinterpret_cast<GetDrawable>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
    auto query = reinterpret_cast<QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    if (get_display == nullptr || get_drawable == nullptr || query == nullptr) {
        return;
    }
    void* display = get_display();
    unsigned long drawable = get_drawable();
    const char* extensions = display != nullptr ? query(display, 0) : nullptr;
    if (drawable == 0 || extensions == nullptr ||
        std::string_view(extensions).find("GLX_MESA_copy_sub_buffer") == std::string_view::npos) {
        return;
    }
    _impl->copy_sub_buffer =
        reinterpret_cast<Impl::CopySubBuffer>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    _impl->display = display;
    _impl->drawable = drawable;
    _impl->query_drawable = reinterpret_cast<Impl::QueryDrawable>(SDL_GL_GetProcAddress("glXQueryDrawable"));
}

bool Window::buffer_can_be_copied() const {
    if (_impl->kept != Impl::Kept::SUB_BUFFER_COPIES || _impl->query_drawable == nullptr) {
        return false;
    }
    Rect2 fit = physical_canvas_rect();
    if (!(fit.size == _impl->swapped_size)) {
        return false;
    }
    if (!_impl->server_size_known) {
        constexpr int GLX_WIDTH = 0x801D;
        constexpr int GLX_HEIGHT = 0x801E;
        unsigned width = 0;
        unsigned height = 0;
        _impl->query_drawable(_impl->display, _impl->drawable, GLX_WIDTH, &width);
        _impl->query_drawable(_impl->display, _impl->drawable, GLX_HEIGHT, &height);
        _impl->server_size = {static_cast<float>(width), static_cast<float>(height)};
        _impl->server_size_known = true;
    }
    return _impl->server_size == fit.size;
}

void Window::find_kept_buffer(const WindowSettings& settings) {
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string_view name = driver != nullptr ? driver : "";
    _impl->shown_nowhere = name == "offscreen";
    if (_impl->shown_nowhere && !settings.draw_into_surface) {
        return;
    }
    // A GL 4.5 context has glClipControl whatever extensions it lists.
    GLint major = 0;
    GLint minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    const char* clip_control_name = nullptr;
    if (_gles) {
        clip_control_name = SDL_GL_ExtensionSupported("GL_EXT_clip_control") ? "glClipControlEXT" : nullptr;
    } else if (major > 4 || (major == 4 && minor >= 5) || SDL_GL_ExtensionSupported("GL_ARB_clip_control")) {
        clip_control_name = "glClipControl";
    }
    auto clip_control =
        clip_control_name ? reinterpret_cast<gl::ClipControl>(SDL_GL_GetProcAddress(clip_control_name)) : nullptr;
    // The picture must be the same as one drawn off-screen: eight bits a colour.
    int red = 0;
    int green = 0;
    int blue = 0;
    SDL_GL_GetAttribute(SDL_GL_RED_SIZE, &red);
    SDL_GL_GetAttribute(SDL_GL_GREEN_SIZE, &green);
    SDL_GL_GetAttribute(SDL_GL_BLUE_SIZE, &blue);
    if (clip_control == nullptr || red != 8 || green != 8 || blue != 8) {
        return;
    }
    if (_impl->shown_nowhere) {
        _impl->egl_display = reinterpret_cast<Impl::EglCurrentDisplay>(SDL_GL_GetProcAddress("eglGetCurrentDisplay"));
        _impl->egl_surface = reinterpret_cast<Impl::EglCurrentSurface>(SDL_GL_GetProcAddress("eglGetCurrentSurface"));
        _impl->egl_query = reinterpret_cast<Impl::EglQuerySurface>(SDL_GL_GetProcAddress("eglQuerySurface"));
        if (_impl->egl_display != nullptr && _impl->egl_surface != nullptr && _impl->egl_query != nullptr) {
            _impl->kept = Impl::Kept::SURFACE;
        }
    } else if (_impl->copy_sub_buffer != nullptr && _impl->query_drawable != nullptr) {
        // On a GPU a swap waits for the display and a copy would not; a software rasteriser waits for nothing,
        // and there the copy costs what the swap did.
        const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        std::string_view text = renderer != nullptr ? renderer : "";
        bool software = false;
        for (std::string_view rasteriser : {"llvmpipe", "softpipe", "Software Rasterizer"}) {
            software = software || text.find(rasteriser) != std::string_view::npos;
        }
        if (software) {
            _impl->kept = Impl::Kept::SUB_BUFFER_COPIES;
        }
    }
    if (_impl->kept != Impl::Kept::NOTHING) {
        gl::set_clip_control(clip_control);
    }
}

bool Window::window_keeps_picture() const {
    if (_impl->kept == Impl::Kept::NOTHING) {
        return false;
    }
    if (_impl->kept == Impl::Kept::SURFACE) {
        constexpr std::int32_t EGL_DRAW = 0x3059;
        constexpr std::int32_t EGL_WIDTH = 0x3057;
        constexpr std::int32_t EGL_HEIGHT = 0x3056;
        void* display = _impl->egl_display();
        void* surface = _impl->egl_surface(EGL_DRAW);
        std::int32_t width = 0;
        std::int32_t height = 0;
        if (display == nullptr || surface == nullptr || _impl->egl_query(display, surface, EGL_WIDTH, &width) == 0 ||
            _impl->egl_query(display, surface, EGL_HEIGHT, &height) == 0) {
            return false;
        }
        Rect2 fit = physical_canvas_rect();
        return static_cast<float>(width) == fit.size.x && static_cast<float>(height) == fit.size.y;
    }
    return true;
}

bool Window::present_boxes(const std::vector<Rect2>& boxes) {
    if (!_presented) {
        return false;
    }
    Vec2 physical = physical_size();
    Rect2 fit = physical_canvas_rect();
    int x0 = static_cast<int>(fit.position.x);
    int top = static_cast<int>(physical.y - fit.position.y);
    if (_direct && _impl->kept == Impl::Kept::SUB_BUFFER_COPIES && !buffer_can_be_copied()) {
        return false;
    }
    if (_direct || _impl->shown_nowhere) {
        // The boxes were drawn into the window's buffer (copied to the screen, or nothing shows it), or no one
        // sees the window.
        for (const Rect2& box : boxes) {
            if (_impl->kept == Impl::Kept::SUB_BUFFER_COPIES) {
                int h = static_cast<int>(box.size.y);
                _impl->copy_sub_buffer(_impl->display, _impl->drawable, x0 + static_cast<int>(box.position.x),
                                       top - static_cast<int>(box.position.y) - h, static_cast<int>(box.size.x), h);
            }
        }
        return true;
    }
    if (_impl->copy_sub_buffer == nullptr || !_frame) {
        return false;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _frame->gl_name());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, static_cast<GLsizei>(physical.x), static_cast<GLsizei>(physical.y));
    glDisable(GL_SCISSOR_TEST);
    for (const Rect2& box : boxes) {
        int x = static_cast<int>(box.position.x);
        int y = static_cast<int>(box.position.y);
        int w = static_cast<int>(box.size.x);
        int h = static_cast<int>(box.size.y);
        // The picture's rows run from the top; the window's from the bottom: blit flipped.
        glBlitFramebuffer(x, y, x + w, y + h, x0 + x, top - y, x0 + x + w, top - y - h, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    for (const Rect2& box : boxes) {
        int x = static_cast<int>(box.position.x);
        int y = static_cast<int>(box.position.y);
        int w = static_cast<int>(box.size.x);
        int h = static_cast<int>(box.size.y);
        _impl->copy_sub_buffer(_impl->display, _impl->drawable, x0 + x, top - y - h, w, h);
    }
    return true;
}

Image Window::capture() const {
    if (!_presented) {
        return {};
    }
    if (!_direct) {
        return _frame ? _frame->read_pixels() : Image{};
    }
    Image image(frame_width_px(), frame_height_px());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width(), image.height(), GL_RGBA, GL_UNSIGNED_BYTE, image.pixels().data());
    // The window's rows run from the bottom.
    image.flip_vertically();
    return image;
}

void Window::set_text_input(bool on) {
    if (on) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

bool Window::text_input() const {
    return SDL_IsTextInputActive() == SDL_TRUE;
}

void Window::set_cursor(CursorShape shape) {
    if (shape == CursorShape::POINTING_HAND) {
        if (_impl->hand == nullptr) {
            _impl->hand = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
        }
        if (_impl->hand != nullptr) {
            SDL_SetCursor(_impl->hand);
            return;
        }
    }
    SDL_SetCursor(SDL_GetDefaultCursor());
}


}  // namespace quennor::engine
