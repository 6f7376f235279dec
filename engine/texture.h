#pragma once
// A picture the renderer can draw: either pixels in memory (uploaded lazily, re-uploaded after a change) or
// a picture that lives only on the GPU (an off-screen target's). Shared by everything that draws it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/image.h"
#include "engine/vec2.h"

namespace quennor::engine {

enum class TextureFilter { LINEAR, NEAREST };

class Texture {
public:
    explicit Texture(Image image);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    [[nodiscard]] static std::shared_ptr<Texture> from_image(Image image);
    [[nodiscard]] static std::shared_ptr<Texture> load_png(std::string_view path);
    [[nodiscard]] static std::shared_ptr<Texture> load_svg(std::string_view path, int width, int height);

    [[nodiscard]] int width() const { return _width; }
    [[nodiscard]] int height() const { return _height; }
    [[nodiscard]] Vec2 size() const { return {static_cast<float>(_width), static_cast<float>(_height)}; }
    // Pixels in memory; empty for a GPU-only picture.
    [[nodiscard]] const Image& image() const { return _image; }
    void set_image(Image image);
    // For code that edits pixels in place: call mark_changed() afterwards.
    [[nodiscard]] Image& edit_image() { return _image; }
    void mark_changed() { _changed = true; }

    [[nodiscard]] TextureFilter filter() const { return _filter; }
    void set_filter(TextureFilter filter);
    [[nodiscard]] bool repeat() const { return _repeat; }
    void set_repeat(bool repeat);
    // Colours already multiplied by alpha (an off-screen picture).
    [[nodiscard]] bool premultiplied() const { return _premultiplied; }

    // The renderer's side: the GL name, uploading pixels when needed (needs a current context).
    [[nodiscard]] unsigned gl_name();

    // A picture that lives only on the GPU, drawn into by a framebuffer; premultiplied.
    [[nodiscard]] static std::shared_ptr<Texture> gpu_only();
    // The framebuffer's side: records the size of storage it gave the texture.
    void set_gpu_size(int width, int height);

private:
    Texture() = default;
    void release();

    Image _image;
    int _width = 0;
    int _height = 0;
    TextureFilter _filter = TextureFilter::LINEAR;
    bool _repeat = false;
    bool _premultiplied = false;
    bool _gpu_only = false;
    bool _changed = true;
    bool _params_changed = true;
    unsigned _gl_name = 0;
    std::uint64_t _context_serial = 0;
};

}  // namespace quennor::engine
