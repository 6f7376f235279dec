/*
 * Keeps pixels in memory and brings them to OpenGL only when gl_name() is called with a context
 * current. Until then, changes merely raise flags, widen a range of dirty rows or queue regions;
 * gl_name() makes the texture if needed, sends what is outstanding and clears the marks. The
 * context serial held in the gl functions tells it whether a name still belongs to the current
 * context. Setters that change pixels or sampling also move the shared content serial and the
 * texture's own version.
 */
#include "engine/texture.h"

#include <algorithm>

#include "engine/gl.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/log.h"

namespace quennor::engine {

namespace gl {
namespace {
std::uint64_t g_serial = 0;
std::uint64_t g_last_serial = 0;
bool g_gles = false;
ClipControl g_clip_control = nullptr;
}  // namespace
std::uint64_t context_serial() {
    return g_serial;
}
void set_context_serial(std::uint64_t serial) {
    g_serial = serial;
}
// The first serial handed out is 1, because 0 is what gl_name() takes to mean that there is no
// context. This does not make the serial current; set_context_serial() does.
std::uint64_t next_context_serial() {
    return ++g_last_serial;
}
bool is_gles() {
    return g_gles;
}
void set_gles(bool gles) {
    g_gles = gles;
}
ClipControl clip_control() {
    return g_clip_control;
}
void set_clip_control(ClipControl call) {
    g_clip_control = call;
}
}  // namespace gl

Texture::Texture(Image image) : _image(std::move(image)), _width(_image.width()), _height(_image.height()) {}

Texture::~Texture() {
    release();
}

std::shared_ptr<Texture> Texture::from_image(Image image) {
    return std::make_shared<Texture>(std::move(image));
}

std::shared_ptr<Texture> Texture::load_png(std::string_view path) {
    auto image = Image::load_png(path);
    return image ? from_image(std::move(*image)) : nullptr;
}

std::shared_ptr<Texture> Texture::load_svg(std::string_view path, int width, int height) {
    auto bytes = files::read_text(path);
    if (!bytes) {
        log::error("Image", format("cannot read %s", std::string(path)));
        return nullptr;
    }
    auto texture = from_svg_bytes(*bytes, width, height);
    if (!texture) {
        log::error("Image", format("%s is not a readable SVG image", std::string(path)));
    }
    return texture;
}

std::shared_ptr<Texture> Texture::from_svg_bytes(std::string_view bytes, int width, int height) {
    auto image = Image::from_svg_bytes(bytes, width, height);
    if (!image) {
        return nullptr;
    }
    auto texture = from_image(std::move(*image));
    // The source is copied, so later sizes can be rendered after the caller's bytes are gone.
    texture->_svg = std::make_shared<const std::string>(bytes);
    return texture;
}

std::shared_ptr<Texture> Texture::at_pixel_size(int width_px, int height_px) {
    width_px = std::clamp(width_px, 1, MAX_VECTOR_SIDE_PX);
    height_px = std::clamp(height_px, 1, MAX_VECTOR_SIDE_PX);
    // Compared after clamping, so a request beyond the cap can still match the texture's own size.
    if (!_svg || (width_px == _width && height_px == _height)) {
        return nullptr;
    }
    auto it = std::find_if(_renderings.begin(), _renderings.end(),
                           [&](const Rendering& r) { return r.width == width_px && r.height == height_px; });
    if (it != _renderings.end()) {
        // Moves the entry to the front without copying it, which keeps the list in order of last
        // use for the eviction below.
        _renderings.splice(_renderings.begin(), _renderings, it);
    } else {
        auto image = Image::from_svg_bytes(*_svg, width_px, height_px);
        if (!image) {
            return nullptr;
        }
        _renderings.push_front({width_px, height_px, from_image(std::move(*image))});
        // A fifth size pushes out the one unused for longest; anyone still holding that texture
        // keeps it alive.
        if (_renderings.size() > VECTOR_SIZES_KEPT) {
            _renderings.pop_back();
        }
    }
    auto& texture = _renderings.front().texture;
    // Renderings are textures of their own, so the sampling settings are passed on at each
    // request. Passing on equal values moves no serial.
    texture->set_filter(_filter);
    texture->set_repeat(_repeat);
    return texture;
}

void Texture::mark_rows_changed(int first_row, int end_row) {
    first_row = std::clamp(first_row, 0, _height);
    // Clamping from first_row turns a reversed range into an empty one, which is then ignored.
    end_row = std::clamp(end_row, first_row, _height);
    if (first_row == end_row) {
        return;
    }
    ++_content_serial;
    ++_version;
    if (_dirty_first_row == _dirty_end_row) {
        _dirty_first_row = first_row;
        _dirty_end_row = end_row;
    } else {
        // One range covers all pending edits: rows 2 to 5 and then 10 to 12 become 2 to 12, and
        // the untouched rows between are sent too.
        _dirty_first_row = std::min(_dirty_first_row, first_row);
        _dirty_end_row = std::max(_dirty_end_row, end_row);
    }
}

std::shared_ptr<Texture> Texture::gpu_only() {
    // The default constructor is private, which make_shared could not reach.
    std::shared_ptr<Texture> texture(new Texture());
    texture->_gpu_only = true;
    texture->_premultiplied = true;
    return texture;
}

std::shared_ptr<Texture> Texture::gpu_canvas(int width, int height) {
    std::shared_ptr<Texture> texture(new Texture());
    texture->_gpu_canvas = true;
    texture->_width = std::max(1, width);
    texture->_height = std::max(1, height);
    return texture;
}

void Texture::write_region(int x, int y, Image pixels) {
    // A region that does not fit whole is dropped without being cut, and no serial moves.
    if (!_gpu_canvas || pixels.empty() || x < 0 || y < 0 || x + pixels.width() > _width ||
        y + pixels.height() > _height) {
        return;
    }
    _regions.push_back({x, y, std::move(pixels)});
    ++_content_serial;
    ++_version;
}

std::uint64_t Texture::gl_context_serial() {
    return gl::context_serial();
}

void Texture::upload_canvas() {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Also set for a new name or context, so storage exists before any region is written into it.
    if (_changed) {
        // Storage alone: the regions written are all that is ever sampled.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        _changed = false;
    }
    for (const Region& region : _regions) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, region.x, region.y, region.pixels.width(), region.pixels.height(), GL_RGBA,
                        GL_UNSIGNED_BYTE, region.pixels.pixels().data());
    }
    // Recorded only when something went up. After a context change, lost_regions() therefore stays
    // true until new regions have been uploaded.
    if (!_regions.empty()) {
        _canvas_serial = gl::context_serial();
    }
    _regions.clear();
    _regions.shrink_to_fit();
}

