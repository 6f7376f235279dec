#pragma once
// The SDL window with its GL context and renderer. The game draws on a 1280×720 design canvas that is
// scaled into the window with its aspect kept (bars fill the rest), at the window's physical pixel density.
// The frame is drawn into a picture of the letterboxed size, which present() puts on screen and capture()
// reads back.

#include <memory>
#include <string>
#include <vector>

#include "engine/cursor_shape.h"
#include "engine/image.h"
#include "engine/notification.h"
#include "engine/rect2.h"
#include "engine/transform2d.h"

namespace quennor::engine {

class Framebuffer;
class InputEvent;
class Renderer;

struct WindowSettings {
    std::string title = "Quennor";
    int width = 1280;
    int height = 720;
    bool visible = true;
    bool resizable = true;
    bool vsync = true;
};

struct PolledEvents {
    std::vector<std::unique_ptr<InputEvent>> input;
    std::vector<Notification> notifications;
};

class Window {
public:
    static constexpr Vec2 DESIGN_SIZE{1280.0f, 720.0f};

    // nullptr with an error line when SDL, the window or a GL 3.3 core / GLES 3.0 context cannot be had.
    [[nodiscard]] static std::unique_ptr<Window> open(const WindowSettings& settings);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    [[nodiscard]] Renderer& renderer() { return *_renderer; }
    [[nodiscard]] bool is_gles() const { return _gles; }

    // Window size in screen points and in physical pixels (they differ on high-density displays).
    [[nodiscard]] Vec2 size() const;
    [[nodiscard]] Vec2 physical_size() const;
    void set_size(int width, int height);
    // Where the design canvas lies in the window, in physical pixels.
    [[nodiscard]] Rect2 physical_canvas_rect() const;
    // Physical pixels per design pixel: the letterbox scale times the display's pixel density (below 1 in a
    // window smaller than the design canvas).
    [[nodiscard]] float content_scale() const;
    [[nodiscard]] Vec2 window_to_canvas(Vec2 window_point) const;

    // SDL events since the last call, as engine events in design-canvas coordinates.
    [[nodiscard]] PolledEvents poll();
    // Readies the frame's picture and returns its framebuffer; canvas_to_pixels() maps the design canvas to it.
    unsigned begin_frame();
    [[nodiscard]] Transform2D canvas_to_pixels() const;
    [[nodiscard]] int frame_width_px() const;
    [[nodiscard]] int frame_height_px() const;
    // Puts the frame on screen: bars, the picture, swap.
    void present();
    // The picture last presented, rows from the top (empty before the first frame).
    [[nodiscard]] Image capture() const;

    // Text input: while on, typed text arrives as TextEvent (and a touch screen shows its keyboard). Off
    // until a text field takes focus.
    void set_text_input(bool on);
    void set_cursor(CursorShape shape);
    [[nodiscard]] bool text_input() const;

private:
    Window() = default;

    struct Impl;
    std::unique_ptr<Impl> _impl;
    std::unique_ptr<Renderer> _renderer;
    std::unique_ptr<Framebuffer> _frame;
    bool _gles = false;
    bool _presented = false;
};

}  // namespace quennor::engine
