#include "engine/texture.h"

#include "engine/gl.h"

namespace quennor::engine {

namespace gl {
namespace {
std::uint64_t g_serial = 0;
std::uint64_t g_last_serial = 0;
bool g_gles = false;
}  // namespace
std::uint64_t context_serial() {
    return g_serial;
}
void set_context_serial(std::uint64_t serial) {
    g_serial = serial;
}
std::uint64_t next_context_serial() {
    return ++g_last_serial;
}
bool is_gles() {
    return g_gles;
}
void set_gles(bool gles) {
    g_gles = gles;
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
    auto image = Image::load_svg(path, width, height);
    return image ? from_image(std::move(*image)) : nullptr;
}

std::shared_ptr<Texture> Texture::gpu_only() {
    std::shared_ptr<Texture> texture(new Texture());
    texture->_gpu_only = true;
    texture->_premultiplied = true;
    return texture;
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
}

void Texture::set_filter(TextureFilter filter) {
    _params_changed = _params_changed || filter != _filter;
    _filter = filter;
}

void Texture::set_repeat(bool repeat) {
    _params_changed = _params_changed || repeat != _repeat;
    _repeat = repeat;
}

void Texture::release() {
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
    glBindTexture(GL_TEXTURE_2D, _gl_name);
    if (_changed && !_gpu_only) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (_image.empty()) {
            const std::uint8_t clear[4] = {0, 0, 0, 0};
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear);
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         _image.pixels().data());
        }
        _changed = false;
    }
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
