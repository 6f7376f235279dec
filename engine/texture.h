#pragma once
// A picture the renderer can draw: either pixels in memory (uploaded lazily, re-uploaded after a change) or
// a picture that lives only on the GPU (an off-screen target's). Shared by everything that draws it.
// A texture made from an SVG keeps its source: its size is in design pixels, and the renderer draws it
// from a rendering at the physical pixel size it covers on screen (a few sizes are kept).

#include <cstdint>
#include <list>
#include <vector>
#include <memory>
#include <optional>
#include <string>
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
    // width × height design pixels, the SVG fitted inside with its aspect kept; nullptr with an error line
    // when it cannot be read or rendered.
    [[nodiscard]] static std::shared_ptr<Texture> load_svg(std::string_view path, int width, int height);
    [[nodiscard]] static std::shared_ptr<Texture> from_svg_bytes(std::string_view bytes, int width, int height);

    [[nodiscard]] int width() const { return _width; }
    [[nodiscard]] int height() const { return _height; }
    [[nodiscard]] Vec2 size() const { return {static_cast<float>(_width), static_cast<float>(_height)}; }
    // Pixels in memory; empty for a GPU-only picture.
    [[nodiscard]] const Image& image() const { return _image; }
    void set_image(Image image);
    // For code that edits pixels in place: call mark_changed() afterwards.
    [[nodiscard]] Image& edit_image() { return _image; }
    void mark_changed() {
        _changed = true;
        ++_content_serial;
        ++_version;
    }
    // Only rows first_row up to (not including) end_row changed: the next upload sends just those.
    void mark_rows_changed(int first_row, int end_row);

    // Made from an SVG: drawn from renderings at the size it covers on screen.
    [[nodiscard]] bool is_vector() const { return _svg != nullptr; }
    // The rendering to sample for a drawing that covers width × height physical pixels, kept for reuse;
    // nullptr when this texture itself is the one (it is no SVG, or that is its own size). Sides are capped
    // at MAX_VECTOR_SIDE_PX.
    static constexpr int MAX_VECTOR_SIDE_PX = 4096;
    static constexpr std::size_t VECTOR_SIZES_KEPT = 4;
    [[nodiscard]] std::shared_ptr<Texture> at_pixel_size(int width_px, int height_px);
    // Renderings kept besides the design-size one.
    [[nodiscard]] std::size_t vector_renderings() const { return _renderings.size(); }

    [[nodiscard]] TextureFilter filter() const { return _filter; }
    void set_filter(TextureFilter filter);
    [[nodiscard]] bool repeat() const { return _repeat; }
    void set_repeat(bool repeat);
    // Colours already multiplied by alpha (an off-screen picture).
    [[nodiscard]] bool premultiplied() const { return _premultiplied; }

    // The renderer's side: the GL name, uploading pixels when needed (needs a current context).
    [[nodiscard]] unsigned gl_name();

    // Which texture this is, never reused by another, and a count of its changes of pixels or sampling.
    [[nodiscard]] std::uint64_t id() const { return _id; }
    [[nodiscard]] std::uint64_t version() const { return _version; }
    // Whether it may be drawn from a shared atlas page instead (pixels in memory, smoothed).
    [[nodiscard]] bool can_share_a_page() const {
        return !_gpu_only && !_premultiplied && _filter == TextureFilter::LINEAR && !_image.empty();
    }

    // Moves on whenever the pixels or sampling of any texture change: the frame loop draws again then.
    [[nodiscard]] static std::uint64_t content_serial() { return _content_serial; }

    // A picture that lives only on the GPU, drawn into by a framebuffer; premultiplied.
    [[nodiscard]] static std::shared_ptr<Texture> gpu_only();

    // A width × height picture whose pixels live on the GPU alone (an atlas page): it starts undefined,
    // rectangles written into it go up at the next gl_name() and are then let go, so nothing of it stays
    // in memory. Whoever samples it reads only what was written.
    [[nodiscard]] static std::shared_ptr<Texture> gpu_canvas(int width, int height);
    // Queues pixels for the rectangle at x, y of a GPU canvas (it must lie inside).
    void write_region(int x, int y, Image pixels);
    // Rectangles written and not yet gone up.
    [[nodiscard]] std::size_t pending_regions() const { return _regions.size(); }
    // What was written went up under a GL context that is gone: the canvas holds nothing of it now.
    [[nodiscard]] bool lost_regions() const { return _canvas_serial != 0 && _canvas_serial != gl_context_serial(); }
    // The framebuffer's side: records the size of storage it gave the texture.
    void set_gpu_size(int width, int height);

private:
    Texture() = default;
    void release();
    static std::uint64_t gl_context_serial();
    void upload_canvas();

    struct Rendering {
        int width = 0;
        int height = 0;
        std::shared_ptr<Texture> texture;
    };

    static inline std::uint64_t _content_serial = 0;
    static inline std::uint64_t _ids = 0;
    std::uint64_t _id = ++_ids;
    std::uint64_t _version = 0;
    Image _image;
    std::shared_ptr<const std::string> _svg;
    // Most recently used first.
    std::list<Rendering> _renderings;
    int _dirty_first_row = 0;
    int _dirty_end_row = 0;
    int _width = 0;
    int _height = 0;
    TextureFilter _filter = TextureFilter::LINEAR;
    bool _repeat = false;
    bool _premultiplied = false;
    bool _gpu_only = false;
    struct Region {
        int x = 0;
        int y = 0;
        Image pixels;
    };
    bool _gpu_canvas = false;
    std::vector<Region> _regions;
    // The context the canvas's regions went up to; 0 before any did.
    std::uint64_t _canvas_serial = 0;
    bool _changed = true;
    bool _params_changed = true;
    unsigned _gl_name = 0;
    std::uint64_t _context_serial = 0;
};

}  // namespace quennor::engine
