#pragma once
// An off-screen drawing surface: its subtree draws into a texture with a transparent background, only in
// the frame after render_once() asked for it, and never on the screen itself. Other nodes draw the texture
// (premultiplied: draw it with BlendMode::PREMULTIPLIED).

#include <memory>
#include <optional>

#include "engine/image.h"
#include "engine/node.h"
#include "engine/transform2d.h"
#include "platform/signal.h"

namespace quennor::engine {

class Framebuffer;
class Renderer;
class Texture;

class RenderTarget : public Node {
public:
    explicit RenderTarget(std::string name = "RenderTarget");
    ~RenderTarget() override;

    [[nodiscard]] RenderTarget* as_render_target() override { return this; }
    [[nodiscard]] const RenderTarget* as_render_target() const override { return this; }

    // The picture's size in pixels, each side 1 to MAX_SIDE.
    static constexpr int MAX_SIDE = 8192;
    void set_size_px(int width, int height);
    [[nodiscard]] int width_px() const { return _width; }
    [[nodiscard]] int height_px() const { return _height; }
    // From the subtree's canvas units to the picture's pixels (a scale draws the content at a finer grain).
    void set_canvas_transform(const Transform2D& transform) { _canvas_transform = transform; }
    [[nodiscard]] const Transform2D& canvas_transform() const { return _canvas_transform; }

    // Renders once, in the next frame's drawing; asks made before then are one render.
    void render_once();
    [[nodiscard]] bool is_render_pending() const { return _pending; }
    [[nodiscard]] int render_count() const { return _render_count; }
    // The same texture object for the target's whole life; its picture changes with each render.
    [[nodiscard]] const std::shared_ptr<Texture>& texture() const { return _texture; }
    // The last rendered picture, straight alpha, rows from the top; none before the first render or
    // without a window.
    [[nodiscard]] std::optional<Image> read_back() const;

    // Emitted after each render, during drawing.
    Signal<> rendered;

    // The tree's side.
    void render(Renderer& renderer);

private:
    int _width = 2;
    int _height = 2;
    Transform2D _canvas_transform;
    bool _pending = false;
    int _render_count = 0;
    std::shared_ptr<Texture> _texture;
    std::unique_ptr<Framebuffer> _framebuffer;
};

}  // namespace quennor::engine
