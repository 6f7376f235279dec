#pragma once
// The SDL window with its GL context and renderer. The game draws on a canvas of the window's shape: the
// 1280×720 design canvas fitted inside the window with its aspect kept sets the scale, and the canvas
// reaches on to the window's edges on the longer side (a 4:3 window of 1600×1200 shows a canvas 1280×960, a
// 21:9 one about 1707×720), at the window's physical pixel density. The scale never goes below the settings'
// least scale: a smaller window shows a smaller canvas at that scale (1200×800 shows 1200×800), down to the
// least canvas, which is also the window's least size.
//
// The frame is drawn straight into the window's own buffer where that buffer keeps its picture from one frame
// to the next, so that a frame drawn in part lands on the last one: an X window drawn by a software
// rasteriser, whose frames are put on screen by copying the buffer (GLX_MESA_copy_sub_buffer, only the changed
// boxes for a frame drawn in part) rather than by swapping it away, given the upper-left clip origin.
// Everywhere else (a swap leaves the buffer undefined) the frame is drawn into a picture of the window's size
// kept off-screen, which present() copies to the window and swaps; on the off-screen driver nothing is shown,
// so nothing is copied. capture() reads back whichever holds the picture.

#include <cstdint>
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
    // The fewest physical pixels a design pixel takes. The interface draws no words under its text floor on
    // the design canvas, so at one physical pixel or more per design pixel they stay above it on screen: a
    // window too small to fit the design canvas at that scale gets a smaller canvas instead of smaller words.
    float least_scale = 1.0f;
    // The smallest canvas the screens are laid out for, in design pixels: the window's least size at the least
    // scale. A window held smaller still (on a display smaller than that) fits this canvas in below the least
    // scale rather than cut the screens off. 1116
    // wide is where a location's row of four cards beside the Pocket, and three plates between the fight's
    // columns, fit without shrinking; 720 high is the design canvas's height.
    Vec2 least_canvas{1116.0f, 720.0f};
    // The off-screen driver's surface keeps its picture too, but nothing shows it: there the frame stays in the
    // kept off-screen picture and presenting copies it nowhere. True draws into that surface instead, as into
    // an X window's buffer (for tests of that path).
    bool draw_into_surface = false;
};

struct PolledEvents {
    std::vector<std::unique_ptr<InputEvent>> input;
    std::vector<Notification> notifications;
};

class Window {
public:
    static constexpr Vec2 DESIGN_SIZE{1280.0f, 720.0f};

    // Whether there is a display to open a window on, or a video driver named outright (the off-screen one
    // draws with no display at all).
    [[nodiscard]] static bool display_available();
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
    // Where the canvas lies in the window, in physical pixels: all of it.
    [[nodiscard]] Rect2 physical_canvas_rect() const;
    // Physical pixels per design pixel: the scale that fits the design canvas in the window times the
    // display's pixel density (below 1 in a window smaller than the design canvas).
    [[nodiscard]] float content_scale() const;
    // The canvas in design pixels: the window's shape at content_scale().
    [[nodiscard]] Vec2 canvas_size() const;
    [[nodiscard]] Vec2 window_to_canvas(Vec2 window_point) const;

    // SDL events since the last call, as engine events in design-canvas coordinates.
    [[nodiscard]] PolledEvents poll();
    // Blocks until an event is waiting or usec have passed; true when one is waiting.
    bool wait_event(std::int64_t usec);
    // Whether the window was shown, uncovered or resized since the last call: its picture must be drawn again.
    [[nodiscard]] bool take_expose();
    // Frames a second of the display the window is on (60 when the display does not say).
    [[nodiscard]] int refresh_hz() const;
    // Readies the frame's picture and returns its framebuffer (0: the window's own); canvas_to_pixels() maps the
    // design canvas to it.
    unsigned begin_frame();
    // Whether the frame begun last is drawn straight into the window (see above).
    [[nodiscard]] bool draws_to_window() const { return _direct; }
    [[nodiscard]] Transform2D canvas_to_pixels() const;
    [[nodiscard]] int frame_width_px() const;
    [[nodiscard]] int frame_height_px() const;
    // Puts the frame on screen: bars, the picture, swap.
    void present();
    // Puts only these boxes of the picture (its pixels, rows from the top) on screen, the rest of the window
    // left as shown; false (nothing done) where the window cannot, and then present() must.
    bool present_boxes(const std::vector<Rect2>& boxes);
    // The picture last presented, rows from the top (empty before the first frame).
    [[nodiscard]] Image capture() const;

    // Text input: while on, typed text arrives as TextEvent (and a touch screen shows its keyboard). Off
    // until a text field takes focus.
    void set_text_input(bool on);
    void set_cursor(CursorShape shape);
    [[nodiscard]] bool text_input() const;

private:
    void find_sub_buffer_copy();
    // Whether the window's own buffer keeps its picture between frames, and how its frames reach the screen.
    void find_kept_buffer(const WindowSettings& settings);
    [[nodiscard]] bool window_keeps_picture() const;
    [[nodiscard]] bool buffer_can_be_copied() const;
    Window() = default;

    struct Impl;
    std::unique_ptr<Impl> _impl;
    std::unique_ptr<Renderer> _renderer;
    std::unique_ptr<Framebuffer> _frame;
    bool _gles = false;
    bool _presented = false;
    bool _direct = false;
    bool _exposed = true;
    float _least_scale = 0.0f;
    Vec2 _least_canvas;
};

}  // namespace quennor::engine
