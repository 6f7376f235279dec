/*
 * Drives a scene tree by hand: time moves when step() moves the clock, and input comes from the
 * calls below. The constructor opens the window if one is wanted and gives the tree the same clock
 * that step() advances. Each input call fills in an event and hands it to the tree's queue, so a
 * test queues input first and then steps.
 */
#include "tests/support/headless_viewport.h"

#include <cstdlib>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

#include "engine/window.h"

namespace quennor::testing {

using namespace quennor::engine;

namespace {

// Under the leak checker the libraries the window brought in (the GL driver's) stay loaded to the end: one
// unloaded before the check shows its leaks as "<unknown module>", which no suppression can name.
void keep_libraries_loaded() {
#if defined(__SANITIZE_ADDRESS__)
    // Names are collected first and opened after the walk, so the list of loaded objects is not
    // touched from inside the callback.
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* out) {
            // The main program is reported with an empty name and is skipped.
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
                static_cast<std::vector<std::string>*>(out)->emplace_back(info->dlpi_name);
            }
            return 0;
        },
        &names);
    // RTLD_NOLOAD brings in nothing new, and RTLD_NODELETE pins a library that is already loaded,
    // so the returned handle need not be kept.
    for (const std::string& name : names) {
        (void)dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    }
#endif
}

}  // namespace

HeadlessViewport::HeadlessViewport(bool with_window, int width, int height, float least_scale, bool draw_into_surface)
    : _clock(std::make_shared<FakeClock>()) {
    std::unique_ptr<Window> window;
    if (with_window) {
        // The final 0 keeps a value already set in the environment. Both must be in place before
        // Window::open, as SDL picks its drivers when it starts.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        WindowSettings settings;
        settings.width = width;
        settings.height = height;
        settings.vsync = false;
        settings.least_scale = least_scale;
        settings.draw_into_surface = draw_into_surface;
        // Any value counts, even an empty one, because only the variable's presence is tested.
        settings.visible = std::getenv("QUENNOR_SHOW_WINDOW") != nullptr;
        window = Window::open(settings);
        keep_libraries_loaded();
    }
    // Without a window the tree receives a null pointer here.
    _tree = std::make_unique<SceneTree>(std::move(window), _clock);
}

HeadlessViewport::~HeadlessViewport() = default;

void HeadlessViewport::step(int frames, double seconds_per_frame) {
    for (int i = 0; i < frames; ++i) {
        _clock->advance_seconds(seconds_per_frame);
        _tree->iteration();
    }
}

void HeadlessViewport::mouse_move(Vec2 to, int button_mask) {
    auto event = std::make_unique<MouseMotionEvent>();
    event->position = to;
    event->button_mask = button_mask;
    _tree->push_input(std::move(event));
}

void HeadlessViewport::mouse_button(Vec2 at, bool pressed, MouseButton button) {
    push_button(at, pressed, button, 0.0f);
}

void HeadlessViewport::push_button(Vec2 at, bool pressed, MouseButton button, float factor) {
    auto event = std::make_unique<MouseButtonEvent>();
    event->position = at;
    event->pressed = pressed;
    event->button = button;
    event->factor = factor;
    _tree->push_input(std::move(event));
}

void HeadlessViewport::click(Vec2 at, MouseButton button) {
    // Both events are queued with no frame between them. To hold a button over several frames,
    // call mouse_button() and step() in turn.
    mouse_button(at, true, button);
    mouse_button(at, false, button);
}

void HeadlessViewport::wheel(Vec2 at, MouseButton direction, float factor) {
    // A wheel notch is a press and release of a wheel button, both carrying the factor; plain
    // buttons send 0.
    push_button(at, true, direction, factor);
    push_button(at, false, direction, factor);
}

void HeadlessViewport::key(KeyCode key, bool pressed, bool echo, KeyModifiers modifiers) {
    auto event = std::make_unique<KeyEvent>();
    event->keycode = key;
    event->pressed = pressed;
    event->echo = echo;
    event->shift = modifiers.shift;
    event->ctrl = modifiers.ctrl;
    event->alt = modifiers.alt;
    _tree->push_input(std::move(event));
}

void HeadlessViewport::tap_key(KeyCode key_code, KeyModifiers modifiers) {
    key(key_code, true, false, modifiers);
    key(key_code, false, false, modifiers);
}

void HeadlessViewport::text(std::string utf8) {
    auto event = std::make_unique<TextEvent>();
    event->text = std::move(utf8);
    _tree->push_input(std::move(event));
}

void HeadlessViewport::touch(int index, Vec2 at, bool pressed) {
    auto event = std::make_unique<TouchEvent>();
    event->index = index;
    event->position = at;
    event->pressed = pressed;
    _tree->push_input(std::move(event));
}

void HeadlessViewport::touch_drag(int index, Vec2 to, Vec2 relative) {
    auto event = std::make_unique<TouchDragEvent>();
    event->index = index;
    event->position = to;
    // The movement is taken as given, not worked out from earlier touches, so the caller must keep
    // it in line with the position.
    event->relative = relative;
    _tree->push_input(std::move(event));
}

}  // namespace quennor::testing
