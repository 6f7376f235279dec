#pragma once
// A scene tree for engine and screen tests: a hidden 1280×720 window on the off-screen video driver (no X
// server; SDL_VIDEODRIVER from the environment wins, so the same test can run in a real window), a fake
// clock stepped frame by frame, and synthetic input.

#include <memory>
#include <string>

#include "engine/clock.h"
#include "engine/image.h"
#include "engine/input_event.h"
#include "engine/scene_tree.h"
#include "engine/window.h"

namespace quennor::testing {

// Modifier keys held with a synthetic key.
struct KeyModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

class HeadlessViewport {
public:
    static constexpr double FRAME_SECONDS = 1.0 / 60.0;

    // Without a window nothing is drawn, but every other step of the frame runs. A least scale of 0 lets the
    // window draw the design canvas smaller than one physical pixel per design pixel. draw_into_surface draws
    // the frames into the window's own surface, as into an X window (see WindowSettings).
    explicit HeadlessViewport(bool with_window = true, int width = 1280, int height = 720,
                              float least_scale = engine::WindowSettings{}.least_scale, bool draw_into_surface = false);
    ~HeadlessViewport();

    [[nodiscard]] engine::SceneTree& tree() { return *_tree; }
    [[nodiscard]] engine::Node& root() { return *_tree->root(); }
    [[nodiscard]] engine::FakeClock& clock() { return *_clock; }
    [[nodiscard]] bool has_window() const { return _tree->window() != nullptr; }

    // Runs frames, moving the clock by seconds_per_frame before each.
    void step(int frames = 1, double seconds_per_frame = FRAME_SECONDS);

    // Synthetic input, queued for the next frame (design-canvas coordinates).
    void mouse_move(engine::Vec2 to, int button_mask = 0);
    void mouse_button(engine::Vec2 at, bool pressed, engine::MouseButton button = engine::MouseButton::LEFT);
    void click(engine::Vec2 at, engine::MouseButton button = engine::MouseButton::LEFT);
    void wheel(engine::Vec2 at, engine::MouseButton direction, float factor = 1.0f);
    void key(engine::KeyCode key, bool pressed, bool echo = false, KeyModifiers modifiers = {});
    void tap_key(engine::KeyCode key, KeyModifiers modifiers = {});
    void text(std::string utf8);
    void touch(int index, engine::Vec2 at, bool pressed);
    void touch_drag(int index, engine::Vec2 to, engine::Vec2 relative);

    // The picture presented last.
    [[nodiscard]] engine::Image capture() const { return _tree->capture_screen(); }

private:
    void push_button(engine::Vec2 at, bool pressed, engine::MouseButton button, float factor);

    std::shared_ptr<engine::FakeClock> _clock;
    std::unique_ptr<engine::SceneTree> _tree;
};

}  // namespace quennor::testing
