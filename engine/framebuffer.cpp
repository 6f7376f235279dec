/*
 * Keeps a GL framebuffer attached to a colour texture and reads its picture back. Run ensure
 * before drawing: it notices a changed context, gives the texture storage of the requested size
 * and attaches it. The stored context serial decides whether the GL name still counts, and
 * read_pixels returns an empty image when it does not.
 */
#include "engine/framebuffer.h"

#include <algorithm>

#include "engine/gl.h"
#include "engine/texture.h"
#include "platform/format.h"
#include "platform/log.h"

namespace quennor::engine {

namespace {
constexpr const char* FRAMEBUFFER_OWNER = "Framebuffer";
}

Framebuffer::Framebuffer(std::shared_ptr<Texture> colour) : _colour(std::move(colour)) {}

Framebuffer::~Framebuffer() {
    // The same number may name a different framebuffer in the current context, so a name from
    // another context is dropped undeleted.
    if (_fbo != 0 && _context_serial == gl::context_serial()) {
        glDeleteFramebuffers(1, &_fbo);
    }
}

bool Framebuffer::ensure(int width_px, int height_px) {
    if (gl::context_serial() == 0) {
        return false;
    }
    if (_context_serial != gl::context_serial()) {
        _fbo = 0;
        _width = 0;
        _height = 0;
        _context_serial = gl::context_serial();
    }
    // A framebuffer with a zero-sized attachment is never complete, so 0x0 becomes 1x1.
    width_px = std::max(1, width_px);
    height_px = std::max(1, height_px);
    if (_fbo != 0 && width_px == _width && height_px == _height) {
        return true;
    }
    unsigned texture = _colour->gl_name();
    glBindTexture(GL_TEXTURE_2D, texture);
    // Null data reserves storage with undefined contents: a resize loses the old picture, which
    // must be drawn again.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_px, height_px, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    _colour->set_gpu_size(width_px, height_px);
    if (_fbo == 0) {
        glGenFramebuffers(1, &_fbo);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        log::error(FRAMEBUFFER_OWNER, format("incomplete framebuffer of %dx%d (status %d)", width_px, height_px,
                                             static_cast<int>(status)));
        return false;
    }
    _width = width_px;
    _height = height_px;
    return true;
}

Image Framebuffer::read_pixels() const {
    if (_fbo == 0 || _context_serial != gl::context_serial()) {
        return {};
    }
    Image image(_width, _height);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels().data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return image;
}

}  // namespace quennor::engine
