#pragma once
// A GL framebuffer with one colour texture: the window's picture and every off-screen target draw into
// one. Engine-internal; lives only while its context does.

#include <cstdint>
#include <memory>

#include "engine/image.h"

namespace quennor::engine {

class Texture;

class Framebuffer {
public:
    // colour is the texture that receives the picture (its GL name is made here when it has none).
    explicit Framebuffer(std::shared_ptr<Texture> colour);
    ~Framebuffer();
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;

    // Makes or resizes the GL objects; false when the framebuffer is incomplete.
    [[nodiscard]] bool ensure(int width_px, int height_px);
    [[nodiscard]] unsigned gl_name() const { return _fbo; }
    [[nodiscard]] int width() const { return _width; }
    [[nodiscard]] int height() const { return _height; }
    [[nodiscard]] const std::shared_ptr<Texture>& colour() const { return _colour; }
    // The picture as stored: rows from the top (passes draw top row first), colours premultiplied.
    [[nodiscard]] Image read_pixels() const;

private:
    std::shared_ptr<Texture> _colour;
    unsigned _fbo = 0;
    int _width = 0;
    int _height = 0;
    std::uint64_t _context_serial = 0;
};

}  // namespace quennor::engine
