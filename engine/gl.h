#pragma once
// The GL entry points (the generated glad loader), for the engine's own sources only: no public header
// includes this one.

#include <glad/gl.h>

#include <cstdint>

namespace quennor::engine::gl {

// Which context GL objects belong to: 0 while none is live. Objects made under another serial are never
// deleted through the current context.
[[nodiscard]] std::uint64_t context_serial();
void set_context_serial(std::uint64_t serial);
[[nodiscard]] std::uint64_t next_context_serial();
// True on GLES 3.0 (shaders then need "#version 300 es" and precision).
[[nodiscard]] bool is_gles();
void set_gles(bool gles);
// glClipControl where the context has it (GL 4.5, GL_ARB_clip_control or GL_EXT_clip_control), else null. With
// the upper-left origin a pass into the window's own buffer lays its rows out from the top, as one into an
// off-screen target does, with the same rule for pixels on an edge.
using ClipControl = void(GLAD_API_PTR*)(GLenum origin, GLenum depth);
[[nodiscard]] ClipControl clip_control();
void set_clip_control(ClipControl call);
constexpr GLenum LOWER_LEFT = 0x8CA1;
constexpr GLenum UPPER_LEFT = 0x8CA2;
constexpr GLenum NEGATIVE_ONE_TO_ONE = 0x935E;

}  // namespace quennor::engine::gl