void Texture::set_gpu_size(int width, int height) {
    _width = width;
    _height = height;
}

void Texture::set_image(Image image) {
    _image = std::move(image);
    _width = _image.width();
    _height = _image.height();
    _changed = true;
    ++_content_serial;
    ++_version;
    // The SVG no longer describes these pixels, so its source and renderings go, and is_vector()
    // turns false.
    _svg.reset();
    _renderings.clear();
}

void Texture::set_filter(TextureFilter filter) {
    // Compared before the assignment below, and joined with the old flag so that a change still
    // waiting for upload is not lost.
    _params_changed = _params_changed || filter != _filter;
    _content_serial += filter != _filter ? 1 : 0;
    _version += filter != _filter ? 1 : 0;
    _filter = filter;
}

void Texture::set_repeat(bool repeat) {
    _params_changed = _params_changed || repeat != _repeat;
    _content_serial += repeat != _repeat ? 1 : 0;
    _version += repeat != _repeat ? 1 : 0;
    _repeat = repeat;
}

void Texture::release() {
    // A name from another context is only forgotten: the same number may belong to an unrelated
    // texture in the current one.
    if (_gl_name != 0 && _context_serial == gl::context_serial()) {
        glDeleteTextures(1, &_gl_name);
    }
    _gl_name = 0;
}

unsigned Texture::gl_name() {
    if (gl::context_serial() == 0) {
        return 0;
    }
    if (_context_serial != gl::context_serial()) {
        // Made under a context that is gone: its name means nothing now.
        _gl_name = 0;
        _changed = true;
        _params_changed = true;
        _context_serial = gl::context_serial();
    }
    if (_gl_name == 0) {
        glGenTextures(1, &_gl_name);
        _changed = true;
        _params_changed = true;
    }
    // The texture is still bound to GL_TEXTURE_2D on return.
    glBindTexture(GL_TEXTURE_2D, _gl_name);
    if (_gpu_canvas) {
        upload_canvas();
    } else if (_changed && !_gpu_only) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (_image.empty()) {
            // An empty image still gets storage, a single transparent pixel, so that sampling it
            // is defined.
            const std::uint8_t clear[4] = {0, 0, 0, 0};
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear);
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         _image.pixels().data());
        }
        _changed = false;
        // The full upload included any dirty rows, so they need not be sent again.
        _dirty_first_row = _dirty_end_row = 0;
    } else if (_dirty_end_row > _dirty_first_row && !_gpu_only) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Rows are tightly packed at 4 bytes a pixel: with a width of 64, first row 10 starts at
        // byte 10 * 64 * 4 = 2560.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, _dirty_first_row, _width, _dirty_end_row - _dirty_first_row, GL_RGBA,
                        GL_UNSIGNED_BYTE,
                        _image.pixels().data() + static_cast<std::size_t>(_dirty_first_row) * _width * 4);
        _dirty_first_row = _dirty_end_row = 0;
    }
    // Must run for each new name: GL's default minifying filter expects mipmaps, and none are made
    // here.
    if (_params_changed) {
        GLint filter = _filter == TextureFilter::LINEAR ? GL_LINEAR : GL_NEAREST;
        GLint wrap = _repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        _params_changed = false;
    }
    return _gl_name;
}

}  // namespace quennor::engine
