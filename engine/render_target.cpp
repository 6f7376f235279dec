/*
 * Draws a subtree into a texture on request. render_once() marks the target and asks the tree for
 * a frame; render() clears the mark, fits the framebuffer to the wanted size, draws the collected
 * subtree in one pass and emits rendered.
 */
#include "engine/render_target.h"

#include <algorithm>

#include "engine/canvas_collector.h"
#include "engine/framebuffer.h"
#include "engine/gl.h"
#include "engine/renderer.h"
#include "engine/scene_tree.h"
#include "engine/texture.h"

namespace quennor::engine {

void RenderTarget::render_once() {
    _pending = true;
    if (SceneTree* scene_tree = tree()) {
        scene_tree->request_draw();
    }
}

// The framebuffer is built from _texture, so _texture must stay declared before it in the class.
RenderTarget::RenderTarget(std::string name)
    : Node(std::move(name)), _texture(Texture::gpu_only()), _framebuffer(std::make_unique<Framebuffer>(_texture)) {
    _texture->set_gpu_size(_width, _height);
}

RenderTarget::~RenderTarget() = default;

void RenderTarget::set_size_px(int width, int height) {
    _width = std::clamp(width, 1, MAX_SIDE);
    _height = std::clamp(height, 1, MAX_SIDE);
    // Once the framebuffer has a size, a new one waits for ensure() in render().
    if (_framebuffer->width() == 0) {
        _texture->set_gpu_size(_width, _height);
    }
}

void RenderTarget::render(Renderer& renderer) {
    // Cleared before drawing, so a render_once() made by a rendered listener stays pending for
    // another render.
    _pending = false;
    if (!_framebuffer->ensure(_width, _height)) {
        return;
    }
    ++_render_count;
    renderer.begin_pass(_framebuffer->gl_name(), _width, _height, _canvas_transform, Color::transparent());
    CanvasCollector::draw(CanvasCollector::collect(*this), renderer);
    renderer.end_pass();
    rendered.emit();
}

std::optional<Image> RenderTarget::read_back() const {
    if (_render_count == 0) {
        return std::nullopt;
    }
    Image image = _framebuffer->read_pixels();
    if (image.empty()) {
        return std::nullopt;
    }
    image.unpremultiply();
    return image;
}

}  // namespace quennor::engine
