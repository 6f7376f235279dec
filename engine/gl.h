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

}  // namespace quennor::engine::gl
